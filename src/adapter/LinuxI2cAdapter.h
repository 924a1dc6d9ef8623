#pragma once

#include "adapter/AdapterControl.h"
#include "adapter/I2cAddressMap.h"
#include "adapter/I2cSystemCalls.h"
#include "adapter/SysfsI2cBuses.h"

#include <QSet>
#include <functional>
#include <memory>
#include <optional>

// The real adapter: a USB-to-I2C adapter whose kernel driver offers an i2c-dev
// node (/dev/i2c-N). SMBus words go through the kernel's SMBus calls, I2C
// register transfers and single bytes through combined I2C transfers with a
// repeated start. Only USB adapters are listed and opened, unless the user
// asked for another bus by name and agreed to use it.
//
// Failures are statuses; a problem that the user can act on (permissions, a
// missing module, a reserved address, a bus fault) is also handed to the
// problem handler, once per distinct text, for the status bar and terminal.
class LinuxI2cAdapter : public AdapterControl
{
public:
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
    std::optional<I2cBus> selectedBus();
    bool mayOpen(const I2cBus &bus) const;
    qint16 openFailed(const I2cBus &bus, int error);
    // Sets the bus address for the next transfer; a status other than 0 ends it.
    qint16 addressDevice(qint16 deviceAddress, quint8 &busAddress);
    qint16 transfer(const QString &what, quint8 busAddress, QList<I2cSystemCalls::Message> &messages);
    qint16 failed(int error, const QString &what, quint8 busAddress);
    void report(const QString &problem);

    std::unique_ptr<I2cSystemCalls> m_system;
    SysfsI2cBuses m_buses;
    I2cAddressMap m_addresses;
    Selection m_selection;
    ProblemHandler m_problemHandler;
    QString m_lastProblem;
    QSet<QString> m_reported;
    int m_fd = -1;
    QString m_busName; // "i2c-7" while open
    qint16 m_writeStatus = 0;
};
