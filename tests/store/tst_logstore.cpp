// mz510x log --store and mz510x runs, run as the shell runs them on the
// simulated board, into a SQLite file and into a PostgreSQL server that is
// killed during the run.
#include "PostgresServer.h"

#include "store/Store.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {
struct Run
{
    int exitCode = -1;
    QByteArray out;
    QString err;
};

QProcess *start(const QTemporaryDir &dir, const QStringList &arguments, QObject *parent)
{
    auto *process = new QProcess(parent);
    process->setWorkingDirectory(dir.path());
    // The spool lies beside the settings, in the run's folder.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", dir.filePath("config"));
    process->setProcessEnvironment(environment);
    process->start(QStringLiteral(MZ510X_PROGRAM), arguments);
    return process;
}

Run finish(QProcess *process)
{
    Run result;
    if (!process->waitForFinished(60000)) {
        process->kill();
        return result;
    }
    result.exitCode = process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
    result.out = process->readAllStandardOutput();
    result.err = QString::fromUtf8(process->readAllStandardError());
    return result;
}

Run run(const QTemporaryDir &dir, const QStringList &arguments)
{
    QObject owner;
    return finish(start(dir, arguments, &owner));
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
} // namespace

class tst_LogStore : public QObject
{
    Q_OBJECT

private slots:
    void anExportIsTheLogFile_data();
    void anExportIsTheLogFile();
    void aKilledLogLosesAtMostTheLastSecond();
    void everySampleArrivesOnceThoughTheServerWasKilled();
};

void tst_LogStore::anExportIsTheLogFile_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("period");
    QTest::newRow("classic, below a second") << "classic"
                                             << "50ms";
    QTest::newRow("classic, whole seconds") << "classic"
                                            << "1";
    QTest::newRow("csv") << "csv"
                         << "50ms";
    QTest::newRow("jsonl") << "jsonl"
                           << "50ms";
}

// The log's file and the export of the run it stored are the same bytes,
// a register that could not be read included; the run list names the run.
void tst_LogStore::anExportIsTheLogFile()
{
    QFETCH(QString, format);
    QFETCH(QString, period);
    QTemporaryDir dir;
    const QString store = "sqlite:" + dir.filePath("runs.sqlite");
    const QString log = dir.filePath("log.txt");
    // The board goes after 10 reads: the third sample is N/A from its third register.
    const Run logged = run(dir, {"log", "--adapter", "sim,unplug-after=10", "--period", period, "--count", "3",
                                 "--format", format, "--output", log, "--store", store});
    QCOMPARE(logged.exitCode, 1);
    QVERIFY2(!logged.err.contains("store"), qPrintable(logged.err));
    const Run listed = run(dir, {"runs", "list", "--store", store, "--board", "sim"});
    QCOMPARE(listed.exitCode, 0);
    const QList<QByteArray> lines = listed.out.split('\n');
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines[0], "run\tstarted\tboard\tpart\thost\tperiod_ms\tsamples");
    const QList<QByteArray> fields = lines[1].split('\t');
    QCOMPARE(fields.size(), 7);
    QCOMPARE(fields.mid(2, 2), (QList<QByteArray>{"sim", "mz5101"}));
    QCOMPARE(fields[6], "3");
    const Run exported = run(dir, {"runs", "export", fields[0].left(8), "--store", store, "--format", format});
    QCOMPARE(exported.exitCode, 0);
    QVERIFY(exported.out.contains("N/A") || format != "classic");
    QCOMPARE(exported.out, contents(log));
    QCOMPARE(run(dir, {"runs", "list", "--store", store, "--board", "0001A2B3"}).out.count('\n'), 1);
}

// Samples go into the store a second's batch at a time: a kill -9 of the
// program loses no more than the last second's.
void tst_LogStore::aKilledLogLosesAtMostTheLastSecond()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("runs.sqlite");
    QProcess *log = start(dir,
                          {"log", "--adapter", "sim", "--period", "50ms", "--output", dir.filePath("log.txt"),
                           "--store", "sqlite:" + path},
                          this);
    QTest::qWait(3500);
    log->kill();
    QVERIFY(log->waitForFinished());
    const qint64 logged = contents(dir.filePath("log.txt")).count('\n') - 1;
    QString error;
    const auto store = Store::open(*StoreUrl::parse("sqlite:" + path, error), error);
    QVERIFY2(store, qPrintable(error));
    const auto runs = store->runs();
    QVERIFY(runs && runs->size() == 1);
    QVERIFY2(logged > 40 && runs->first().samples >= logged - 25, // 20 a second, and the timers' slack
             qPrintable(QString("%1 logged, %2 stored").arg(logged).arg(runs->first().samples)));
}

// The server is killed while the log runs and started again: the samples
// wait in the spool, and in the end every one is in the store once.
void tst_LogStore::everySampleArrivesOnceThoughTheServerWasKilled()
{
    PostgresServer server;
    QVERIFY2(server.error().isEmpty(), qPrintable(server.error()));
    QTemporaryDir dir;
    QProcess *log = start(dir,
                          {"log", "--adapter", "sim", "--period", "50ms", "--count", "160", "--output",
                           dir.filePath("log.txt"), "--store", server.url()},
                          this);
    QTest::qWait(2500);
    server.kill();
    QTest::qWait(2000);
    QVERIFY2(server.start(), qPrintable(server.error()));
    const Run logged = finish(log);
    QCOMPARE(logged.exitCode, 0);
    QVERIFY2(logged.err.contains(QRegularExpression("^mz510x: the store postgresql://mz@127.0.0.1:\\d+/postgres "
                                                    "failed \\(.*\\): samples go into the spool .*/config/mz510x/")),
             qPrintable(logged.err));
    QVERIFY2(logged.err.contains(
                 QRegularExpression("\nmz510x: the store .* is back: the \\d+ spooled samples were sent\n$")),
             qPrintable(logged.err));
    QString error;
    const auto store = Store::open(*StoreUrl::parse(server.url(), error), error);
    QVERIFY2(store, qPrintable(error));
    const auto runs = store->runs();
    QVERIFY(runs && runs->size() == 1);
    QCOMPARE(runs->first().samples, 160);
    const auto samples = store->samples(runs->first().id, 0, 1000);
    QCOMPARE(samples->last().number, 160);
    QVERIFY(QDir(dir.filePath("config/mz510x")).isEmpty());
}

QTEST_GUILESS_MAIN(tst_LogStore)
#include "tst_logstore.moc"
