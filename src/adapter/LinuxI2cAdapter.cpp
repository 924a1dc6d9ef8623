/*
 * Drives one i2c-dev node through the I2cSystemCalls interface. AdapterListFree builds the
 * comma-separated list of usable buses. AdapterOpen reads a bus number back from one such name,
 * checks that the bus may be opened and has the required functions, and keeps the descriptor.
 * Every transfer first calls addressDevice, which maps the program's device address to a bus
 * address and selects it. Kernel errors become AdapterStatus codes through statusFromErrno, and
 * texts the user can act on pass through report.
 */
#include "adapter/LinuxI2cAdapter.h"

#include "adapter/AdapterStatus.h"

#include <cerrno>
#include <linux/i2c.h>

namespace {
// What open needs from the adapter: SMBus word data both ways and plain I2C transfers.
constexpr quint64 RequiredFunctions = I2C_FUNC_SMBUS_READ_WORD_DATA | I2C_FUNC_SMBUS_WRITE_WORD_DATA | I2C_FUNC_I2C;
// The largest count that block reads and writes accept; anything outside 1 to 32 is refused before
// the bus is touched.
constexpr int MaxBlockBytes = 32;

// The kernel's I2C fault codes, as the program's statuses.
qint16 statusFromErrno(int error)
{
    // ENODEV and ESHUTDOWN become Unplugged, which Communication does not retry and which marks
    // the bus unplugged. Any code not listed becomes IoError.
    switch (error) {
    case ENXIO:
    case EREMOTEIO: return AdapterStatus::NoAcknowledge;
    case ETIMEDOUT: return AdapterStatus::Timeout;
    case EAGAIN: return AdapterStatus::ArbitrationLost;
    case EBUSY: return AdapterStatus::BusBusy;
    case EOPNOTSUPP: return AdapterStatus::NotSupported;
    case EINVAL: return AdapterStatus::InvalidArgument;
    case ENODEV:
    case ESHUTDOWN: return AdapterStatus::Unplugged;
    case EACCES:
    case EPERM: return AdapterStatus::AccessDenied;
    default: return AdapterStatus::IoError;
    }
}

bool isByte(qint32 value)
{
    // Values arrive in signed 16- or 32-bit fields, so -1 or 0x100 are refused here rather than
    // cut to one byte.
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
    // With nothing open, AdapterClose only returns NotOpen.
    AdapterClose();
}

void LinuxI2cAdapter::report(const QString &problem)
{
    // lastProblem follows every call, but the handler sees each distinct text only once. The same
    // failed read at the same address twice calls it once.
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
    // With a device path chosen, only that node is listed, and only if selectedBus accepts it.
    // Otherwise every USB bus is listed, and the others are only named in the problem text.
    if (!m_selection.devicePath.isEmpty()) {
        if (const auto bus = selectedBus())
            usable.append(bus->label());
    } else {
        QStringList leftAlone;
        for (const I2cBus &bus : m_buses.buses()) {
            if (bus.usb)
                usable.append(bus.label());
            else
                leftAlone.append(QStringLiteral("i2c-%1").arg(bus.number));
        }
        if (usable.isEmpty()) {
            report(QStringLiteral("No USB I2C adapter found: plug one in, or start with --adapter sim for the "
                                  "simulated board.") +
                   (leftAlone.isEmpty() ? QString()
                                        : QStringLiteral(" The buses of this computer (%1) are left alone.")
                                              .arg(leftAlone.join(QStringLiteral(", ")))));
        }
    }
    count = qint32(usable.size());
    // Two USB buses give count 2 and their two labels joined by one comma.
    names = usable.join(QLatin1Char(','));
}

std::optional<I2cBus> LinuxI2cAdapter::selectedBus()
{
    const QString &path = m_selection.devicePath;
    // Each refusal reports its own reason and yields no bus, so the list stays empty.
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
        report(QStringLiteral("%1 (%2) is not a USB adapter and is left alone.").arg(path, bus->name));
        return std::nullopt;
    }
    return bus;
}

bool LinuxI2cAdapter::mayOpen(const I2cBus &bus) const
{
    if (bus.usb)
        return true;
    // A non-USB bus passes only with allowNonUsb and only when it is the very bus that devicePath
    // names. Opening any other non-USB bus by name still fails.
    return m_selection.allowNonUsb && SysfsI2cBuses::busNumber(m_selection.devicePath) == bus.number;
}

