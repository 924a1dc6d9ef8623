/*
 * Stands in for an adapter when there is no back-end behind it. The list of free adapters comes
 * back empty, and every operation returns AdapterStatus::NotOpen without touching its arguments.
 */
#include "adapter/NoAdapter.h"

#include "adapter/AdapterStatus.h"

void NoAdapter::AdapterListFree(qint32, qint32 &count, QString &names)
{
    // Both outputs are reset, so a caller checking for at least one free adapter finds none
    // instead of stale values.
    count = 0;
    names.clear();
}

qint16 NoAdapter::AdapterOpen(QString &) { return AdapterStatus::NotOpen; }
qint16 NoAdapter::AdapterClose() { return AdapterStatus::NotOpen; }
qint16 NoAdapter::AdapterSmbReadWord(qint16 &, qint16 &, qint16) { return AdapterStatus::NotOpen; }
qint16 NoAdapter::AdapterSmbWriteWord(qint16, qint16 &, qint16) { return AdapterStatus::NotOpen; }
qint16 NoAdapter::AdapterWriteStatus() { return AdapterStatus::NotOpen; }
qint16 NoAdapter::AdapterI2CByte(qint32, qint16 &, qint16 &, qint16 &) { return AdapterStatus::NotOpen; }
qint16 NoAdapter::AdapterI2CReadBlock(qint16 &, QByteArray &, qint16 &, qint16 &) { return AdapterStatus::NotOpen; }
qint16 NoAdapter::AdapterI2CWriteBlock(qint16 &, QByteArray &, qint16 &, qint16 &) { return AdapterStatus::NotOpen; }
