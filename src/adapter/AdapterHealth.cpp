/*
 * Watches the status of every transfer passed on to the wrapped adapter and turns it into one lost
 * signal per outage and one recovered signal when a transfer succeeds again. Each override
 * forwards its arguments unchanged and returns the inner status as is. Listing, opening and
 * closing are not overridden here, so they never reach see.
 */
#include "adapter/AdapterHealth.h"

#include "adapter/AdapterStatus.h"

AdapterHealth::AdapterHealth(AdapterControl &inner)
    : ForwardingAdapter(inner)
{
}

qint16 AdapterHealth::see(qint16 status)
{
    // Only these two statuses count as the adapter going away; a no-acknowledge or timeout from
    // the chip leaves the lost state as it was.
    const bool gone = status == AdapterStatus::Unplugged || status == AdapterStatus::NotOpen;
    if (gone && !m_lost) {
        m_lost = true;
        emit lost(QStringLiteral("The adapter does not answer (%1): nothing reaches the chip until it does.")
                      .arg(AdapterStatus::describe(status)));
    } else if (status == AdapterStatus::Ok && m_lost) {
        m_lost = false;
        emit recovered(QStringLiteral("The adapter answers again."));
    }
    return status;
}

qint16 AdapterHealth::AdapterSmbReadWord(qint16 &command, qint16 &word, qint16 address)
{
    return see(inner().AdapterSmbReadWord(command, word, address));
}

qint16 AdapterHealth::AdapterSmbWriteWord(qint16 command, qint16 &word, qint16 address)
{
    return see(inner().AdapterSmbWriteWord(command, word, address));
}

qint16 AdapterHealth::AdapterWriteStatus()
{
    return see(inner().AdapterWriteStatus());
}

qint16 AdapterHealth::AdapterI2CByte(qint32 operation, qint16 &address, qint16 &reg, qint16 &data)
{
    return see(inner().AdapterI2CByte(operation, address, reg, data));
}

qint16 AdapterHealth::AdapterI2CReadBlock(qint16 &reg, QByteArray &data, qint16 &count, qint16 &address)
{
    return see(inner().AdapterI2CReadBlock(reg, data, count, address));
}

qint16 AdapterHealth::AdapterI2CWriteBlock(qint16 &reg, QByteArray &data, qint16 &count, qint16 &address)
{
    return see(inner().AdapterI2CWriteBlock(reg, data, count, address));
}
