#pragma once

#include "adapter/AdapterControl.h"
#include "i2cdev/I2cAddressMap.h"
#include "i2cdev/I2cSystemCalls.h"
#include "i2cdev/SysfsI2cBuses.h"

#include <QSet>
#include <functional>
#include <memory>
#include <optional>

// The real adapter: a USB-to-I2C adapter whose kernel driver offers an i2c-dev
// node (/dev/i2c-N). SMBus words go through the kernel's SMBus calls (which the
// kernel emulates over plain I2C where the driver has no SMBus of its own), I2C
// register transfers and single bytes through combined I2C transfers with a
// repeated start. Only USB adapters are listed and opened, unless the user
// asked for another bus by name and agreed to use it.
//
// Every transfer is bounded: the kernel gets TransferBoundMs per transfer and
// no retries of its own, and when a driver waits longer than that on its own
// USB timeout, the attempts of the next QuietMs fail at once, so a failing
// Read of four attempts does not freeze the window for four such waits. A
// failure after which the kernel no longer has the bus is an unplug: the node
// is closed at once, so that the driver can let the adapter go, and every
// later call returns AdapterStatus::Unplugged until an adapter is opened again.
//
// Failures are statuses; a problem that the user can act on (permissions, a
// missing module, a reserved address, a bus fault, an unplug) is also handed to
// the problem handler, once per distinct text, for the status bar and terminal.
class LinuxI2cAdapter : public AdapterControl
{
public:
    static constexpr int TransferBoundMs = 250;
    static constexpr int QuietMs = 1000;
    // How long a USB adapter's bus is looked for after a failure that an
    // unplug gives, before the failure counts as a bus fault.
    static constexpr int UnplugSettleMs = 100;

    // Which adapters may be used: every USB adapter when devicePath is empty,
    // else that node alone; a bus that is not USB only with allowNonUsb.
    struct Selection
    {
        QString devicePath;
        bool allowNonUsb = false;
    };
    using ProblemHandler = std::function<void(const QString &)>;

    LinuxI2cAdapter(std::unique_ptr<I2cSystemCalls> system, SysfsI2cBuses buses, I2cAddressMap addresses,
                    Selection selection);
    ~LinuxI2cAdapter() override;

    void setProblemHandler(ProblemHandler handler) { m_problemHandler = std::move(handler); }
    QString lastProblem() const { return m_lastProblem; }

    void AdapterListFree(qint32 flags, qint32 &count, QString &names) override;
    qint16 AdapterOpen(QString &name) override;
    qint16 AdapterClose() override;
    qint16 AdapterSmbReadWord(qint16 &command, qint16 &word, qint16 address) override;
    qint16 AdapterSmbWriteWord(qint16 command, qint16 &word, qint16 address) override;
    qint16 AdapterWriteStatus() override;
    qint16 AdapterI2CByte(qint32 operation, qint16 &address, qint16 &reg, qint16 &data) override;
    qint16 AdapterI2CReadBlock(qint16 &reg, QByteArray &data, qint16 &count, qint16 &address) override;
    qint16 AdapterI2CWriteBlock(qint16 &reg, QByteArray &data, qint16 &count, qint16 &address) override;

private:
    enum class Transfer { SmbusWord, PlainI2c };

    std::optional<I2cBus> selectedBus();
    bool mayOpen(const I2cBus &bus) const;
    qint16 openFailed(const I2cBus &bus, int error);
    int readFunctions(int fd, quint64 &functions);
    qint16 refuseOpen(int fd, const I2cBus &bus, int error, const QString &why);
    // Checks that a transfer may go out and sets the bus address for it; a
    // status other than 0 ends the transfer.
    qint16 prepare(Transfer transfer, qint16 deviceAddress, quint8 &busAddress);
    // Makes a call that reaches the bus. A transfer must move all its
    // messages: result below messages counts as a failure.
    qint16 onBus(const QString &what, quint8 busAddress, const std::function<int()> &call, int &result,
                 int messages = 0);
    qint16 transfer(const QString &what, quint8 busAddress, QList<I2cSystemCalls::Message> &messages);
    qint16 failed(const QString &what, quint8 busAddress, int error, qint64 tookMs = 0, const QString &detail = {});
    bool goneAfter(int error);
    qint16 unplugged();
    void report(const QString &problem);

    std::unique_ptr<I2cSystemCalls> m_system;
    SysfsI2cBuses m_buses;
    I2cAddressMap m_addresses;
    Selection m_selection;
    ProblemHandler m_problemHandler;
    QString m_lastProblem;
    QSet<QString> m_reported;
    int m_fd = -1;
    I2cBus m_bus; // the bus opened last
    quint64 m_functions = 0;
    bool m_unplugged = false;
    // While the adapter is not answering: until when attempts fail at once, and with which status.
    std::optional<qint64> m_quietUntil;
    qint16 m_quietStatus = 0;
    qint16 m_writeStatus = 0;
};
