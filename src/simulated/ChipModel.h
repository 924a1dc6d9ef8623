#pragma once

#include "adapter/AdapterControl.h"
#include "adapter/AdapterStatus.h"
#include "chip/ChargerRegisters.h"

#include <QMap>
#include <QRandomGenerator>
#include <array>
#include <functional>

// A charger chip on an evaluation board behind an adapter, good enough to run
// the whole program without hardware: the SMBus charger registers at device
// address 18, the I2C test-mode entry at 18 and, in test mode, the charger and
// the test and trim registers over I2C at address 1. Faults can be injected.
class ChipModel : public AdapterControl
{
public:
    explicit ChipModel(quint16 deviceId = 0x000B, QString adapterName = QStringLiteral("SIM mz5101 evaluation board"));

    // Register contents, bypassing the chip's masks (for tests and demos).
    void setRegister(quint8 reg, quint16 value);
    quint16 registerValue(quint8 reg) const;
    void setByteRegister(quint8 reg, quint8 value);
    quint8 byteRegister(quint8 reg) const;
    bool inTestMode() const { return m_testMode; }
    bool isOpen() const { return m_open; }

    // Faults. A transfer is any SMBus or I2C transaction; the write status is
    // the status read after an SMBus write.
    enum class FaultSite { Transfer, WriteStatus };
    void failNext(int count, FaultSite site = FaultSite::Transfer, qint16 status = AdapterStatus::NoAcknowledge);
    void setFailureRate(double probability, quint32 seed);
    // Pulls the adapter after that many more transfers (0: now). After a
    // replug() it is pulled again after as many transfers, so that a long run
    // sees an unplug and a replug again and again.
    void unplugAfter(int transfers);
    // A chip that does not take some bits of a register: writes leave the
    // bits of mask as they are, so a verified write reads back differently.
    void holdBits(quint8 reg, quint16 mask);
    // Plugs the adapter back in: listed and ready to open again, registers kept.
    void replug();
    bool isUnplugged() const { return m_unplugged; }
    // Told when the adapter is pulled, from inside the transfer that pulls it.
    void setUnplugHandler(std::function<void()> handler) { m_unplugHandler = std::move(handler); }
    QString adapterName() const { return m_adapterName; }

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
    struct WordRegister
    {
        quint16 value;
        quint16 writeMask;    // bits the chip keeps; 0 for a read-only register
        bool testOnly;        // a test or trim register, reached only in test mode
        quint16 heldBits = 0; // bits that a write leaves alone (a fault)
    };

    qint16 transferFault();
    void pull();
    WordRegister *wordRegister(quint8 reg, bool overI2C);
    qint16 readWord(quint8 reg, bool overI2C, quint16 &value);
    qint16 writeWord(quint8 reg, bool overI2C, quint16 value);
    bool reachesByteSpace(qint16 address) const;

    QString m_adapterName;
    QMap<quint8, WordRegister> m_words;
    std::array<quint8, 256> m_bytes{};
    bool m_open = false;
    bool m_testMode = false;
    qint16 m_lastWriteStatus = AdapterStatus::Ok;

    int m_failTransfers = 0;
    int m_failWriteStatus = 0;
    qint16 m_faultStatus = AdapterStatus::NoAcknowledge;
    double m_failureRate = 0.0;
    QRandomGenerator m_random;
    int m_transfersUntilUnplug = -1; // -1: never
    int m_unplugEvery = -1;
    bool m_unplugged = false;
    std::function<void()> m_unplugHandler;
};