qint16 LinuxI2cAdapter::AdapterOpen(QString &name)
{
    // Any open descriptor is closed first, so a failed open leaves the adapter closed rather than
    // still on the old bus.
    AdapterClose();
    const auto number = SysfsI2cBuses::busNumber(name);
    // A name with no readable bus number is refused without a report.
    if (!number)
        return AdapterStatus::InvalidArgument;
    const auto bus = m_buses.bus(*number);
    if (!bus) {
        report(QStringLiteral("The kernel has no bus i2c-%1. Is the adapter plugged in?").arg(*number));
        // A bus the kernel no longer lists reads as Unplugged.
        return AdapterStatus::Unplugged;
    }
    if (!mayOpen(*bus)) {
        report(QStringLiteral("%1 (%2) is not a USB adapter: not opened.").arg(bus->devicePath(), bus->name));
        return AdapterStatus::NotUsbAdapter;
    }
    const int fd = m_system->open(bus->devicePath());
    // open returns a negative errno, so -fd is the error passed on.
    if (fd < 0)
        return openFailed(*bus, -fd);
    quint64 functions = 0;
    const int result = m_system->functions(fd, functions);
    // All three required functions must be present. A failed query passes on its own errno; a
    // missing function uses EOPNOTSUPP, which maps to NotSupported. The descriptor is closed
    // before returning.
    if (result < 0 || (functions & RequiredFunctions) != RequiredFunctions) {
        m_system->close(fd);
        const int error = result < 0 ? -result : EOPNOTSUPP;
        report(QStringLiteral("%1 (%2) cannot be used: it must do SMBus word reads and writes and plain I2C "
                              "transfers (%3).")
                   .arg(bus->devicePath(), bus->name, qt_error_string(error)));
        return statusFromErrno(error);
    }
    // m_fd is set only after every check passes; the other methods test it against -1 to know
    // whether the adapter is open.
    m_fd = fd;
    m_busName = QStringLiteral("i2c-%1").arg(bus->number);
    return AdapterStatus::Ok;
}

qint16 LinuxI2cAdapter::openFailed(const I2cBus &bus, int error)
{
    QString advice;
    if (error == EACCES || error == EPERM) {
        advice = QStringLiteral(" Install the udev rule 60-mz510x-i2c.rules and join the group plugdev "
                                "(README, \"Real hardware\"), then log in again and re-plug the adapter.");
    } else if (error == ENOENT) {
        advice = QStringLiteral(" Load the kernel's i2c-dev module: sudo modprobe i2c-dev.");
    }
    report(
        QStringLiteral("Cannot open %1 (%2): %3.%4").arg(bus.devicePath(), bus.name, qt_error_string(error), advice));
    return statusFromErrno(error);
}

qint16 LinuxI2cAdapter::AdapterClose()
{
    // Called unconditionally by AdapterOpen and the destructor; with nothing open it changes
    // nothing.
    if (m_fd < 0)
        return AdapterStatus::NotOpen;
    m_system->close(m_fd);
    m_fd = -1;
    m_busName.clear();
    return AdapterStatus::Ok;
}

qint16 LinuxI2cAdapter::addressDevice(qint16 deviceAddress, quint8 &busAddress)
{
    if (m_fd < 0)
        return AdapterStatus::NotOpen;
    // The address map may refuse a device address. Its own refusal text is reported and the
    // transfer ends with ReservedAddress.
    const auto address = m_addresses.busAddress(deviceAddress);
    if (!address) {
        report(m_addresses.refusal(deviceAddress));
        return AdapterStatus::ReservedAddress;
    }
    busAddress = *address;
    const int result = m_system->setAddress(m_fd, busAddress);
    // EBUSY from I2C_SLAVE means a kernel driver holds the address. It becomes AddressInUse here
    // instead of the BusBusy that statusFromErrno would give.
    if (result == -EBUSY) {
        report(QStringLiteral("I2C address %1 on %2 belongs to a kernel driver; the program does not take it over.")
                   .arg(I2cAddressMap::hex(busAddress), m_busName));
        return AdapterStatus::AddressInUse;
    }
    return result < 0 ? failed(-result, QStringLiteral("Selecting the address"), busAddress) : AdapterStatus::Ok;
}

