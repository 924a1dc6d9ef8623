// An i2c-tiny-usb adapter with the simulated charger behind it, for the
// kernel tests: a GadgetFS device (vendor 1c40, product 0534, the ids that the
// kernel's i2c-tiny-usb driver binds) on the dummy USB controller of the
// guest, answering the driver's vendor control requests.
//
//   tiny-usb-responder [--serial S] [--test-address 0x42] [--part NAME]
//                      [--fail-rate R --seed N]
//                      [--gadget /dev/gadget/dummy_udc] [--verbose]
//
// GadgetFS must be mounted (mount -t gadgetfs gadgetfs /dev/gadget) and
// dummy_hcd loaded. Prints "ready serial=S" on stdout each time the driver
// has bound the device (its set-delay request at probe). SIGUSR1 unplugs the
// device, SIGUSR2 plugs it in again with the chip's registers kept; SIGTERM
// or SIGINT end it. The unplug is the controller's soft disconnect
// (soft_connect in sysfs), then the device file is closed, which unregisters
// the gadget; the plug registers it again. Closing the file of a connected
// GadgetFS device while a control request of the host is in flight oopses
// the 6.1 kernel (gadgetfs_unbind clears ep0's driver data before the dummy
// controller gives the request back to ep0_complete); after the soft
// disconnect nothing is in flight. (A soft connect instead of the new
// registration leaves the device unable to answer its enumeration.)
//
// The protocol as the driver speaks it: every control request goes to the
// interface. IN requests: 0 echo (wValue back, two bytes), 1 the I2C
// functions (four bytes, little-endian), 3 the status of the last message
// (1 address acknowledged, 2 not acknowledged); 4 to 7 read a message.
// OUT requests: 2 the bit delay (no data), 4 to 7 write a message. For the
// I2C requests bit 0 of the request marks the first message of a transfer,
// bit 1 its last (a stop follows), wValue holds the message flags and wIndex
// the 7-bit address. The driver asks for the status after every message and
// ends the transfer with ENXIO on a "not acknowledged". The firmware reports
// only the acknowledge of the address: a message that the chip refuses is
// answered as a "not acknowledged" too, so that the program sees the chip's
// refusal.
#include "ChipOnBus.h"
#include "Signals.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <linux/usb/ch9.h>
#include <linux/usb/gadgetfs.h>
#include <poll.h>
#include <sched.h>
#include <unistd.h>
#include <vector>

namespace {
constexpr quint16 VendorId = 0x1c40;
constexpr quint16 ProductId = 0x0534;

enum Command : quint8 { Echo = 0, GetFunctions = 1, SetDelay = 2, GetStatus = 3, I2cIo = 4 };
constexpr quint8 IoBegin = 0x01;
constexpr quint8 IoEnd = 0x02;
enum Status : quint8 { Idle = 0, AddressAck = 1, AddressNak = 2 };
constexpr quint16 MessageRead = 0x0001; // I2C_M_RD in wValue

// Plain I2C, and SMBus emulated over it by the kernel (I2C_FUNC_I2C |
// I2C_FUNC_SMBUS_EMUL), as the adapter's firmware reports.
constexpr quint32 Functions = 0x00000001 | 0x0eff0008;

const char *Usage = "usage: tiny-usb-responder [--serial S] [--test-address 0x42] [--part NAME] "
                    "[--fail-rate R --seed N] [--gadget /dev/gadget/dummy_udc] [--verbose]\n";

void put16(std::vector<quint8> &out, quint16 value)
{
    out.push_back(quint8(value & 0xFF));
    out.push_back(quint8(value >> 8));
}

// The configuration (full and high speed alike: one vendor interface with
// no endpoint but the control pipe) and the device descriptor, after the tag
// that GadgetFS expects first.
std::vector<quint8> descriptors()
{
    std::vector<quint8> out{0, 0, 0, 0};
    for (int speed = 0; speed < 2; ++speed) {
        const quint8 config[] = {USB_DT_CONFIG_SIZE, USB_DT_CONFIG, USB_DT_CONFIG_SIZE + USB_DT_INTERFACE_SIZE, 0,
                                 1, 1, 0, USB_CONFIG_ATT_ONE, 50};
        const quint8 interface[] = {USB_DT_INTERFACE_SIZE, USB_DT_INTERFACE, 0, 0, 0, USB_CLASS_VENDOR_SPEC, 0, 0, 0};
        out.insert(out.end(), std::begin(config), std::end(config));
        out.insert(out.end(), std::begin(interface), std::end(interface));
    }
    out.insert(out.end(), {USB_DT_DEVICE_SIZE, USB_DT_DEVICE});
    put16(out, 0x0200);
    out.insert(out.end(), {USB_CLASS_VENDOR_SPEC, 0, 0, 64});
    put16(out, VendorId);
    put16(out, ProductId);
    put16(out, 0x0104);
    out.insert(out.end(), {1, 2, 3, 1});
    return out;
}

class Responder
{
public:
    Responder(const ResponderOptions &options, QByteArray gadgetFile)
        : m_options(options)
        , m_gadgetFile(std::move(gadgetFile))
        , m_bus(options.deviceId, options.testBusAddress, options.failureRate, options.seed)
    {
    }

