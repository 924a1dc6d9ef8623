#include "i2cdev/LinuxI2cAdapter.h"

#include "adapter/AdapterStatus.h"

#include <cerrno>
#include <linux/i2c.h>

namespace {
constexpr int MaxBlockBytes = 32;
// The program makes its own attempts, each one in the bus trace: a retry
// inside the kernel would multiply the wait of a failing attempt unseen.
constexpr int KernelRetries = 0;

// The charger's registers need SMBus word reads and writes; the kernel
// emulates them over plain I2C where the driver has no SMBus of its own.
bool doesWords(quint64 functions)
{
    constexpr quint64 words = I2C_FUNC_SMBUS_READ_WORD_DATA | I2C_FUNC_SMBUS_WRITE_WORD_DATA;
    return (functions & I2C_FUNC_I2C) || (functions & words) == words;
}

// The kernel's I2C fault codes, as the program's statuses. An unplug is not
// among them: the drivers report it with whatever their USB request returned,
// so the adapter tells it by the bus leaving sysfs. EAGAIN is a lost
// arbitration only for the mainboard's SMBus; the USB bridges use it for an
// I2C engine that is busy or idle.
qint16 statusFromErrno(int error, const QString &driver)
{
    switch (error) {
    case ENXIO:
    case EREMOTEIO:
    case ENODEV: // the kernel's i2c-stub, where no chip sits at the address
        return AdapterStatus::NoAcknowledge;
    case ETIMEDOUT: return AdapterStatus::Timeout;
    case EAGAIN: return driver == QLatin1String("i801_smbus") ? AdapterStatus::ArbitrationLost : AdapterStatus::BusBusy;
    case EBUSY: return AdapterStatus::BusBusy;
    case EOPNOTSUPP: return AdapterStatus::NotSupported;
    case EINVAL: return AdapterStatus::InvalidArgument;
    case EACCES:
    case EPERM: return AdapterStatus::AccessDenied;
    default: return AdapterStatus::IoError;
    }
}

// What a transfer cut by an unplug ends with while the kernel is still taking
// the bus away: a failed USB request as such, or as the driver passes it on
// (i2c-tiny-usb makes every failed request EIO, the FT260 waits for an answer
// that never comes). None of these is how the driver tells a missing
// acknowledge.
bool mayBeUnplug(int error, const QString &driver)
{
    switch (error) {
    case EPROTO:
    case ENODEV:
    case ESHUTDOWN:
    case EPIPE: return true;
    case EIO: return driver == QLatin1String("i2c-tiny-usb");
    case ETIMEDOUT: return driver == QLatin1String("ft260");
    default: return false;
    }
}

// Error codes that an adapter driver uses for more than the kernel's fault
// codes say, and what the user should read instead.
struct DriverMeaning
{
    const char *driver;
    int error;
    const char *meaning;
};

constexpr DriverMeaning DriverMeanings[] = {
    {"cp2112", ETIMEDOUT, "no acknowledge, or a bus timeout"},
    {"cp2112", EOPNOTSUPP,
     "not supported by this adapter (a CP2112 of revision 1 cannot write a register number and read back in one "
     "transfer)"},
    {"cp2112", EAGAIN, "the adapter's I2C engine stayed idle: the transfer did not start"},
    {"ft260", EIO, "no acknowledge, or another bus error"},
    {"mcp2221", EIO, "no acknowledge on a read, or another bus error"},
    {"mcp2221", EAGAIN, "the adapter's I2C engine is busy"},
    {"i2c-tiny-usb", EIO, "the adapter did not answer over USB"},
    {"i2c-tiny-usb", EOPNOTSUPP, "the adapter did not answer over USB"},
};

std::optional<QString> driverMeaning(const QString &driver, int error)
{
    for (const DriverMeaning &entry : DriverMeanings) {
        if (entry.error == error && driver == QLatin1String(entry.driver))
            return QString::fromLatin1(entry.meaning);
    }
    return std::nullopt;
}

bool isByte(qint32 value)
{
    return value >= 0 && value <= 0xFF;
}
} // namespace

