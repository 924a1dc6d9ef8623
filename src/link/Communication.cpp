/*
 * Runs every register transaction through one retry loop that counts into the shared bus health,
 * and routes charger-register access by the bus mode. The routed calls set the device address
 * first, and it then stays for later transfers. The word and byte calls use whatever device
 * address is current, so a byte transfer after a charger read goes to that charger address.
 */
#include "link/Communication.h"

#include "adapter/AdapterStatus.h"

Communication::Communication(frmUSB &usb, BusHealth &health)
    : m_usb(usb)
    , m_health(health)
{
}

template<typename Attempt>
qint32 Communication::withRetries(Attempt attempt, int attempts)
{
    // A transaction counts once however many attempts it takes: fail, fail, succeed with four
    // attempts gives transactions +1, retries +2, failures +0.
    ++m_health.transactions;
    qint32 status = attempt();
    // Unplugged stops the loop at once. With attempts 1 the loop never runs, so a byte transfer
    // counts no retries.
    for (int made = 1; status != 0 && status != AdapterStatus::Unplugged && made < attempts; ++made) {
        ++m_health.retries;
        status = attempt();
    }
    if (status != 0)
        ++m_health.failures;
    return status;
}

qint32 Communication::SmbReadWord(quint8 command, quint16 &word)
{
    return withRetries([&] { return m_usb.ReadSMBusWord(m_targetAddress, command, word); });
}

qint32 Communication::SmbWriteWord(quint8 command, quint16 word)
{
    return withRetries([&] { return m_usb.WriteSMBusWord(m_targetAddress, command, word); });
}

qint32 Communication::I2CReadWord(quint8 reg, quint16 &word)
{
    // The read flag travels in the register byte itself, so the adapter is asked for the flagged
    // register.
    const auto sent = quint8(reg | Chip::I2CReadWordFlag);
    return withRetries([&] { return m_usb.I2CReadBlock(m_targetAddress, sent, word); });
}

qint32 Communication::I2CWriteWord(quint8 reg, quint16 word)
{
    return withRetries([&] { return m_usb.I2CWriteBlock(m_targetAddress, reg, word); });
}

qint32 Communication::I2CReadRegisterByte(quint8 reg, quint8 &data)
{
    return withRetries([&] { return m_usb.I2CReadByte(m_targetAddress, reg, data); }, 1);
}

qint32 Communication::I2CWriteRegisterByte(quint8 reg, quint8 data)
{
    return withRetries([&] { return m_usb.I2CWriteByte(m_targetAddress, reg, data); }, 1);
}

qint32 Communication::ReadChargerWord(quint8 reg, quint16 &word)
{
    if (m_testModeActive) {
        // The address is set before the transfer, so it stays even when the transfer fails.
        m_targetAddress = Chip::TestModeAddress;
        return I2CReadWord(reg, word);
    }
    m_targetAddress = Chip::SmbusAddress;
    return SmbReadWord(reg, word);
}

qint32 Communication::WriteChargerWord(quint8 reg, quint16 word)
{
    if (m_testModeActive) {
        m_targetAddress = Chip::TestModeAddress;
        return I2CWriteWord(reg, word);
    }
    m_targetAddress = Chip::SmbusAddress;
    return SmbWriteWord(reg, word);
}