    bool open();
    bool plug();
    void unplug();
    bool plugged() const { return m_plugged; }
    int ep0() const { return m_ep0; }
    // Reads and answers what is pending on the device file; false when the
    // device file failed.
    bool serve();

private:
    void setup(const usb_ctrlrequest &request);
    void standard(const usb_ctrlrequest &request);
    void vendor(const usb_ctrlrequest &request);
    void answer(const void *data, size_t length, size_t asked);
    void acknowledge();
    void stall(const usb_ctrlrequest &request);
    std::vector<quint8> stringDescriptor(quint8 index) const;

    ResponderOptions m_options;
    QByteArray m_gadgetFile;
    ChipOnBus m_bus;
    int m_ep0 = -1;
    bool m_plugged = false;
    Status m_status = Idle;
};

bool Responder::open()
{
    m_ep0 = ::open(m_gadgetFile.constData(), O_RDWR | O_CLOEXEC);
    if (m_ep0 < 0) {
        std::fprintf(stderr, "tiny-usb-responder: %s: %s\n", m_gadgetFile.constData(), std::strerror(errno));
        return false;
    }
    const std::vector<quint8> blob = descriptors();
    if (::write(m_ep0, blob.data(), blob.size()) != ssize_t(blob.size())) {
        std::fprintf(stderr, "tiny-usb-responder: the descriptors were refused: %s\n", std::strerror(errno));
        ::close(m_ep0);
        m_ep0 = -1;
        return false;
    }
    m_plugged = true;
    return true;
}

// The controller that the device file is named after: /dev/gadget/dummy_udc
// is /sys/class/udc/dummy_udc.0.
QByteArray softConnectFile(const QByteArray &gadgetFile)
{
    const QByteArray name = gadgetFile.mid(gadgetFile.lastIndexOf('/') + 1);
    const QStringList controllers = QDir(QStringLiteral("/sys/class/udc"))
                                        .entryList({QString::fromLatin1(name + ".*")}, QDir::AllEntries | QDir::System);
    return controllers.isEmpty() ? QByteArray()
                                 : "/sys/class/udc/" + controllers.first().toLatin1() + "/soft_connect";
}

bool softConnect(const QByteArray &gadgetFile, const char *state)
{
    QFile file(QString::fromLatin1(softConnectFile(gadgetFile)));
    if (!file.open(QIODevice::WriteOnly) || file.write(state) < 0 || !file.flush()) {
        std::fprintf(stderr, "tiny-usb-responder: soft %s: %s\n", state, qPrintable(file.errorString()));
        return false;
    }
    return true;
}

bool Responder::plug()
{
    return m_plugged || open();
}

void Responder::unplug()
{
    if (m_plugged)
        softConnect(m_gadgetFile, "disconnect");
    m_plugged = false;
    if (m_ep0 >= 0)
        ::close(m_ep0);
    m_ep0 = -1;
    m_status = Idle;
    m_bus.reset();
}

bool Responder::serve()
{
    usb_gadgetfs_event events[4];
    const ssize_t got = read(m_ep0, events, sizeof events);
    if (got < 0) {
        // EIDRM and EL2HLT: a request that the host gave up on (GadgetFS
        // stalls it); the next one comes as a new event.
        if (errno == EIDRM || errno == EL2HLT) {
            std::fprintf(stderr, "tiny-usb-responder: a request was dropped: %s\n", std::strerror(errno));
            return true;
        }
        return errno == EINTR || errno == EAGAIN;
    }
    for (size_t i = 0; i < size_t(got) / sizeof events[0]; ++i) {
        switch (events[i].type) {
        case GADGETFS_SETUP: setup(events[i].u.setup); break;
        case GADGETFS_CONNECT:
        case GADGETFS_DISCONNECT:
            m_status = Idle;
            m_bus.reset();
            break;
        default: break;
        }
    }
    return true;
}

void Responder::setup(const usb_ctrlrequest &request)
{
    switch (request.bRequestType & USB_TYPE_MASK) {
    case USB_TYPE_STANDARD: standard(request); break;
    case USB_TYPE_VENDOR: vendor(request); break;
    default: stall(request); break;
    }
    if (m_options.verbose) {
        std::fprintf(stderr, "setup %02x %02x value %04x index %04x length %u: status %d\n", request.bRequestType,
                     request.bRequest, request.wValue, request.wIndex, request.wLength, m_status);
    }
}

std::vector<quint8> Responder::stringDescriptor(quint8 index) const
{
    if (index == 0)
        return {4, USB_DT_STRING, 0x09, 0x04}; // US English
    QString text;
    switch (index) {
    case 1: text = QStringLiteral("mz510x test rig"); break;
    case 2: text = QStringLiteral("i2c-tiny-usb responder"); break;
    case 3: text = m_options.serial; break;
    default: return {};
    }
    std::vector<quint8> out{quint8(2 + 2 * text.size()), USB_DT_STRING};
    for (QChar c : text)
        put16(out, c.unicode());
    return out;
}

void Responder::standard(const usb_ctrlrequest &request)
{
    if (request.bRequest == USB_REQ_GET_DESCRIPTOR && (request.wValue >> 8) == USB_DT_STRING) {
        const std::vector<quint8> text = stringDescriptor(quint8(request.wValue & 0xFF));
        if (text.empty())
            stall(request);
        else
            answer(text.data(), text.size(), request.wLength);
    } else if ((request.bRequest == USB_REQ_SET_CONFIGURATION || request.bRequest == USB_REQ_SET_INTERFACE) &&
               !(request.bRequestType & USB_DIR_IN)) {
        acknowledge();
    } else {
        stall(request);
    }
}

void Responder::vendor(const usb_ctrlrequest &request)
{
    const bool in = request.bRequestType & USB_DIR_IN;
    const quint8 command = request.bRequest;
    if (command >= I2cIo && command <= (I2cIo | IoBegin | IoEnd)) {
        const quint8 address = quint8(request.wIndex & 0x7F);
        const bool stop = command & IoEnd;
        if (command & IoBegin)
            m_bus.reset();
        if (in && (request.wValue & MessageRead)) {
            QByteArray data;
            m_status = m_bus.read(address, request.wLength, data) ? AddressAck : AddressNak;
            answer(data.constData(), size_t(data.size()), request.wLength);
        } else if (!in && !(request.wValue & MessageRead)) {
            QByteArray data(request.wLength, '\0');
            if (request.wLength > 0) {
                if (read(m_ep0, data.data(), size_t(data.size())) != data.size()) {
                    // The host has gone on to its next request before the
                    // data was collected: the message is lost.
                    std::fprintf(stderr, "tiny-usb-responder: lost the data of a write to 0x%02x: %s\n", address,
                                 std::strerror(errno));
                    m_status = AddressNak;
                    return;
                }
            } else {
                acknowledge();
            }
            m_status = m_bus.write(address, data, stop) ? AddressAck : AddressNak;
        } else {
            stall(request);
        }
        return;
    }
    if (in && command == Echo) {
        const quint8 echo[] = {quint8(request.wValue & 0xFF), quint8(request.wValue >> 8)};
        answer(echo, sizeof echo, request.wLength);
    } else if (in && command == GetFunctions) {
        const quint8 functions[] = {quint8(Functions), quint8(Functions >> 8), quint8(Functions >> 16),
                                    quint8(Functions >> 24)};
        answer(functions, sizeof functions, request.wLength);
    } else if (in && command == GetStatus) {
        const quint8 status = m_status;
        answer(&status, 1, request.wLength);
    } else if (!in && command == SetDelay) {
        acknowledge();
        // The driver sets the delay in its probe, just before it adds the bus.
        std::printf("ready serial=%s\n", m_options.serial.toLocal8Bit().constData());
        std::fflush(stdout);
    } else {
        stall(request);
    }
}

void Responder::answer(const void *data, size_t length, size_t asked)
{
    if (::write(m_ep0, data, std::min(length, asked)) < 0 && m_options.verbose)
        std::fprintf(stderr, "tiny-usb-responder: answer: %s\n", std::strerror(errno));
}

// The status stage of a request without data.
void Responder::acknowledge()
{
    if (read(m_ep0, nullptr, 0) < 0 && m_options.verbose)
        std::fprintf(stderr, "tiny-usb-responder: acknowledge: %s\n", std::strerror(errno));
}

// GadgetFS stalls an IN request on a read and an OUT request on a write.
void Responder::stall(const usb_ctrlrequest &request)
{
    if (request.bRequestType & USB_DIR_IN)
        (void)!read(m_ep0, nullptr, 0);
    else
        (void)!::write(m_ep0, nullptr, 0);
}
} // namespace