LinuxI2cAdapter::LinuxI2cAdapter(std::unique_ptr<I2cSystemCalls> system, SysfsI2cBuses buses, I2cAddressMap addresses,
                                 Selection selection)
    : m_system(std::move(system))
    , m_buses(std::move(buses))
    , m_addresses(std::move(addresses))
    , m_selection(std::move(selection))
{
}

LinuxI2cAdapter::~LinuxI2cAdapter()
{
    AdapterClose();
}

void LinuxI2cAdapter::report(const QString &problem)
{
    m_lastProblem = problem;
    if (m_reported.contains(problem))
        return;
    m_reported.insert(problem);
    if (m_problemHandler)
        m_problemHandler(problem);
}

void LinuxI2cAdapter::AdapterListFree(qint32, qint32 &count, QString &names)
{
    QStringList usable;
    if (!m_selection.devicePath.isEmpty()) {
        if (const auto bus = selectedBus())
            usable.append(bus->label());
    } else {
        QStringList leftAlone;
        for (const I2cBus &bus : m_buses.buses()) {
            if (bus.isAdapter())
                usable.append(bus.label());
            else
                leftAlone.append(QStringLiteral("%1, %2").arg(bus.label(), bus.leftAloneReason()));
        }
        if (usable.isEmpty()) {
            report(QStringLiteral("No USB I2C adapter found: plug one in, or start with --adapter sim for the "
                                  "simulated board.") +
                   (leftAlone.isEmpty()
                        ? QString()
                        : QStringLiteral(" Left alone: %1.").arg(leftAlone.join(QStringLiteral("; ")))));
        }
    }
    count = qint32(usable.size());
    names = usable.join(QLatin1Char(','));
}

std::optional<I2cBus> LinuxI2cAdapter::selectedBus()
{
    const QString &path = m_selection.devicePath;
    const auto number = SysfsI2cBuses::busNumber(path);
    if (!number) {
        report(QStringLiteral("%1 is not an I2C device node (/dev/i2c-N).").arg(path));
        return std::nullopt;
    }
    const auto bus = m_buses.bus(*number);
    if (!bus) {
        report(QStringLiteral("%1: the kernel has no bus i2c-%2. Is the adapter plugged in?").arg(path).arg(*number));
        return std::nullopt;
    }
    if (!mayOpen(*bus)) {
        report(QStringLiteral("%1 (%2) is not a USB-to-I2C adapter and is left alone: %3.")
                   .arg(path, bus->name, bus->leftAloneReason()));
        return std::nullopt;
    }
    return bus;
}

bool LinuxI2cAdapter::mayOpen(const I2cBus &bus) const
{
    if (bus.isAdapter())
        return true;
    return m_selection.allowNonUsb && SysfsI2cBuses::busNumber(m_selection.devicePath) == bus.number;
}

