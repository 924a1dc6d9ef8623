// An MCP2221 USB-to-I2C bridge with the simulated charger behind it, for the
// kernel tests: a configfs gadget (vendor 04d8, product 00dd, the ids that the
// kernel's hid-mcp2221 driver binds) with one HID function of 64-byte input
// and output reports, on the guest's dummy USB controller. The responder
// answers the driver's output reports, read from /dev/hidgN, with one input
// report each.
//
//   mcp2221-responder [--serial S] [--test-address 0x42] [--part NAME]
//                     [--fail-rate R --seed N] [--verbose]
//
// configfs must be mounted on /sys/kernel/config, with libcomposite,
// usb_f_hid and dummy_hcd loaded. The responder makes the gadget and removes
// it when it ends. Prints "ready serial=S" on stdout each time the driver has
// bound the device, at the end of its probe (see announceWhenBound: the
// probe of the 6.1 driver takes some 24 s). SIGUSR1 unplugs the device (the
// gadget leaves its controller), SIGUSR2 plugs it in again with
// the chip's registers kept; SIGTERM or SIGINT end it.
//
// The commands as the driver sends them (byte 0 of the output report):
//  0x10 status and parameters: byte 2 0x10 cancels the transfer, byte 3 0x20
//       sets the speed; the answer carries the engine state in byte 8 and the
//       address NACK in bit 6 of byte 20; the driver asks for it after a write.
//  0x90 write with stop, 0x94 write without stop (a read follows), 0x91 read,
//       0x93 read with repeated start: bytes 1-2 the length, byte 3 the
//       address shifted left, then the data; answered with 0 in byte 1
//       (command taken).
//  0x40 get the data read: byte 2 0x55 and the count in byte 3 and the data
//       from byte 4, or 0x25 in byte 2 for an address NACK.
//  0x50, 0x51 set and get the GPIO pins, which the driver reads when it adds
//       its GPIO chip: the pins are inputs.
#include "ChipOnBus.h"
#include "Signals.h"

#include <QDir>
#include <QFile>
#include <QThread>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

namespace {
const char *Usage = "usage: mcp2221-responder [--serial S] [--test-address 0x42] [--part NAME] "
                    "[--fail-rate R --seed N] [--verbose]\n";

constexpr int ReportLength = 64;
enum Command : quint8 {
    StatusOrParameters = 0x10,
    WriteData = 0x90,
    WriteNoStop = 0x94,
    ReadData = 0x91,
    ReadRepeatedStart = 0x93,
    GetData = 0x40,
    GpioSet = 0x50,
    GpioGet = 0x51,
};
constexpr quint8 Cancel = 0x10;
constexpr quint8 SetSpeed = 0x20;
constexpr quint8 AddressNack = 0x25;
constexpr quint8 ReadComplete = 0x55;
constexpr quint8 NackBit = 0x40;

// Vendor page, 64 bytes in, 64 bytes out, no report id.
const unsigned char ReportDescriptor[] = {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x09, 0x02, 0x15, 0x00,
                                          0x26, 0xFF, 0x00, 0x75, 0x08, 0x95, 0x40, 0x81, 0x02, 0x09, 0x03,
                                          0x95, 0x40, 0x91, 0x02, 0xC0};

const QString Gadget = QStringLiteral("/sys/kernel/config/usb_gadget/mz510x-mcp2221");

bool writeFile(const QString &path, const QByteArray &text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.flush()) {
        std::fprintf(stderr, "mcp2221-responder: %s: %s\n", qPrintable(path), qPrintable(file.errorString()));
        return false;
    }
    return true;
}

class Responder
{
public:
    explicit Responder(const ResponderOptions &options)
        : m_options(options)
        , m_bus(options.deviceId, options.testBusAddress, options.failureRate, options.seed)
    {
    }

    bool create();
    void remove();
    bool plug();
    void unplug();
    bool plugged() const { return m_hid >= 0; }
    int hid() const { return m_hid; }
    bool serve();
    // Whether the driver's probe has begun and the responder waits for its end.
    bool probing() const { return m_probing; }
    // Says "ready" once the driver's probe is over.
    void announceWhenBound();

private:
    void answer(const quint8 *request, qsizetype length, quint8 *reply);

