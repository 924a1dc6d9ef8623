#include "store/Store.h"

#include "store/StoreSchema.h"

#include <QAtomicInt>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>

namespace {
// A time as both stores take it and sort it: ISO 8601, UTC, milliseconds.
QString timeText(const QDateTime &time)
{
    // The fixed-width text sorts as the times do, which runs relies on when it compares started
    // with a filter time.
    return time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
}

QDateTime timeOf(const QVariant &value)
{
    // A driver that returns a date-time is taken as it is; otherwise the column holds the text
    // that timeText wrote.
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime().toUTC();
    return QDateTime::fromString(value.toString(), Qt::ISODateWithMs).toUTC();
}

QVariant nullable(const QString &text)
{
    // An empty field is stored as NULL rather than as an empty string.
    return text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

QVariant word(const std::optional<quint16> &word)
{
    // A failed read becomes a NULL column.
    return word ? QVariant(int(*word)) : QVariant(QMetaType::fromType<int>());
}

QString connectionName()
{
    static QAtomicInt counter;
    // Each open connection needs a name of its own; the atomic counter gives mz_store_0,
    // mz_store_1 and so on, even when stores are opened on several threads.
    return QStringLiteral("mz_store_%1").arg(counter.fetchAndAddRelaxed(1));
}
} // namespace

Store::Store(const StoreUrl &url)
    : m_url(url)
    , m_connection(connectionName())
{
}

Store::~Store()
{
    m_database.close();
    // Every handle to the connection is dropped before removeDatabase, which Qt expects to be the
    // last user of it.
    m_database = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connection);
}

std::unique_ptr<Store> Store::open(const StoreUrl &url, QString &error)
{
    // Each early return below destroys the store, whose destructor removes the connection just
    // added.
    std::unique_ptr<Store> store(new Store(url));
    const bool postgresql = url.kind == StoreUrl::Kind::Postgresql;
    const QString driver = postgresql ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE");
    if (!QSqlDatabase::isDriverAvailable(driver)) {
        error = QStringLiteral("Qt's %1 driver is not installed (Debian: %2)")
                    .arg(driver, postgresql ? QStringLiteral("libqt6sql6-psql") : QStringLiteral("libqt6sql6-sqlite"));
        return nullptr;
    }
    QSqlDatabase &database = store->m_database;
    database = QSqlDatabase::addDatabase(driver, store->m_connection);
    if (postgresql) {
        database.setHostName(url.host);
        database.setPort(url.port);
        database.setUserName(url.user);
        database.setDatabaseName(url.database);
        // No password: the client takes it from ~/.pgpass or PGPASSFILE.
        // The server's notices would go to standard error as lines of their own.
        QString options = QStringLiteral("connect_timeout=5;options=-cclient_min_messages=error");
        if (!url.sslMode.isEmpty())
            options += QStringLiteral(";sslmode=") + url.sslMode;
        database.setConnectOptions(options);
    } else {
        database.setDatabaseName(url.path);
        // Several programs may log into one file: one waits while another writes.
        database.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
    }
    if (!database.open()) {
        error =
            QStringLiteral("cannot open the store %1: %2").arg(url.text(), database.lastError().text().simplified());
        return nullptr;
    }
    QSqlQuery setup(database);
    // The journal beside the file lets readers read while a log writes, and a
    // transaction waits for the disk only at a checkpoint: what the program
    // had committed survives its being killed.
    for (const char *pragma :
         {"PRAGMA foreign_keys = ON", "PRAGMA journal_mode = WAL", "PRAGMA synchronous = NORMAL"}) {
        if (!postgresql && !setup.exec(QLatin1String(pragma))) {
            error = QStringLiteral("cannot open the store %1: %2").arg(url.text(), setup.lastError().text());
            return nullptr;
        }
    }
    if (QString why; !StoreSchema::prepare(database, url.kind, why)) {
        error = QStringLiteral("cannot use the store %1: %2").arg(url.text(), why);
        return nullptr;
    }
    return store;
}

bool Store::failed(const QString &why)
{
    m_error = why.simplified();
    return false;
}

bool Store::addRun(const RunRecord &run)
{
    QSqlQuery query(m_database);
    // A run already present is skipped without error, so sending a spooled run again succeeds.
    query.prepare(QStringLiteral("INSERT INTO runs (id, usb_vendor, usb_product, usb_serial, port, part, host, "
                                 "program_version, started, period_ms, log_format) VALUES (?, ?, ?, ?, ?, ?, ?, ?, "
                                 "?, ?, ?) ON CONFLICT DO NOTHING"));
    for (const QVariant &value :
         {QVariant(run.id), nullable(run.usbVendor), nullable(run.usbProduct), nullable(run.usbSerial),
          QVariant(run.port), QVariant(run.part), QVariant(run.host), QVariant(run.programVersion),
          QVariant(timeText(run.started)), QVariant(run.periodMs), QVariant(run.logFormat)}) {
        query.addBindValue(value);
    }
    // failed records the reason and returns false, so the result is true only when exec succeeded.
    return query.exec() || failed(query.lastError().text());
}

