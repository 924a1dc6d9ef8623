#pragma once

#include "adapter/AdapterControl.h"

// Stands in when no adapter back-end is available: lists no free adapter and
// fails every transaction.
class NoAdapter : public AdapterControl
{
public:
    void AdapterListFree(qint32 flags, qint32 &count, QString &names) override;
    qint16 AdapterOpen(QString &name) override;
    qint16 AdapterClose() override;
    qint16 AdapterSmbReadWord(qint16 &command, qint16 &word, qint16 address) override;
    qint16 AdapterSmbWriteWord(qint16 command, qint16 &word, qint16 address) override;
    qint16 AdapterWriteStatus() override;
    qint16 AdapterI2CByte(qint32 operation, qint16 &address, qint16 &reg, qint16 &data) override;
    qint16 AdapterI2CReadBlock(qint16 &reg, QByteArray &data, qint16 &count, qint16 &address) override;
    qint16 AdapterI2CWriteBlock(qint16 &reg, QByteArray &data, qint16 &count, qint16 &address) override;
};