    ResponderOptions m_options;
    ChipOnBus m_bus;
    int m_hid = -1;
    // The transfer in progress.
    bool m_probing = false;
    bool m_nack = false;
    QByteArray m_readData;
    qsizetype m_readDone = 0;
};

bool Responder::create()
{
    QDir dir;
    const QString function = Gadget + QStringLiteral("/functions/hid.usb0");
    const QString config = Gadget + QStringLiteral("/configs/c.1");
    const QString strings = Gadget + QStringLiteral("/strings/0x409");
    return dir.mkpath(Gadget) && writeFile(Gadget + QStringLiteral("/idVendor"), "0x04d8") &&
           writeFile(Gadget + QStringLiteral("/idProduct"), "0x00dd") &&
           writeFile(Gadget + QStringLiteral("/bcdDevice"), "0x0100") && dir.mkpath(strings) &&
           writeFile(strings + QStringLiteral("/serialnumber"), m_options.serial.toUtf8()) &&
           writeFile(strings + QStringLiteral("/manufacturer"), "mz510x test rig") &&
           writeFile(strings + QStringLiteral("/product"), "MCP2221 responder") && dir.mkpath(function) &&
           writeFile(function + QStringLiteral("/protocol"), "0") &&
           writeFile(function + QStringLiteral("/subclass"), "0") &&
           writeFile(function + QStringLiteral("/report_length"), QByteArray::number(ReportLength)) &&
           writeFile(function + QStringLiteral("/report_desc"),
                     QByteArray(reinterpret_cast<const char *>(ReportDescriptor), sizeof ReportDescriptor)) &&
           dir.mkpath(config) && QFile::link(function, config + QStringLiteral("/hid.usb0"));
}

void Responder::remove()
{
    unplug();
    QFile::remove(Gadget + QStringLiteral("/configs/c.1/hid.usb0"));
    QDir dir;
    for (const char *folder : {"/configs/c.1", "/functions/hid.usb0", "/strings/0x409", ""})
        dir.rmdir(Gadget + QLatin1String(folder));
}

bool Responder::plug()
{
    const QStringList controllers = QDir(QStringLiteral("/sys/class/udc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    if (controllers.isEmpty()) {
        std::fprintf(stderr, "mcp2221-responder: no USB device controller (load dummy_hcd)\n");
        return false;
    }
    if (!writeFile(Gadget + QStringLiteral("/UDC"), controllers.first().toLatin1()))
        return false;
    // The function's character device appears as the gadget binds.
    QFile numbers(Gadget + QStringLiteral("/functions/hid.usb0/dev"));
    if (!numbers.open(QIODevice::ReadOnly))
        return false;
    const QByteArray minor = numbers.readAll().trimmed().split(':').value(1);
    const QByteArray node = "/dev/hidg" + minor;
    for (int attempt = 0; attempt < 200 && m_hid < 0; ++attempt) {
        m_hid = open(node.constData(), O_RDWR | O_CLOEXEC);
        if (m_hid < 0)
            QThread::msleep(10);
    }
    if (m_hid < 0)
        std::fprintf(stderr, "mcp2221-responder: %s: %s\n", node.constData(), std::strerror(errno));
    return m_hid >= 0;
}

void Responder::unplug()
{
    if (m_hid < 0)
        return;
    close(m_hid);
    m_hid = -1;
    // Returns once the host has let go of the device.
    writeFile(Gadget + QStringLiteral("/UDC"), "\n");
    m_nack = false;
    m_probing = false;
    m_readData.clear();
    m_bus.reset();
}

// The HID core holds back every input report while a driver's probe runs,
// so the driver's requests at probe (speed, cancel, the GPIO pins) each wait
// out its timeout, and so does a transfer on the new bus meanwhile. The last
// step of the probe adds the GPIO chip (the driver link in sysfs comes
// before the probe): the device is ready when that chip is there.
void Responder::announceWhenBound()
{
    const QDir hid(QStringLiteral("/sys/bus/hid/drivers/mcp2221"));
    for (const QString &device : hid.entryList({QStringLiteral("*:04D8:00DD.*")}, QDir::AllEntries | QDir::System)) {
        if (!QDir(hid.filePath(device)).entryList({QStringLiteral("gpiochip*")}, QDir::Dirs).isEmpty()) {
            m_probing = false;
            std::printf("ready serial=%s\n", m_options.serial.toLocal8Bit().constData());
            std::fflush(stdout);
            return;
        }
    }
}

bool Responder::serve()
{
    quint8 request[ReportLength] = {};
    const ssize_t got = read(m_hid, request, sizeof request);
    if (got < 0)
        return errno == EINTR || errno == EAGAIN;
    if (got == 0)
        return true;
    quint8 reply[ReportLength] = {};
    answer(request, got, reply);
    if (m_options.verbose) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        std::fprintf(stderr, "%ld.%03ld report %02x len %zd -> %02x %02x %02x %02x\n", long(now.tv_sec),
                     now.tv_nsec / 1000000, request[0], got, reply[0], reply[1], reply[2], reply[3]);
    }
    return ::write(m_hid, reply, sizeof reply) == sizeof reply || errno == EINTR;
}

