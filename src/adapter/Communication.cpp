/*
 * Sends every transaction through withRetries. It counts the transaction, refuses it at once while
 * the bus state says unplugged, and repeats a failing attempt up to the given count. The charger
 * calls choose their route from TestModeActive and write TargetAddress first, so the frmUSB call
 * inside the attempt reaches the matching device.
 */
#include "adapter/Communication.h"

#include "adapter/AdapterStatus.h"
#include "chip/Word.h"

Communication::Communication(frmUSB &usb, BusState &bus, BusHealth &health)
    : m_usb(usb)
    , m_bus(bus)
    , m_health(health)
{
}

template<typename Attempt>
qint32 Communication::withRetries(Attempt attempt, int attempts)
{
    ++m_health.transactions;
    if (m_bus.AdapterUnplugged) {
        ++m_health.failures;
        return AdapterStatus::Unplugged;
    }
    qint32 status = attempt();
    // Worked: with four attempts, two failures and then 0 run the loop for made 1 and 2. That
    // counts two retries and returns 0. An Unplugged answer ends the loop with no retry.
    for (int made = 1; status != 0 && status != AdapterStatus::Unplugged && made < attempts; ++made) {
        ++m_health.retries;
        status = attempt();
    }
    // From here every later transaction fails fast until ChipLink::reopen clears the flag.
    if (status == AdapterStatus::Unplugged)
        m_bus.AdapterUnplugged = true;
    // One failure per transaction, however many attempts it took.
    if (status != 0)
        ++m_health.failures;
    return status;
}

qint32 Communication::SmbReadWord(quint8 command, quint8 &msb, quint8 &lsb)
{
    return withRetries([&] { return m_usb.ReadSMBusWord(command, msb, lsb); });
}

qint32 Communication::SmbWriteWord(quint8 command, quint8 msb, quint8 lsb)
{
    return withRetries([&] { return m_usb.WriteSMBusWord(command, msb, lsb); });
}

qint32 Communication::I2CReadWord(quint8 reg, quint8 &msb, quint8 &lsb)
{
    QByteArray buffer(2, '\0');
    // The read flag is ORed into the register byte sent. The reply comes low byte first, so
    // buffer[0] becomes lsb.
    const auto sent = quint8(reg | Chip::I2CReadWordFlag);
    const qint32 status = withRetries([&] { return m_usb.I2CReadBlock(sent, buffer); });
    // The bytes are taken whatever the status, as the adapter left them.
    lsb = buffer.size() > 0 ? quint8(buffer.at(0)) : 0;
    msb = buffer.size() > 1 ? quint8(buffer.at(1)) : 0;
    return status;
}

qint32 Communication::I2CWriteWord(quint8 reg, quint8 msb, quint8 lsb)
{
    const QByteArray buffer = Word::busBytes(Word::join(msb, lsb));
    return withRetries([&] { return m_usb.I2CWriteBlock(reg, buffer); });
}

qint32 Communication::I2CReadRegisterByte(quint8 reg, quint8 &data)
{
    qint16 value = data;
    // Byte transfers make a single attempt, so they never add to the retry count.
    return withRetries([&] { return m_usb.I2CReadByte(reg, value, data); }, 1);
}

qint32 Communication::I2CWriteRegisterByte(quint8 reg, quint8 data)
{
    return withRetries([&] { return m_usb.I2CWriteByte(reg, data); }, 1);
}

qint32 Communication::ReadChargerWord(quint8 reg, quint8 &msb, quint8 &lsb)
{
    // TargetAddress is written on both branches before the transfer, so an address left by a test
    // panel never carries into a charger access.
    if (m_bus.TestModeActive) {
        m_bus.TargetAddress = Chip::TestModeAddress;
        return I2CReadWord(reg, msb, lsb);
    }
    m_bus.TargetAddress = Chip::SmbusAddress;
    return SmbReadWord(reg, msb, lsb);
}

qint32 Communication::WriteChargerWord(quint8 reg, quint8 msb, quint8 lsb)
{
    if (m_bus.TestModeActive) {
        m_bus.TargetAddress = Chip::TestModeAddress;
        return I2CWriteWord(reg, msb, lsb);
    }
    m_bus.TargetAddress = Chip::SmbusAddress;
    return SmbWriteWord(reg, msb, lsb);
}