qint16 LinuxI2cAdapter::failed(int error, const QString &what, quint8 busAddress)
{
    const qint16 status = statusFromErrno(error);
    report(QStringLiteral("%1 at %2 on %3 failed: %4 (%5).")
               .arg(what, I2cAddressMap::hex(busAddress), m_busName, AdapterStatus::describe(status),
                    qt_error_string(error)));
    return status;
}

qint16 LinuxI2cAdapter::AdapterSmbReadWord(qint16 &command, qint16 &word, qint16 address)
{
    // The command is checked before an address is selected, so an out-of-range command never
    // reaches the bus.
    if (!isByte(command))
        return AdapterStatus::InvalidArgument;
    quint8 busAddress = 0;
    // addressDevice returns 0 for success, so any non-zero status ends the read.
    if (const qint16 status = addressDevice(address, busAddress))
        return status;
    const int result = m_system->smbusReadWord(m_fd, quint8(command));
    if (result < 0)
        return failed(-result, QStringLiteral("SMBus word read"), busAddress);
    // The kernel gives the word as a non-negative int. Going through quint16 keeps the bits, so
    // 0xFFFF arrives as -1.
    word = qint16(quint16(result));
    return AdapterStatus::Ok;
}

qint16 LinuxI2cAdapter::AdapterSmbWriteWord(qint16 command, qint16 &word, qint16 address)
{
    // m_writeStatus is set on every path, starting as InvalidArgument, so AdapterWriteStatus
    // always reports this call's outcome, even a refused command.
    m_writeStatus = AdapterStatus::InvalidArgument;
    if (!isByte(command))
        return m_writeStatus;
    quint8 busAddress = 0;
    m_writeStatus = addressDevice(address, busAddress);
    if (m_writeStatus != AdapterStatus::Ok)
        return m_writeStatus;
    const int result = m_system->smbusWriteWord(m_fd, quint8(command), quint16(word));
    m_writeStatus = result < 0 ? failed(-result, QStringLiteral("SMBus word write"), busAddress) : AdapterStatus::Ok;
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
    // The kernel fills read buffers in place inside messages, and the callers read their replies
    // back from there.
    const int result = m_system->transfer(m_fd, messages);
    return result < 0 ? failed(-result, what, busAddress) : AdapterStatus::Ok;
}

qint16 LinuxI2cAdapter::AdapterI2CByte(qint32 operation, qint16 &address, qint16 &reg, qint16 &data)
{
    const bool read = operation == I2CRead;
    if ((!read && operation != I2CWrite) || !isByte(reg) || (!read && !isByte(data)))
        return AdapterStatus::InvalidArgument;
    quint8 busAddress = 0;
    if (const qint16 status = addressDevice(address, busAddress))
        return status;
    // The first message carries the register byte. A read adds a second message with I2C_M_RD,
    // sent in the same transfer so the bus sees a repeated start. A write appends its byte to the
    // first message instead: register 0x05 with data 0x3C sends 05 3C.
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
    if (const qint16 status = addressDevice(address, busAddress))
        return status;
    QList<I2cSystemCalls::Message> messages{{busAddress, 0, QByteArray(1, char(reg))},
                                            {busAddress, I2C_M_RD, QByteArray(count, '\0')}};
    const qint16 status = transfer(QStringLiteral("I2C register read"), busAddress, messages);
    // data is replaced only on success, so after a failure the caller's buffer keeps what it held
    // before.
    if (status == AdapterStatus::Ok)
        data = messages.last().data;
    return status;
}

qint16 LinuxI2cAdapter::AdapterI2CWriteBlock(qint16 &reg, QByteArray &data, qint16 &count, qint16 &address)
{
    // Only the first count bytes of data are sent: count 2 with a 4-byte buffer sends the register
    // and two bytes.
    if (!isByte(reg) || count < 1 || count > MaxBlockBytes || count > data.size())
        return AdapterStatus::InvalidArgument;
    quint8 busAddress = 0;
    if (const qint16 status = addressDevice(address, busAddress))
        return status;
    // Register and data go out as one write message, with no repeated start.
    QList<I2cSystemCalls::Message> messages{{busAddress, 0, char(reg) + data.left(count)}};
    return transfer(QStringLiteral("I2C register write"), busAddress, messages);
}