qint16 LinuxI2cAdapter::AdapterOpen(QString &name)
{
    AdapterClose();
    const auto number = SysfsI2cBuses::busNumber(name);
    if (!number)
        return AdapterStatus::InvalidArgument;
    const auto bus = m_buses.bus(*number);
    if (!bus) {
        report(QStringLiteral("The kernel has no bus i2c-%1. Is the adapter plugged in?").arg(*number));
        return AdapterStatus::Unplugged;
    }
    if (!mayOpen(*bus)) {
        report(QStringLiteral("%1 (%2) is not a USB-to-I2C adapter: not opened (%3).")
                   .arg(bus->devicePath(), bus->name, bus->leftAloneReason()));
        return AdapterStatus::NotUsbAdapter;
    }
    const int fd = m_system->open(bus->devicePath());
    if (fd < 0)
        return openFailed(*bus, -fd);
    // One program at a time: two would interleave their writes to one charger.
    if (QString holder; const int locked = m_system->lock(fd, holder)) {
        const bool inUse = locked == -EWOULDBLOCK;
        const qint16 status = refuseOpen(
            fd, *bus, -locked,
            inUse ? QStringLiteral("it is in use by %1; end that program, or name another adapter with --adapter")
                        .arg(holder.isEmpty() ? QStringLiteral("another program") : holder)
                  : QStringLiteral("locking it failed (%1)").arg(qt_error_string(-locked)));
        return inUse && status != AdapterStatus::Unplugged ? AdapterStatus::InUse : status;
    }
    quint64 functions = 0;
    if (const int result = readFunctions(fd, functions); result < 0) {
        return refuseOpen(
            fd, *bus, -result,
            QStringLiteral("reading which transfers it can do failed twice (%1)").arg(qt_error_string(-result)));
    }
    if (functions == 0) {
        return refuseOpen(fd, *bus, EIO,
                          QStringLiteral("it answered twice that it can do no transfer at all; plug it in again"));
    }
    if (!doesWords(functions)) {
        return refuseOpen(fd, *bus, EOPNOTSUPP,
                          QStringLiteral("its driver offers neither SMBus word transfers nor plain I2C, and the "
                                         "charger's registers need one of them"));
    }
    // i2c-dev sets these on the adapter itself, where they stay for every user
    // until the adapter goes: on a bus of the computer they would replace the
    // bounds its own drivers rely on.
    int result = 0;
    if (bus->usb) {
        result = m_system->setTimeout(fd, TransferBoundMs);
        if (result >= 0)
            result = m_system->setRetries(fd, KernelRetries);
    }
    if (result < 0) {
        return refuseOpen(fd, *bus, -result,
                          QStringLiteral("bounding its transfers failed (%1)").arg(qt_error_string(-result)));
    }
    m_fd = fd;
    m_bus = *bus;
    m_functions = functions;
    return AdapterStatus::Ok;
}

// i2c-tiny-usb answers 0 when its USB request for the functions fails, and a
// USB request can fail once: a second reading settles it.
int LinuxI2cAdapter::readFunctions(int fd, quint64 &functions)
{
    int result = m_system->functions(fd, functions);
    if (result < 0 || functions == 0)
        result = m_system->functions(fd, functions);
    return result;
}

qint16 LinuxI2cAdapter::refuseOpen(int fd, const I2cBus &bus, int error, const QString &why)
{
    m_system->close(fd);
    if (!m_buses.present(bus.number)) {
        report(QStringLiteral("%1 went away while it was being opened: the adapter was unplugged.").arg(bus.label()));
        return AdapterStatus::Unplugged;
    }
    report(QStringLiteral("%1 (%2) cannot be used: %3.").arg(bus.devicePath(), bus.name, why));
    return statusFromErrno(error, bus.driver);
}

qint16 LinuxI2cAdapter::openFailed(const I2cBus &bus, int error)
{
    QString advice;
    if (error == EACCES || error == EPERM) {
        advice = QStringLiteral(" Install the udev rule 60-mz510x-i2c.rules, then log in at this computer's own screen "
                                "or join the group that the rule names (README, \"Real hardware\"), and plug the "
                                "adapter in again.");
    } else if (error == ENOENT) {
        advice = QStringLiteral(" Load the kernel's i2c-dev module: sudo modprobe i2c-dev.");
    }
    report(
        QStringLiteral("Cannot open %1 (%2): %3.%4").arg(bus.devicePath(), bus.name, qt_error_string(error), advice));
    return statusFromErrno(error, bus.driver);
}

qint16 LinuxI2cAdapter::AdapterClose()
{
    // An adapter pulled out was closed when the unplug was seen: closing it
    // now succeeds, as it does on the simulated board.
    const bool closedAtUnplug = m_unplugged;
    m_unplugged = false;
    m_quietUntil.reset();
    if (m_fd < 0)
        return closedAtUnplug ? AdapterStatus::Ok : AdapterStatus::NotOpen;
    m_system->close(m_fd);
    m_fd = -1;
    return AdapterStatus::Ok;
}

