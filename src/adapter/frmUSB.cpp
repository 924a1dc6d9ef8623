/*
 * Wraps the adapter control in byte-oriented methods, taking the target address from the shared
 * bus state on every call. Open and close keep the stored adapter name in step with the control.
 * The SMBus and I2C methods pack or unpack 16-bit words and pass the control's status straight
 * back, where zero means success.
 */
#include "adapter/frmUSB.h"

frmUSB::frmUSB(AdapterControl &control, BusState &bus)
    : m_control(control)
    , m_bus(bus)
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
    if (count < 1)
        return false;
    // The list is comma-separated, and only its first name is opened.
    return OpenDevice(names.section(QLatin1Char(','), 0, 0));
}

bool frmUSB::OpenDevice(const QString &name)
{
    QString opened = name;
    // The name is passed by reference, so whatever the control leaves in it after opening is what
    // gets stored.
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

qint32 frmUSB::ReadSMBusWord(quint8 ySubCommand, quint8 &yMSData, quint8 &yLSData)
{
    qint16 command = ySubCommand;
    qint16 word = 0;
    // Going through quint8 keeps only the low byte of the target address, a value from 0 to 255.
    const qint16 status = m_control.AdapterSmbReadWord(command, word, qint16(quint8(m_bus.TargetAddress)));
    if (status == 0) {
        // Example: word 0x12AB gives an MS byte of 0x12 and an LS byte of 0xAB. On a non-zero
        // status both outputs are left unchanged.
        const auto value = quint16(word);
        yMSData = quint8(value >> 8);
        yLSData = quint8(value & 0xFF);
    }
    return status;
}

qint32 frmUSB::WriteSMBusWord(quint8 ySubCommand, quint8 yMSData, quint8 yLSData)
{
    // Example: MS 0x12 and LS 0xAB pack to 0x12AB. A word above 0x7FFF turns negative as qint16,
    // but its bits are kept.
    qint16 word = qint16(quint16((yMSData << 8) | yLSData));
    const qint16 status = m_control.AdapterSmbWriteWord(ySubCommand, word, m_bus.TargetAddress);
    if (status != 0)
        return status;
    // Once the control accepts the write, a status read follows, and its result becomes the
    // method's result.
    return m_control.AdapterWriteStatus();
}

qint32 frmUSB::I2CReadByte(qint16 nAddr, qint16 &nReadData, quint8 &yRetByte)
{
    qint16 address = m_bus.TargetAddress;
    qint16 reg = nAddr;
    const qint16 status = m_control.AdapterI2CByte(AdapterControl::I2CRead, address, reg, nReadData);
    // The byte is taken whatever the status; a value above 255 keeps its low byte.
    yRetByte = quint8(nReadData & 0xFF);
    return status;
}

qint32 frmUSB::I2CWriteByte(qint16 nAddr, qint16 nWriteData)
{
    qint16 address = m_bus.TargetAddress;
    qint16 reg = nAddr;
    return m_control.AdapterI2CByte(AdapterControl::I2CWrite, address, reg, nWriteData);
}

qint32 frmUSB::I2CReadBlock(quint8 yRegister, QByteArray &buffer)
{
    qint16 reg = yRegister;
    // Every block transfer is fixed at two bytes.
    qint16 count = 2;
    qint16 address = m_bus.TargetAddress;
    return m_control.AdapterI2CReadBlock(reg, buffer, count, address);
}

qint32 frmUSB::I2CWriteBlock(quint8 yRegister, const QByteArray &buffer)
{
    qint16 reg = yRegister;
    qint16 count = 2;
    qint16 address = m_bus.TargetAddress;
    // A copy is made because the control takes the data by non-const reference.
    QByteArray data = buffer;
    return m_control.AdapterI2CWriteBlock(reg, data, count, address);
}
