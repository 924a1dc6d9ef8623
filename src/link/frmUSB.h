#pragma once

#include "adapter/AdapterControl.h"

#include <QString>

// Hosts the adapter control and wraps its operations in typed methods: the
// adapter boundary, where a register word becomes the bytes or the signed
// 16-bit value that the control takes. Each method makes exactly one attempt
// at the device address it is given and reports the control's status
// unchanged; none of them shows a message.
class frmUSB
{
public:
    explicit frmUSB(AdapterControl &control);

    bool OpenFirstFreeDevice();
    // The free adapters, as the adapter control lists them.
    void listFree(qint32 &count, QString &names);
    // Opens the adapter listed under name (after an unplug, the same adapter again).
    bool OpenDevice(const QString &name);
    void CloseDevice();
    // The name of the adapter that is open, or empty.
    QString adapterName() const { return m_adapterName; }

    // The word is left alone when the read fails.
    qint32 ReadSMBusWord(qint16 address, quint8 ySubCommand, quint16 &word);
    qint32 WriteSMBusWord(qint16 address, quint8 ySubCommand, quint16 word);
    qint32 I2CReadByte(qint16 address, qint16 nAddr, quint8 &yRetByte);
    qint32 I2CWriteByte(qint16 address, qint16 nAddr, qint16 nWriteData);
    // Two-byte register transfers, the bytes LSB first on the bus. A read
    // hands back the word the adapter left in its buffer, whatever the status.
    qint32 I2CReadBlock(qint16 address, quint8 yRegister, quint16 &word);
    qint32 I2CWriteBlock(qint16 address, quint8 yRegister, quint16 word);

private:
    AdapterControl &m_control;
    QString m_adapterName;
};