qint16 LinuxI2cAdapter::prepare(Transfer transfer, qint16 deviceAddress, quint8 &busAddress)
{
    if (m_unplugged)
        return AdapterStatus::Unplugged;
    if (m_fd < 0)
        return AdapterStatus::NotOpen;
    if (m_quietUntil && m_system->milliseconds() < *m_quietUntil)
        return m_buses.present(m_bus.number) ? m_quietStatus : unplugged();
    m_quietUntil.reset();
    if (transfer == Transfer::PlainI2c && !(m_functions & I2C_FUNC_I2C)) {
        report(QStringLiteral("Plain I2C transfers are not supported by this adapter: %1 offers SMBus transfers "
                              "only, and test mode and the I2C dialog need plain I2C. The charger's registers work.")
                   .arg(m_bus.label()));
        return AdapterStatus::NotSupported;
    }
    const auto address = m_addresses.busAddress(deviceAddress);
    if (!address) {
        report(m_addresses.refusal(deviceAddress));
        return AdapterStatus::ReservedAddress;
    }
    busAddress = *address;
    const int result = m_system->setAddress(m_fd, busAddress);
    if (result == -EBUSY) {
        report(QStringLiteral("I2C address %1 on i2c-%2 belongs to a kernel driver; the program does not take it over.")
                   .arg(I2cAddressMap::hex(busAddress))
                   .arg(m_bus.number));
        return AdapterStatus::AddressInUse;
    }
    return result < 0 ? failed(QStringLiteral("Selecting the address"), busAddress, -result) : AdapterStatus::Ok;
}

qint16 LinuxI2cAdapter::onBus(const QString &what, quint8 busAddress, const std::function<int()> &call, int &result,
                              int messages)
{
    const qint64 start = m_system->milliseconds();
    result = call();
    const qint64 took = m_system->milliseconds() - start;
    if (result < 0)
        return failed(what, busAddress, -result, took);
    if (result < messages) {
        return failed(what, busAddress, EIO, took,
                      QStringLiteral("the adapter moved %1 of %2 messages").arg(result).arg(messages));
    }
    return AdapterStatus::Ok;
}

qint16 LinuxI2cAdapter::failed(const QString &what, quint8 busAddress, int error, qint64 tookMs, const QString &detail)
{
    if (goneAfter(error))
        return unplugged();
    const qint16 status = statusFromErrno(error, m_bus.driver);
    // A detail says what happened instead of the error code, which then means nothing of the driver's own.
    const auto meaning = detail.isEmpty() ? driverMeaning(m_bus.driver, error) : std::nullopt;
    QString why = detail.isEmpty() ? qt_error_string(error) : detail;
    if (meaning)
        why += QStringLiteral(", from the %1 driver").arg(m_bus.driver);
    QString text = QStringLiteral("%1 at %2 on i2c-%3 failed: %4 (%5).")
                       .arg(what, I2cAddressMap::hex(busAddress))
                       .arg(m_bus.number)
                       .arg(meaning.value_or(AdapterStatus::describe(status)), why);
    if (tookMs > TransferBoundMs) {
        m_quietUntil = m_system->milliseconds() + QuietMs;
        m_quietStatus = status;
        text += QStringLiteral(" The adapter took longer than %1 ms to answer: the attempts of the next %2 s fail "
                               "at once instead of waiting for it again.")
                    .arg(TransferBoundMs)
                    .arg(QuietMs / 1000);
    }
    report(text);
    return status;
}

// A transfer cut by an unplug fails while the kernel still has the bus, and
// the bus leaves sysfs a moment later: after a failure that an unplug gives,
// a USB adapter's bus is looked for again for a short while.
bool LinuxI2cAdapter::goneAfter(int error)
{
    if (!m_buses.present(m_bus.number))
        return true;
    if (!m_bus.usb || !mayBeUnplug(error, m_bus.driver))
        return false;
    const qint64 until = m_system->milliseconds() + UnplugSettleMs;
    while (m_system->milliseconds() < until) {
        m_system->sleep(10);
        if (!m_buses.present(m_bus.number))
            return true;
    }
    return false;
}

// The kernel has let go of the bus but cannot free the adapter while the node
// is open, and the USB driver's removal waits for that: close it now.
qint16 LinuxI2cAdapter::unplugged()
{
    m_system->close(m_fd);
    m_fd = -1;
    m_unplugged = true;
    report(QStringLiteral("The adapter %1 was unplugged: %2 is closed. Plug it in again.")
               .arg(m_bus.label(), m_bus.devicePath()));
    return AdapterStatus::Unplugged;
}

