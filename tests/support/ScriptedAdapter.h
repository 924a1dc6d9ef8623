#pragma once

#include "adapter/AdapterControl.h"

#include <QList>
#include <QStringList>
#include <algorithm>

// An adapter control that answers from a script and remembers the arguments of
// every call, for checking the exact call shapes of the adapter link.
class ScriptedAdapter : public AdapterControl
{
public:
    struct Call
    {
        QString operation;
        int reg = -1;
        int address = -1;
        qint32 value = 0; // the word or byte handed to the control
        QByteArray bytes;
    };

    // Statuses handed out in order, then 0.
    QList<qint16> statuses;
    // Statuses of the write status reads, in order, then 0.
    QList<qint16> writeStatuses;
    qint32 freeCount = 1;
    QString freeNames = QStringLiteral("first adapter");
    qint16 wordToRead = 0;  // what an SMBus read returns
    qint16 byteToRead = 0;  // what an I2C byte read leaves in data
    QByteArray blockToRead; // what a block read leaves in data on success
    QList<Call> calls;

    int count(const QString &operation) const;

    void AdapterListFree(qint32 flags, qint32 &count, QString &names) override;
    qint16 AdapterOpen(QString &name) override;
    qint16 AdapterClose() override;
    qint16 AdapterSmbReadWord(qint16 &command, qint16 &word, qint16 address) override;
    qint16 AdapterSmbWriteWord(qint16 command, qint16 &word, qint16 address) override;
    qint16 AdapterWriteStatus() override;
    qint16 AdapterI2CByte(qint32 operation, qint16 &address, qint16 &reg, qint16 &data) override;
    qint16 AdapterI2CReadBlock(qint16 &reg, QByteArray &data, qint16 &count, qint16 &address) override;
    qint16 AdapterI2CWriteBlock(qint16 &reg, QByteArray &data, qint16 &count, qint16 &address) override;

private:
    qint16 next(QList<qint16> &queue);
};
