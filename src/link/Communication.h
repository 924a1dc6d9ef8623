#pragma once

#include "adapter/BusHealth.h"
#include "chip/ChargerRegisters.h"
#include "link/frmUSB.h"

// The register transactions: SMBus and I2C two-byte words with up to four
// attempts, single I2C bytes with one, and the charger-register access routed
// by the bus mode. It keeps the bus mode: the device address that every
// transaction uses (the routed ones set it, and it keeps the value the last
// one set) and whether the chip is in test mode. Statuses only, no messages.
// An adapter that answers AdapterStatus::Unplugged gets no further attempt.
// Every transaction is counted in the bus health.
class Communication
{
public:
    static constexpr int Attempts = 4;

    Communication(frmUSB &usb, BusHealth &health);

    qint16 TargetAddress() const { return m_targetAddress; }
    void setTargetAddress(qint16 address) { m_targetAddress = address; }
    bool TestModeActive() const { return m_testModeActive; }
    void setTestModeActive(bool on) { m_testModeActive = on; }

    // A read leaves the word alone when it fails, except a two-byte I2C read,
    // which hands back what the adapter left.
    qint32 SmbReadWord(quint8 command, quint16 &word);
    qint32 SmbWriteWord(quint8 command, quint16 word);
    qint32 I2CReadWord(quint8 reg, quint16 &word);
    qint32 I2CWriteWord(quint8 reg, quint16 word);
    qint32 I2CReadRegisterByte(quint8 reg, quint8 &data);
    qint32 I2CWriteRegisterByte(quint8 reg, quint8 data);

    // Over I2C at device address 1 in test mode, else over SMBus at 18.
    qint32 ReadChargerWord(quint8 reg, quint16 &word);
    qint32 WriteChargerWord(quint8 reg, quint16 word);

private:
    template<typename Attempt>
    qint32 withRetries(Attempt attempt, int attempts = Attempts);

    frmUSB &m_usb;
    BusHealth &m_health;
    qint16 m_targetAddress = Chip::SmbusAddress;
    bool m_testModeActive = false;
};
