// The cost of recording a sample: one second's batch of one board into a
// SQLite file and into a local PostgreSQL server, against appending the same
// sample's line to the log file; the spool of a day at 1 s sent to the
// server; and the bytes a sample takes in each store.
#include "../tests/store/PostgresServer.h"

#include "common/Miscellaneous.h"
#include "registers/LogLine.h"
#include "store/RunWriter.h"
#include "store/Store.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUuid>
#include <benchmark/benchmark.h>

namespace {
// Set by main before any benchmark runs; urlOf, BM_SendDaySpool and BM_BytesPerSample dereference
// it, so no benchmark may run while it is still null.
PostgresServer *server = nullptr;

// Builds sample number n at one a second: its time is the run's start plus n seconds and its
// elapsed time n*1000 ms, so number 3 gives start+3000 ms and 3000. The four register words are
// the same in every sample.
SampleRecord sampleOf(const QString &runId, qint64 number, const QDateTime &start)
{
    return {runId,
            number,
            start.addMSecs(number * 1000),
            number * 1000,
            {quint16(0xF902), quint16(2048), quint16(16800), quint16(4096)}};
}

std::unique_ptr<Store> openStore(const QString &text, RunRecord &run)
{
    QString error;
    auto store = Store::open(*StoreUrl::parse(text, error), error);
    run = {QUuid::createUuid().toString(QUuid::WithoutBraces),
           "10c4",
           "ea90",
           "0001A2B3",
           "1-2",
           "mz5101",
           "bench",
           "1.1.2",
           QDateTime::currentDateTimeUtc(),
           1000,
           "classic"};
    // Only a store that opened gets the run; storeOneSecond checks for null before using the
    // store.
    if (store)
        store->addRun(run);
    return store;
}

QString urlOf(bool postgresql, const QTemporaryDir &folder)
{
    // The SQLite file sits in the caller's temporary folder and goes away with it. PostgreSQL
    // always uses the one server that main started.
    return postgresql ? server->url() : QStringLiteral("sqlite:") + folder.filePath(QStringLiteral("runs.sqlite"));
}

// One board's flush at 1 s: a transaction of one sample.
void storeOneSecond(benchmark::State &state, bool postgresql)
{
    // Declared before the store, so the store is destroyed first and the folder with its SQLite
    // file is removed after it.
    QTemporaryDir folder;
    RunRecord run;
    auto store = openStore(urlOf(postgresql, folder), run);
    if (!store) {
        state.SkipWithError("the store cannot be opened");
        return;
    }
    // Numbers start at 1 and rise by one per iteration, so each batch holds a new sample of the
    // same run.
    qint64 number = 0;
    for (auto _ : state)
        store->addSamples({sampleOf(run.id, ++number, run.started)});
}

void BM_StoreSecondSqlite(benchmark::State &state)
{
    storeOneSecond(state, false);
}

void BM_StoreSecondPostgresql(benchmark::State &state)
{
    storeOneSecond(state, true);
}

// The same sample's line appended to the log file, as mz510x log does.
void BM_AppendLogLine(benchmark::State &state)
{
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("log.txt")));
    Miscellaneous::OpenToAppend(file);
    const QDateTime start = QDateTime::currentDateTime();
    qint64 number = 0;
    for (auto _ : state) {
        ++number;
        // Each iteration formats one classic-format line, numbered and spaced 1000 ms apart like
        // storeOneSecond's samples, and appends it to the file opened above.
        Miscellaneous::AppendWhole(file, LogLine::line(LogLine::Format::Classic, {number,
                                                                                  start.addSecs(number),
                                                                                  start.toMSecsSinceEpoch(),
                                                                                  number * 1000,
                                                                                  1000,
                                                                                  {quint16(0xF902), quint16(2048),
                                                                                   quint16(16800), quint16(4096)}}));
    }
}

// A day of samples at 1 s, spooled while the server was away, sent to it.
void BM_SendDaySpool(benchmark::State &state)
{
    constexpr qint64 Day = 86400;
    for (auto _ : state) {
        // Building the spool, a day of samples in SQLite, is kept out of the timing. Only the
        // RunWriter that finds the spool and sends it is timed.
        state.PauseTiming();
        QTemporaryDir folder;
        QString error;
        const StoreUrl url = *StoreUrl::parse(server->url(), error);
        // A spool that a killed run left: any name of this store's spools.
        const QString spoolPath = RunWriter(url, folder.path(), [](const QString &) {}).spoolPath();
        {
            RunRecord run;
            // The braces destroy this store before timing resumes, so the writer finds a closed,
            // complete spool file.
            auto spool = openStore(QStringLiteral("sqlite:") + spoolPath, run);
            QList<SampleRecord> samples;
            for (qint64 n = 1; n <= Day; ++n)
                samples.append(sampleOf(run.id, n, run.started));
            spool->addSamples(samples);
        }
        state.ResumeTiming();
        RunWriter writer(url, folder.path(), [](const QString &) {});
        // Counts as sent only if open succeeds and the spool file no longer exists afterwards.
        if (!writer.open(error) || QFileInfo::exists(spoolPath))
            state.SkipWithError("the spool was not sent");
    }
}

// Bytes a sample takes, its indexes included, after a day of one board.
void BM_BytesPerSample(benchmark::State &state)
{
    constexpr qint64 Day = 86400;
    // Arg 0 measures the SQLite file, arg 1 the server's samples table.
    const bool postgresql = state.range(0) == 1;
    for (auto _ : state) {
        QTemporaryDir folder;
        RunRecord run;
        auto store = openStore(urlOf(postgresql, folder), run);
        QSqlDatabase database;
        qint64 before = 0;
        QList<SampleRecord> samples;
        for (qint64 n = 1; n <= Day; ++n)
            samples.append(sampleOf(run.id, n, run.started));
        // For SQLite this is the file's size. For PostgreSQL, a separate connection named "size"
        // asks for the samples table's total size, indexes included. It returns 0 if the
        // connection or the query fails.
        const auto size = [&]() -> qint64 {
            if (!postgresql)
                return QFileInfo(folder.filePath(QStringLiteral("runs.sqlite"))).size();
            QSqlDatabase connection = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("size"));
            connection.setHostName(QStringLiteral("127.0.0.1"));
            connection.setPort(server->port());
            connection.setUserName(QStringLiteral("mz"));
            connection.setDatabaseName(QStringLiteral("postgres"));
            qint64 bytes = 0;
            if (connection.open()) {
                QSqlQuery query(connection);
                if (query.exec(QStringLiteral("SELECT pg_total_relation_size('samples')")) && query.next())
                    bytes = query.value(0).toLongLong();
            }
            connection.close();
            // The handle is emptied before removeDatabase, because Qt warns when a connection is
            // removed while a QSqlDatabase still refers to it.
            connection = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("size"));
            return bytes;
        };
        before = size();
        store->addSamples(samples);
        // The growth divided by 86400 samples: a growth of 8,640,000 bytes gives 100 bytes per
        // sample.
        state.counters["bytes_per_sample"] = double(size() - before) / double(Day);
    }
}
} // namespace

BENCHMARK(BM_AppendLogLine)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoreSecondSqlite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StoreSecondPostgresql)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SendDaySpool)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BytesPerSample)->Arg(0)->Arg(1)->ArgName("postgresql")->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // The server lives on main's stack for the whole run. If it fails to start, main prints its
    // error and exits with 1 before any benchmark runs.
    PostgresServer postgresql;
    if (!postgresql.error().isEmpty()) {
        qWarning("%s", qPrintable(postgresql.error()));
        return 1;
    }
    server = &postgresql;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
