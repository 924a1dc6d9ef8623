#pragma once

#include "adapter/AdapterControl.h"
#include "adapter/BusState.h"

#include <QString>

// Hosts the adapter control and wraps its operations in typed methods. Each
// method makes exactly one attempt and reports the control's status unchanged;
// none of them shows a message.
class frmUSB
{
public:
    frmUSB(AdapterControl &control, BusState &bus);

    bool OpenFirstFreeDevice();
    // The free adapters, as the adapter control lists them.
    void listFree(qint32 &count, QString &names);
    // Opens the adapter listed under name (after an unplug, the same adapter again).
    bool OpenDevice(const QString &name);
    void CloseDevice();
    // The name of the adapter that OpenFirstFreeDevice opened, or empty.
    QString adapterName() const { return m_adapterName; }

    qint32 ReadSMBusWord(quint8 ySubCommand, quint8 &yMSData, quint8 &yLSData);
    qint32 WriteSMBusWord(quint8 ySubCommand, quint8 yMSData, quint8 yLSData);
    qint32 I2CReadByte(qint16 nAddr, qint16 &nReadData, quint8 &yRetByte);
    qint32 I2CWriteByte(qint16 nAddr, qint16 nWriteData);
    // Two-byte register transfers; the buffer holds the bytes in bus order.
    qint32 I2CReadBlock(quint8 yRegister, QByteArray &buffer);
    qint32 I2CWriteBlock(quint8 yRegister, const QByteArray &buffer);

private:
    AdapterControl &m_control;
    BusState &m_bus;
    QString m_adapterName;
};
