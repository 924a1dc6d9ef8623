#pragma once

#include "adapter/AdapterControl.h"
#include "adapter/BusRecord.h"

#include <functional>

// Wraps an adapter control and hands a BusRecord of every operation to a sink,
// after the operation has run. The simulated board's journal and the bus trace
// both sit on this.
class BusRecorder : public AdapterControl
{
public:
    using Sink = std::function<void(const BusRecord &)>;

    BusRecorder(AdapterControl &inner, Sink sink);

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
    qint16 emitRecord(BusRecord record, qint16 status);

    AdapterControl &m_inner;
    Sink m_sink;
};
