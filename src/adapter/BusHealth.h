#pragma once

#include <QString>
#include <QtGlobal>

// How the bus has fared since start: one transaction is one register access
// of the program, however many attempts it took; a retry is each attempt after
// the first; a failure is a transaction that failed in the end.
struct BusHealth
{
    quint64 transactions = 0;
    quint64 retries = 0;
    quint64 failures = 0;
    quint64 reconnects = 0;

    // "transactions=120 retries=3 failures=1 reconnects=0"
    QString text() const;
};