qint16 LinuxI2cAdapter::AdapterSmbReadWord(qint16 &command, qint16 &word, qint16 address)
{
    if (!isByte(command))
        return AdapterStatus::InvalidArgument;
    quint8 busAddress = 0;
    if (const qint16 status = prepare(Transfer::SmbusWord, address, busAddress))
        return status;
    int result = 0;
    const qint16 status = onBus(
        QStringLiteral("SMBus word read"), busAddress, [&] { return m_system->smbusReadWord(m_fd, quint8(command)); },
        result);
    if (status == AdapterStatus::Ok)
        word = qint16(quint16(result));
    return status;
}

qint16 LinuxI2cAdapter::AdapterSmbWriteWord(qint16 command, qint16 &word, qint16 address)
{
    m_writeStatus = AdapterStatus::InvalidArgument;
    if (!isByte(command))
        return m_writeStatus;
    quint8 busAddress = 0;
    m_writeStatus = prepare(Transfer::SmbusWord, address, busAddress);
    if (m_writeStatus != AdapterStatus::Ok)
        return m_writeStatus;
    int result = 0;
    m_writeStatus = onBus(
        QStringLiteral("SMBus word write"), busAddress,
        [&] { return m_system->smbusWriteWord(m_fd, quint8(command), quint16(word)); }, result);
    return m_writeStatus;
}

// The kernel's write is done when the call returns: the status of the write
// is the one that the write itself returned.
qint16 LinuxI2cAdapter::AdapterWriteStatus()
{
    return m_writeStatus;
}

qint16 LinuxI2cAdapter::transfer(const QString &what, quint8 busAddress, QList<I2cSystemCalls::Message> &messages)
{
    int moved = 0;
    return onBus(
        what, busAddress, [&] { return m_system->transfer(m_fd, messages); }, moved, int(messages.size()));
}

qint16 LinuxI2cAdapter::AdapterI2CByte(qint32 operation, qint16 &address, qint16 &reg, qint16 &data)
{
    const bool read = operation == I2CRead;
    if ((!read && operation != I2CWrite) || !isByte(reg) || (!read && !isByte(data)))
        return AdapterStatus::InvalidArgument;
    quint8 busAddress = 0;
    if (const qint16 status = prepare(Transfer::PlainI2c, address, busAddress))
        return status;
    QList<I2cSystemCalls::Message> messages{{busAddress, 0, QByteArray(1, char(reg))}};
    if (read)
        messages.append({busAddress, I2C_M_RD, QByteArray(1, '\0')});
    else
        messages.first().data.append(char(data));
    const qint16 status =
        transfer(read ? QStringLiteral("I2C byte read") : QStringLiteral("I2C byte write"), busAddress, messages);
    if (status == AdapterStatus::Ok && read)
        data = quint8(messages.last().data.at(0));
    return status;
}

qint16 LinuxI2cAdapter::AdapterI2CReadBlock(qint16 &reg, QByteArray &data, qint16 &count, qint16 &address)
{
    if (!isByte(reg) || count < 1 || count > MaxBlockBytes)
        return AdapterStatus::InvalidArgument;
    quint8 busAddress = 0;
    if (const qint16 status = prepare(Transfer::PlainI2c, address, busAddress))
        return status;
    QList<I2cSystemCalls::Message> messages{{busAddress, 0, QByteArray(1, char(reg))},
                                            {busAddress, I2C_M_RD, QByteArray(count, '\0')}};
    const qint16 status = transfer(QStringLiteral("I2C register read"), busAddress, messages);
    if (status == AdapterStatus::Ok)
        data = messages.last().data;
    return status;
}

qint16 LinuxI2cAdapter::AdapterI2CWriteBlock(qint16 &reg, QByteArray &data, qint16 &count, qint16 &address)
{
    if (!isByte(reg) || count < 1 || count > MaxBlockBytes || count > data.size())
        return AdapterStatus::InvalidArgument;
    quint8 busAddress = 0;
    if (const qint16 status = prepare(Transfer::PlainI2c, address, busAddress))
        return status;
    QList<I2cSystemCalls::Message> messages{{busAddress, 0, char(reg) + data.left(count)}};
    return transfer(QStringLiteral("I2C register write"), busAddress, messages);
}
