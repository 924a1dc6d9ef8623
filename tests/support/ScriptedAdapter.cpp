/*
 * Logs each adapter call with its operation name, register, address, value and data, and answers
 * with statuses taken from queues. The reads fill their outputs from preset fields.
 */
#include "support/ScriptedAdapter.h"

int ScriptedAdapter::count(const QString &operation) const
{
    return int(
        std::count_if(calls.begin(), calls.end(), [&](const Call &call) { return call.operation == operation; }));
}

qint16 ScriptedAdapter::next(QList<qint16> &queue)
{
    // An empty queue answers 0, which the reads treat as success.
    return queue.isEmpty() ? qint16(0) : queue.takeFirst();
}

void ScriptedAdapter::AdapterListFree(qint32 flags, qint32 &count, QString &names)
{
    // The list call logs its flags in the value slot, with no register or address.
    calls.append({QStringLiteral("list"), -1, -1, flags, {}});
    count = freeCount;
    names = freeNames;
}

qint16 ScriptedAdapter::AdapterOpen(QString &name)
{
    // Open takes a status from the same queue as the bus calls, so a script must count it first.
    calls.append({QStringLiteral("open"), -1, -1, 0, name.toUtf8()});
    return next(statuses);
}

qint16 ScriptedAdapter::AdapterClose()
{
    calls.append({QStringLiteral("close")});
    return 0;
}

qint16 ScriptedAdapter::AdapterSmbReadWord(qint16 &command, qint16 &word, qint16 address)
{
    calls.append({QStringLiteral("smbRead"), command, address, word, {}});
    const qint16 status = next(statuses);
    // The word is filled only on status 0; a failing read leaves the caller's word unchanged.
    if (status == 0)
        word = wordToRead;
    return status;
}

qint16 ScriptedAdapter::AdapterSmbWriteWord(qint16 command, qint16 &word, qint16 address)
{
    calls.append({QStringLiteral("smbWrite"), command, address, word, {}});
    return next(statuses);
}

qint16 ScriptedAdapter::AdapterWriteStatus()
{
    calls.append({QStringLiteral("writeStatus")});
    // writeStatus has its own queue, so it never shifts the statuses of the bus calls.
    return next(writeStatuses);
}

qint16 ScriptedAdapter::AdapterI2CByte(qint32 operation, qint16 &address, qint16 &reg, qint16 &data)
{
    calls.append({operation == I2CRead ? QStringLiteral("i2cReadByte") : QStringLiteral("i2cWriteByte"),
                  reg,
                  address,
                  data,
                  {}});
    // Unlike the other reads, a byte read fills data before the status is taken, even when that
    // status is a failure.
    if (operation == I2CRead)
        data = byteToRead;
    return next(statuses);
}

qint16 ScriptedAdapter::AdapterI2CReadBlock(qint16 &reg, QByteArray &data, qint16 &count, qint16 &address)
{
    calls.append({QStringLiteral("i2cReadBlock"), reg, address, count, data});
    const qint16 status = next(statuses);
    if (status == 0)
        data = blockToRead;
    return status;
}

qint16 ScriptedAdapter::AdapterI2CWriteBlock(qint16 &reg, QByteArray &data, qint16 &count, qint16 &address)
{
    calls.append({QStringLiteral("i2cWriteBlock"), reg, address, count, data});
    return next(statuses);
}
