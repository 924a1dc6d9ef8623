#include "adapter/ChipLink.h"

#include "chip/Word.h"

ChipLink::ChipLink(AdapterControl &control)
    : m_health(control)
    , m_usb(m_health, m_bus)
    , m_communication(m_usb, m_bus)
{
}

qint32 ChipLink::readChargerWord(quint8 reg, quint16 &word)
{
    quint8 msb = 0;
    quint8 lsb = 0;
    const qint32 status = m_communication.ReadChargerWord(reg, msb, lsb);
    if (status == 0)
        word = Word::join(msb, lsb);
    return status;
}

qint32 ChipLink::writeChargerWord(quint8 reg, quint16 word)
{
    const Word::WordBytes bytes = Word::bytesOf(word);
    return m_communication.WriteChargerWord(reg, bytes.msb, bytes.lsb);
}

qint32 ChipLink::readI2CWord(quint8 reg, quint16 &word)
{
    quint8 msb = 0;
    quint8 lsb = 0;
    const qint32 status = m_communication.I2CReadWord(reg, msb, lsb);
    word = Word::join(msb, lsb);
    return status;
}

qint32 ChipLink::writeI2CWord(quint8 reg, quint16 word)
{
    const Word::WordBytes bytes = Word::bytesOf(word);
    return m_communication.I2CWriteWord(reg, bytes.msb, bytes.lsb);
}

qint32 ChipLink::readI2CByte(quint8 reg, quint8 &data)
{
    return m_communication.I2CReadRegisterByte(reg, data);
}

qint32 ChipLink::writeI2CByte(quint8 reg, quint8 data)
{
    return m_communication.I2CWriteRegisterByte(reg, data);
}
