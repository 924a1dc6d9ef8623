/*
 * Formats the four counters as one line of key=value pairs.
 */
#include "adapter/BusHealth.h"

QString BusHealth::text() const
{
    return QStringLiteral("transactions=%1 retries=%2 failures=%3 reconnects=%4")
        .arg(transactions)
        .arg(retries)
        .arg(failures)
        .arg(reconnects);
}
