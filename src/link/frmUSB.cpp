/*
 * Turns typed register operations into calls on the adapter control, converting words to the
 * signed 16-bit values or bus byte buffers the control takes, and passes its status back
 * unchanged. The adapter name is stored only when an open succeeds and is cleared on close, so
 * adapterName is empty whenever nothing is open.
 */
#include "link/frmUSB.h"

#include "chip/Word.h"

frmUSB::frmUSB(AdapterControl &control)
    : m_control(control)
{
}

void frmUSB::listFree(qint32 &count, QString &names)
{
    m_control.AdapterListFree(1, count, names);
}

bool frmUSB::OpenFirstFreeDevice()
{
    qint32 count = 0;
    QString names;
    listFree(count, names);
    // A count below 1 means no free adapter, and nothing is opened.
    if (count < 1)
        return false;
    // Only the first entry of the comma-separated list is opened: "A,B" opens "A".
    return OpenDevice(names.section(QLatin1Char(','), 0, 0));
}

bool frmUSB::OpenDevice(const QString &name)
{
    // The name goes in by reference, so whatever the control leaves there is the name kept.
    QString opened = name;
    if (m_control.AdapterOpen(opened) != 0)
        return false;
    m_adapterName = opened;
    return true;
}

void frmUSB::CloseDevice()
{
    m_control.AdapterClose();
    m_adapterName.clear();
}

qint32 frmUSB::ReadSMBusWord(qint16 address, quint8 ySubCommand, quint16 &word)
{
    qint16 command = ySubCommand;
    qint16 value = 0;
    // The device address goes to the control as a byte.
    const qint16 status = m_control.AdapterSmbReadWord(command, value, qint16(quint8(address)));
    // On failure the caller's word keeps its old value.
    if (status == 0)
        word = quint16(value);
    return status;
}

qint32 frmUSB::WriteSMBusWord(qint16 address, quint8 ySubCommand, quint16 word)
{
    qint16 value = qint16(word);
    const qint16 status = m_control.AdapterSmbWriteWord(ySubCommand, value, address);
    if (status != 0)
        return status;
    // A write the control accepted is confirmed by asking the control's write status, and that
    // status becomes the result.
    return m_control.AdapterWriteStatus();
}

qint32 frmUSB::I2CReadByte(qint16 address, qint16 nAddr, quint8 &yRetByte)
{
    qint16 device = address;
    qint16 reg = nAddr;
    // The caller's byte goes in as the starting value of the in-out argument.
    qint16 value = yRetByte;
    const qint16 status = m_control.AdapterI2CByte(AdapterControl::I2CRead, device, reg, value);
    // The byte is taken whatever the status; a value above 255 keeps its low byte.
    yRetByte = quint8(value & 0xFF);
    return status;
}

qint32 frmUSB::I2CWriteByte(qint16 address, qint16 nAddr, qint16 nWriteData)
{
    qint16 device = address;
    qint16 reg = nAddr;
    return m_control.AdapterI2CByte(AdapterControl::I2CWrite, device, reg, nWriteData);
}

qint32 frmUSB::I2CReadBlock(qint16 address, quint8 yRegister, quint16 &word)
{
    qint16 reg = yRegister;
    qint16 count = 2;
    qint16 device = address;
    // The buffer starts as two zero bytes, and the word is decoded from it whatever the status.
    QByteArray buffer(2, '\0');
    const qint16 status = m_control.AdapterI2CReadBlock(reg, buffer, count, device);
    word = Word::fromBusBytes(buffer);
    return status;
}

qint32 frmUSB::I2CWriteBlock(qint16 address, quint8 yRegister, quint16 word)
{
    qint16 reg = yRegister;
    qint16 count = 2;
    qint16 device = address;
    // LSB first on the bus: the word 0x1234 goes out as 0x34, 0x12.
    QByteArray buffer = Word::busBytes(word);
    return m_control.AdapterI2CWriteBlock(reg, buffer, count, device);
}
