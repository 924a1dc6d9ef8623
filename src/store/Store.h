#pragma once

#include "store/Records.h"
#include "store/StoreUrl.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <memory>

// The record of runs, in SQLite or PostgreSQL alike: opened from its URL,
// with its schema made or checked. Every value is bound to its query, none is
// written into the SQL. A method that fails returns false (or nothing) and
// leaves the reason in error().
class Store
{
public:
    ~Store();
    Store(const Store &) = delete;
    Store &operator=(const Store &) = delete;

    // The store, connected and with its schema; nothing with the reason in error.
    static std::unique_ptr<Store> open(const StoreUrl &url, QString &error);

    const StoreUrl &url() const { return m_url; }
    QString error() const { return m_error; }

    // A run that is there already is left as it is.
    bool addRun(const RunRecord &run);
    // In one transaction; a sample that is there already (same run and
    // number) is left as it is, so sending a sample again is harmless.
    bool addSamples(const QList<SampleRecord> &samples);

    struct RunFilter
    {
        QString board;   // the USB serial number, or the port ("sim"); empty: every board
        QDateTime since; // invalid: from the first
    };
    // In the order they started, each with its number of samples.
    std::optional<QList<RunRecord>> runs(const RunFilter &filter = {});
    // Up to limit samples of a run after the one numbered after, in order.
    std::optional<QList<SampleRecord>> samples(const QString &runId, qint64 after, int limit);
    // Removes a run's samples up to the one numbered upTo, and the run when
    // none is left.
    bool removeSamples(const QString &runId, qint64 upTo);

private:
    explicit Store(const StoreUrl &url);
    bool failed(const QString &why);

    StoreUrl m_url;
    QString m_connection;
    QSqlDatabase m_database;
    QString m_error;
};