void Responder::answer(const quint8 *request, qsizetype length, quint8 *reply)
{
    const quint8 command = request[0];
    reply[0] = command;
    const int count = length >= 3 ? request[1] | (request[2] << 8) : 0;
    const quint8 address = length >= 4 ? quint8(request[3] >> 1) : 0;
    switch (command) {
    case StatusOrParameters:
        if (request[2] == Cancel) {
            m_nack = false;
            m_readData.clear();
            m_bus.reset();
            reply[2] = Cancel;
        }
        if (request[3] == SetSpeed) {
            reply[3] = SetSpeed;
            reply[4] = request[4];
        }
        reply[20] = m_nack ? NackBit : 0;
        // The driver sets the speed first thing in its probe.
        if (request[3] == SetSpeed)
            m_probing = true;
        break;
    case WriteData:
    case WriteNoStop: {
        const QByteArray data(reinterpret_cast<const char *>(request) + 4, qMin<qsizetype>(count, length - 4));
        m_readData.clear();
        m_nack = !m_bus.write(address, data, command == WriteData);
        break;
    }
    case ReadData:
    case ReadRepeatedStart:
        if (command == ReadData)
            m_bus.reset();
        m_nack = !m_bus.read(address, count, m_readData);
        m_readDone = 0;
        break;
    case GetData:
        if (m_nack) {
            reply[2] = AddressNack;
        } else {
            const qsizetype chunk = qMin<qsizetype>(60, m_readData.size() - m_readDone);
            reply[2] = ReadComplete;
            reply[3] = quint8(chunk);
            std::memcpy(reply + 4, m_readData.constData() + m_readDone, size_t(chunk));
            m_readDone += chunk;
        }
        break;
    case GpioGet:
        // Per pin the two bytes the driver looks at, neither of them the
        // "not a GPIO" marks: an input that reads high.
        for (int i = 2; i < 10; ++i)
            reply[i] = 0x01;
        break;
    case GpioSet:
    default: break;
    }
}
} // namespace

int main(int argc, char **argv)
{
    const ResponderOptions options = parseResponderOptions(argc, argv, Usage);
    const int plugControl = plugSignals();
    Responder responder(options);
    if (!responder.create() || !responder.plug()) {
        responder.remove();
        return 1;
    }
    int status = 0;
    for (;;) {
        pollfd fds[2] = {{plugControl, POLLIN, 0}, {responder.hid(), POLLIN, 0}};
        if (poll(fds, responder.plugged() ? 2 : 1, responder.probing() ? 100 : -1) < 0 && errno != EINTR) {
            status = 1;
            break;
        }
        if (fds[0].revents & POLLIN) {
            signalfd_siginfo info;
            if (read(plugControl, &info, sizeof info) != sizeof info)
                continue;
            if (info.ssi_signo == SIGUSR1) {
                responder.unplug();
            } else if (info.ssi_signo == SIGUSR2) {
                if (!responder.plugged() && !responder.plug()) {
                    status = 1;
                    break;
                }
            } else {
                break;
            }
            continue;
        }
        if (responder.probing())
            responder.announceWhenBound();
        if (responder.plugged() && (fds[1].revents & (POLLIN | POLLERR | POLLHUP)) && !responder.serve()) {
            std::fprintf(stderr, "mcp2221-responder: /dev/hidg failed: %s\n", std::strerror(errno));
            status = 1;
            break;
        }
    }
    responder.remove();
    return status;
}