int main(int argc, char **argv)
{
    QByteArray gadgetFile = "/dev/gadget/dummy_udc";
    std::vector<char *> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--gadget") && i + 1 < argc)
            gadgetFile = argv[++i];
        else
            rest.push_back(argv[i]);
    }
    const ResponderOptions options = parseResponderOptions(int(rest.size()), rest.data(), Usage);
    const int plugControl = plugSignals();
    // GadgetFS hands the data of a control write over after the host has
    // seen the write complete, and the host's next request takes that data
    // away. On the guest's one processor the responder keeps up only when it
    // runs before the driver that sends the requests.
    const sched_param priority{10};
    if (sched_setscheduler(0, SCHED_FIFO, &priority) != 0)
        std::fprintf(stderr, "tiny-usb-responder: no real-time priority (%s): writes may be lost\n", std::strerror(errno));
    Responder responder(options, gadgetFile);
    if (!responder.plug())
        return 1;
    for (;;) {
        pollfd fds[2] = {{plugControl, POLLIN, 0}, {responder.ep0(), POLLIN, 0}};
        if (poll(fds, 2, -1) < 0 && errno != EINTR)
            return 1;
        if (fds[0].revents & POLLIN) {
            signalfd_siginfo info;
            if (read(plugControl, &info, sizeof info) == sizeof info) {
                if (info.ssi_signo == SIGUSR1) {
                    responder.unplug();
                } else if (info.ssi_signo == SIGUSR2) {
                    if (!responder.plug())
                        return 1;
                } else {
                    responder.unplug();
                    return 0;
                }
            }
            continue;
        }
        if ((fds[1].revents & (POLLIN | POLLERR | POLLHUP)) && !responder.serve()) {
            std::fprintf(stderr, "tiny-usb-responder: the device file failed: %s\n", std::strerror(errno));
            responder.unplug();
            return 1;
        }
    }
}
