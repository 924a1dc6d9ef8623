/*
 * Makes the store's tables on an empty database, or checks the version of a store that has them.
 * prepare takes the presence of mz_schema as the sign that the store is made: it then reads the
 * highest version and refuses one newer than Version. Otherwise it runs every statement from
 * statements() and inserts the version row, all in one transaction that is rolled back at the
 * first failure, so a failed run leaves no half-made schema. statements() fills the server's types
 * for ids and times into one shared text.
 */
#include "store/StoreSchema.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace {
// One schema on both servers; only the types of ids and times differ.
QStringList statements(StoreUrl::Kind kind)
{
    // %ID% and %TIME% stand in each statement below; on PostgreSQL "started %TIME%" becomes
    // "started timestamptz", on SQLite "started text".
    const bool postgresql = kind == StoreUrl::Kind::Postgresql;
    const QString id = postgresql ? QStringLiteral("uuid") : QStringLiteral("text");
    const QString time = postgresql ? QStringLiteral("timestamptz") : QStringLiteral("text");
    const QStringList statements{
        QStringLiteral("CREATE TABLE mz_schema (version integer NOT NULL, applied %TIME% NOT NULL)"),
        QStringLiteral("CREATE TABLE runs (id %ID% PRIMARY KEY, usb_vendor text, usb_product text, usb_serial text, "
                       "port text NOT NULL, part text NOT NULL, host text NOT NULL, program_version text NOT NULL, "
                       "started %TIME% NOT NULL, period_ms bigint NOT NULL, log_format text NOT NULL)"),
        QStringLiteral(
            "CREATE TABLE samples (run_id %ID% NOT NULL REFERENCES runs (id), sample bigint NOT NULL, "
            "time %TIME% NOT NULL, elapsed_ms bigint NOT NULL, charge_option integer, charge_current integer, "
            "charge_voltage integer, input_current integer, PRIMARY KEY (run_id, sample))"),
        QStringLiteral("CREATE TABLE writes (run_id %ID% NOT NULL REFERENCES runs (id), time %TIME% NOT NULL, "
                       "register integer NOT NULL, word integer NOT NULL, source text NOT NULL "
                       "CHECK (source IN ('write', 'refresh', 'input file', 'restore')))"),
        QStringLiteral("CREATE TABLE events (run_id %ID% NOT NULL REFERENCES runs (id), time %TIME% NOT NULL, "
                       "kind text NOT NULL CHECK (kind IN ('unplug', 'replug', 'lines lost', 'paused')), detail text)"),
        // One run in time order; one board over all its runs.
        QStringLiteral("CREATE INDEX samples_by_time ON samples (run_id, time)"),
        QStringLiteral("CREATE INDEX runs_by_board ON runs (usb_serial, port, started)"),
        QStringLiteral("CREATE INDEX writes_by_run ON writes (run_id, time)"),
        QStringLiteral("CREATE INDEX events_by_run ON events (run_id, time)"),
    };
    // statement is const, and QString::replace changes its string in place, so each one is copied
    // before both markers are replaced.
    QStringList made;
    for (const QString &statement : statements)
        made << QString(statement).replace(QLatin1String("%TIME%"), time).replace(QLatin1String("%ID%"), id);
    return made;
}

// Sets error from the query's last error and returns false, so a caller can fail in one line.
bool failed(const QSqlQuery &query, QString &error)
{
    error = query.lastError().text();
    return false;
}
} // namespace

bool StoreSchema::prepare(QSqlDatabase &database, StoreUrl::Kind kind, QString &error)
{
    QSqlQuery query(database);
    // An existing mz_schema table alone decides that the tables are made; the other tables are not
    // looked for.
    if (database.tables().contains(QStringLiteral("mz_schema"))) {
        // One row is written per applied version, so max() gives the latest; on an empty table
        // max() is NULL, which toInt() reads as 0.
        if (!query.exec(QStringLiteral("SELECT max(version) FROM mz_schema")) || !query.next())
            return failed(query, error);
        const int version = query.value(0).toInt();
        // Refused before anything is written, so the newer store is not touched.
        if (version > Version) {
            error = QStringLiteral("the store holds schema version %1, newer than the %2 this program knows; it is "
                                   "left as it is: use a newer mz510x")
                        .arg(version)
                        .arg(Version);
            return false;
        }
        // A store of this version or an older one is used as it is.
        return true;
    }
    // Every CREATE and the version row go in one transaction: either all the tables exist
    // afterwards, or none.
    if (!database.transaction()) {
        error = database.lastError().text();
        return false;
    }
    for (const QString &statement : statements(kind)) {
        if (!query.exec(statement)) {
            // Rolled back before the error is read, undoing the tables made so far.
            database.rollback();
            return failed(query, error);
        }
    }
    // Bound values, as everywhere in the store; the time is ISO text in UTC with milliseconds, the
    // same text on both servers.
    query.prepare(QStringLiteral("INSERT INTO mz_schema (version, applied) VALUES (?, ?)"));
    query.addBindValue(Version);
    query.addBindValue(QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
    if (!query.exec()) {
        database.rollback();
        return failed(query, error);
    }
    // Only a commit that succeeds makes the tables and the version row stay.
    if (!database.commit()) {
        error = database.lastError().text();
        return false;
    }
    return true;
}
