/*
 * Passes every adapter call straight to the wrapped control and, once the call has returned, hands
 * the sink one record of it. The sink is called synchronously, before the status goes back to the
 * caller. Each record is built from the arguments as the caller gave them. Reads add the data they
 * brought only when they succeed, so a failed read is recorded with no data.
 */
#include "adapter/BusRecorder.h"

#include "chip/Word.h"

#include <utility>

BusRecorder::BusRecorder(AdapterControl &inner, Sink sink)
    : m_inner(inner)
    , m_sink(std::move(sink))
{
}

// The status is set before the sink sees the record, then passed through unchanged so that each
// wrapper can end in a single return.
qint16 BusRecorder::emitRecord(BusRecord record, qint16 status)
{
    record.status = status;
    m_sink(record);
    return status;
}

void BusRecorder::AdapterListFree(qint32 flags, qint32 &count, QString &names)
{
    m_inner.AdapterListFree(flags, count, names);
    BusRecord record = BusRecord::of(BusOperation::List);
    // Listing has no status, so its trace line shows none. Names are recorded only when at least
    // one adapter was counted free.
    record.names = count > 0 ? names : QString();
    m_sink(record);
}

qint16 BusRecorder::AdapterOpen(QString &name)
{
    BusRecord record = BusRecord::of(BusOperation::Open);
    record.names = name;
    return emitRecord(record, m_inner.AdapterOpen(name));
}

qint16 BusRecorder::AdapterClose()
{
    return emitRecord(BusRecord::of(BusOperation::Close), m_inner.AdapterClose());
}

qint16 BusRecorder::AdapterSmbReadWord(qint16 &command, qint16 &word, qint16 address)
{
    // The register is the low byte of command as given before the call, so a command of -1 shows
    // as reg 0xFF.
    BusRecord record = BusRecord::of(BusOperation::SmbReadWord, address, quint8(command));
    const qint16 status = m_inner.AdapterSmbReadWord(command, word, address);
    if (status == 0)
        record.data = Word::busBytes(quint16(word));
    return emitRecord(record, status);
}

qint16 BusRecorder::AdapterSmbWriteWord(qint16 command, qint16 &word, qint16 address)
{
    // The bytes of a write are taken from word before the inner call, so the record shows what was
    // sent even when the write fails.
    BusRecord record =
        BusRecord::of(BusOperation::SmbWriteWord, address, quint8(command), Word::busBytes(quint16(word)));
    return emitRecord(record, m_inner.AdapterSmbWriteWord(command, word, address));
}

qint16 BusRecorder::AdapterWriteStatus()
{
    return emitRecord(BusRecord::of(BusOperation::WriteStatus), m_inner.AdapterWriteStatus());
}

qint16 BusRecorder::AdapterI2CByte(qint32 operation, qint16 &address, qint16 &reg, qint16 &data)
{
    const bool read = operation == I2CRead;
    BusRecord record =
        BusRecord::of(read ? BusOperation::I2CReadByte : BusOperation::I2CWriteByte, address, quint8(reg));
    const qint16 status = m_inner.AdapterI2CByte(operation, address, reg, data);
    // A written byte is recorded whatever the status. A read byte is recorded only on success, as
    // with SMBus reads.
    if (!read || status == 0)
        record.data = QByteArray(1, char(data));
    return emitRecord(record, status);
}

qint16 BusRecorder::AdapterI2CReadBlock(qint16 &reg, QByteArray &data, qint16 &count, qint16 &address)
{
    BusRecord record = BusRecord::of(BusOperation::I2CReadBlock, address, quint8(reg));
    const qint16 status = m_inner.AdapterI2CReadBlock(reg, data, count, address);
    if (status == 0)
        record.data = data;
    return emitRecord(record, status);
}

qint16 BusRecorder::AdapterI2CWriteBlock(qint16 &reg, QByteArray &data, qint16 &count, qint16 &address)
{
    // Like a word write, the block is captured before the call and kept even when the write fails.
    BusRecord record = BusRecord::of(BusOperation::I2CWriteBlock, address, quint8(reg), data);
    return emitRecord(record, m_inner.AdapterI2CWriteBlock(reg, data, count, address));
}
