/*
 * Each method passes its arguments, references included, straight to the inner control and returns
 * its result. Anything the inner control writes back reaches the caller unchanged.
 */
#include "adapter/ForwardingAdapter.h"

void ForwardingAdapter::AdapterListFree(qint32 flags, qint32 &count, QString &names)
{
    m_inner.AdapterListFree(flags, count, names);
}

qint16 ForwardingAdapter::AdapterOpen(QString &name)
{
    return m_inner.AdapterOpen(name);
}

qint16 ForwardingAdapter::AdapterClose()
{
    return m_inner.AdapterClose();
}

qint16 ForwardingAdapter::AdapterSmbReadWord(qint16 &command, qint16 &word, qint16 address)
{
    return m_inner.AdapterSmbReadWord(command, word, address);
}

qint16 ForwardingAdapter::AdapterSmbWriteWord(qint16 command, qint16 &word, qint16 address)
{
    return m_inner.AdapterSmbWriteWord(command, word, address);
}

// The write status is the inner control's own, since this layer makes no writes of its own.
qint16 ForwardingAdapter::AdapterWriteStatus()
{
    return m_inner.AdapterWriteStatus();
}

qint16 ForwardingAdapter::AdapterI2CByte(qint32 operation, qint16 &address, qint16 &reg, qint16 &data)
{
    return m_inner.AdapterI2CByte(operation, address, reg, data);
}

// reg, count and address are references, so any change the inner control makes to them is visible
// to the caller, as is the data it fills in.
qint16 ForwardingAdapter::AdapterI2CReadBlock(qint16 &reg, QByteArray &data, qint16 &count, qint16 &address)
{
    return m_inner.AdapterI2CReadBlock(reg, data, count, address);
}

qint16 ForwardingAdapter::AdapterI2CWriteBlock(qint16 &reg, QByteArray &data, qint16 &count, qint16 &address)
{
    return m_inner.AdapterI2CWriteBlock(reg, data, count, address);
}
