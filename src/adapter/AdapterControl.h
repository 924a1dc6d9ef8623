#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// The adapter control: one virtual function per operation of the USB-to-SMBus/I2C
// adapter, in the argument order and with the by-reference outputs that the
// rest of the program relies on. Every result is a 16-bit status: 0 is success,
// any other value a failure (see AdapterStatus.h for the values our back-ends use).
class AdapterControl
{
public:
    virtual ~AdapterControl() = default;

    enum I2CByteOperation : qint32 { I2CWrite = 1, I2CRead = 2 };

    // Lists the adapters that are free. A count of at least 1 means one is free;
    // names then starts with its name, possibly followed by a comma and more.
    virtual void AdapterListFree(qint32 flags, qint32 &count, QString &names) = 0;
    virtual qint16 AdapterOpen(QString &name) = 0;
    virtual qint16 AdapterClose() = 0;

    // word is the register's 16 bits as a two's-complement value.
    virtual qint16 AdapterSmbReadWord(qint16 &command, qint16 &word, qint16 address) = 0;
    virtual qint16 AdapterSmbWriteWord(qint16 command, qint16 &word, qint16 address) = 0;
    // Status of the SMBus write just made.
    virtual qint16 AdapterWriteStatus() = 0;

    // One I2C byte: operation 1 writes data, 2 reads into data (0 to 255).
    virtual qint16 AdapterI2CByte(qint32 operation, qint16 &address, qint16 &reg, qint16 &data) = 0;
    // Two-byte register transfers; data holds the bytes in bus order.
    virtual qint16 AdapterI2CReadBlock(qint16 &reg, QByteArray &data, qint16 &count, qint16 &address) = 0;
    virtual qint16 AdapterI2CWriteBlock(qint16 &reg, QByteArray &data, qint16 &count, qint16 &address) = 0;
};
