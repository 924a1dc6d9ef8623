#pragma once

#include "adapter/BusHealth.h"
#include "adapter/BusState.h"
#include "adapter/frmUSB.h"

// The register transactions that the rest of the program uses: SMBus and I2C
// two-byte words with up to four attempts, single I2C bytes with one, and the
// charger-register access routed by the bus mode. Statuses only, no messages.
// An adapter that answers AdapterStatus::Unplugged gets no further attempt, and
// while the bus state says it is unplugged nothing is sent at all. Every
// transaction is counted in the bus health.
class Communication
{
public:
    static constexpr int Attempts = 4;

    Communication(frmUSB &usb, BusState &bus, BusHealth &health);

    BusState &bus() { return m_bus; }

    qint32 SmbReadWord(quint8 command, quint8 &msb, quint8 &lsb);
    qint32 SmbWriteWord(quint8 command, quint8 msb, quint8 lsb);
    qint32 I2CReadWord(quint8 reg, quint8 &msb, quint8 &lsb);
    qint32 I2CWriteWord(quint8 reg, quint8 msb, quint8 lsb);
    qint32 I2CReadRegisterByte(quint8 reg, quint8 &data);
    qint32 I2CWriteRegisterByte(quint8 reg, quint8 data);

    // Over I2C at device address 1 in test mode, else over SMBus at 18.
    qint32 ReadChargerWord(quint8 reg, quint8 &msb, quint8 &lsb);
    qint32 WriteChargerWord(quint8 reg, quint8 msb, quint8 lsb);

private:
    template<typename Attempt>
    qint32 withRetries(Attempt attempt, int attempts = Attempts);

    frmUSB &m_usb;
    BusState &m_bus;
    BusHealth &m_health;
};