bool Store::addSamples(const QList<SampleRecord> &samples)
{
    if (samples.isEmpty())
        return true;
    if (!m_database.transaction())
        return failed(m_database.lastError().text());
    // Many rows a statement to a server, one round trip for them; SQLite,
    // in the process, is quicker with one prepared row.
    const qsizetype rowsAStatement = m_url.kind == StoreUrl::Kind::Postgresql ? 200 : 1;
    QSqlQuery query(m_database);
    qsizetype prepared = 0;
    for (qsizetype first = 0; first < samples.size(); first += rowsAStatement) {
        const qsizetype rows = std::min(rowsAStatement, samples.size() - first);
        // The statement is prepared again only when its row count changes. Example with PostgreSQL
        // and 450 samples: statements of 200, 200 and 50 rows, with a fresh prepare only for the
        // last.
        if (rows != prepared) {
            // Eight placeholders per row, bound in the order of the column list.
            const QStringList values(rows, QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?)"));
            query.prepare(QStringLiteral("INSERT INTO samples (run_id, sample, time, elapsed_ms, charge_option, "
                                         "charge_current, charge_voltage, input_current) VALUES %1 ON CONFLICT DO "
                                         "NOTHING")
                              .arg(values.join(QStringLiteral(", "))));
            prepared = rows;
        }
        for (qsizetype row = first; row < first + rows; ++row) {
            const SampleRecord &sample = samples[row];
            query.addBindValue(sample.runId);
            query.addBindValue(sample.number);
            query.addBindValue(timeText(sample.time));
            query.addBindValue(sample.elapsedMs);
            for (const auto &registerWord : sample.words)
                query.addBindValue(word(registerWord));
        }
        if (!query.exec()) {
            const QString why = query.lastError().text();
            // One failed statement rolls back the whole batch, so a batch is stored entirely or
            // not at all.
            m_database.rollback();
            return failed(why);
        }
    }
    return m_database.commit() || failed(m_database.lastError().text());
}

std::optional<QList<RunRecord>> Store::runs(const RunFilter &filter)
{
    // WHERE 1 = 1 lets each filter be appended with AND; the subquery fills in the sample count.
    QString sql = QStringLiteral("SELECT id, usb_vendor, usb_product, usb_serial, port, part, host, program_version, "
                                 "started, period_ms, log_format, (SELECT count(*) FROM samples s WHERE s.run_id = "
                                 "r.id) FROM runs r WHERE 1 = 1");
    // A board matches by serial number or by port path.
    if (!filter.board.isEmpty())
        sql += QStringLiteral(" AND (usb_serial = ? OR port = ?)");
    if (filter.since.isValid())
        sql += QStringLiteral(" AND started >= ?");
    sql += QStringLiteral(" ORDER BY started, id");
    QSqlQuery query(m_database);
    query.prepare(sql);
    if (!filter.board.isEmpty()) {
        query.addBindValue(filter.board);
        query.addBindValue(filter.board);
    }
    if (filter.since.isValid())
        query.addBindValue(timeText(filter.since));
    if (!query.exec()) {
        failed(query.lastError().text());
        return std::nullopt;
    }
    QList<RunRecord> runs;
    while (query.next()) {
        // The values follow RunRecord's field order, with the sample count last.
        runs.append({query.value(0).toString(), query.value(1).toString(), query.value(2).toString(),
                     query.value(3).toString(), query.value(4).toString(), query.value(5).toString(),
                     query.value(6).toString(), query.value(7).toString(), timeOf(query.value(8)),
                     query.value(9).toLongLong(), query.value(10).toString(), query.value(11).toLongLong()});
    }
    return runs;
}

std::optional<QList<SampleRecord>> Store::samples(const QString &runId, qint64 after, int limit)
{
    QSqlQuery query(m_database);
    // The rows are read once, in order, so Qt need not keep earlier rows.
    query.setForwardOnly(true);
    // after is exclusive and rows come in sample order: after 0 with limit 5000 gives the first
    // 5000 samples.
    query.prepare(QStringLiteral("SELECT sample, time, elapsed_ms, charge_option, charge_current, charge_voltage, "
                                 "input_current FROM samples WHERE run_id = ? AND sample > ? ORDER BY sample LIMIT ?"));
    query.addBindValue(runId);
    query.addBindValue(after);
    query.addBindValue(limit);
    if (!query.exec()) {
        failed(query.lastError().text());
        return std::nullopt;
    }
    QList<SampleRecord> samples;
    while (query.next()) {
        SampleRecord sample{runId, query.value(0).toLongLong(), timeOf(query.value(1)), query.value(2).toLongLong()};
        for (int i = 0; i < 4; ++i) {
            // A NULL column leaves the word empty, as it was when the read failed.
            if (const QVariant value = query.value(3 + i); !value.isNull())
                sample.words[std::size_t(i)] = quint16(value.toUInt());
        }
        samples.append(sample);
    }
    return samples;
}

bool Store::removeSamples(const QString &runId, qint64 upTo)
{
    QSqlQuery query(m_database);
    query.prepare(QStringLiteral("DELETE FROM samples WHERE run_id = ? AND sample <= ?"));
    query.addBindValue(runId);
    query.addBindValue(upTo);
    if (!query.exec())
        return failed(query.lastError().text());
    // The run goes once its last sample is gone, so a fully sent spool lists no runs.
    query.prepare(
        QStringLiteral("DELETE FROM runs WHERE id = ? AND NOT EXISTS (SELECT 1 FROM samples WHERE run_id = ?)"));
    query.addBindValue(runId);
    query.addBindValue(runId);
    return query.exec() || failed(query.lastError().text());
}
