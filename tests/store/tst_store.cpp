// The store of runs on real servers: a SQLite file in a temporary folder and
// a PostgreSQL 15 that the test starts, kills and starts again.
#include "PostgresServer.h"

#include "store/RunWriter.h"
#include "store/Store.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

namespace {
RunRecord runRecord(const QString &id, const QString &serial, const QDateTime &started)
{
    return {id,
            QStringLiteral("10c4"),
            QStringLiteral("ea90"),
            serial,
            QStringLiteral("1-2"),
            QStringLiteral("mz5101"),
            QStringLiteral("bench-3"),
            QStringLiteral("1.1.2"),
            started,
            1000,
            QStringLiteral("classic")};
}

SampleRecord sampleRecord(const QString &runId, qint64 number)
{
    const QDateTime start = QDateTime::fromString(QStringLiteral("2026-12-13T08:00:00.000Z"), Qt::ISODateWithMs);
    SampleRecord sample{runId, number, start.addMSecs(number * 1000 + 7), number * 1000};
    sample.words = {quint16(0xF902), quint16(2048), std::nullopt, quint16(number)};
    return sample;
}

QList<SampleRecord> sampleRange(const QString &runId, qint64 first, qint64 last)
{
    QList<SampleRecord> samples;
    for (qint64 n = first; n <= last; ++n)
        samples.append(sampleRecord(runId, n));
    return samples;
}

// The numbers of a run's samples in the store, in order.
QList<qint64> numbersIn(Store &store, const QString &runId)
{
    QList<qint64> numbers;
    const auto samples = store.samples(runId, 0, 1000000);
    if (samples) {
        for (const SampleRecord &sample : *samples)
            numbers << sample.number;
    }
    return numbers;
}

QList<qint64> range(qint64 first, qint64 last)
{
    QList<qint64> numbers;
    for (qint64 n = first; n <= last; ++n)
        numbers << n;
    return numbers;
}
} // namespace

class tst_Store : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void urls_data();
    void urls();
    void samplesAreKeptOnceInOrder_data();
    void samplesAreKeptOnceInOrder();
    void aNewerSchemaIsRefusedAndLeftAlone();
    void aServerKilledDuringARunLosesNoSample();
    void aLeftoverSpoolIsSentAtTheNextStart();

private:
    std::unique_ptr<Store> openStore(const QString &url);

    std::unique_ptr<PostgresServer> m_server;
    QTemporaryDir m_dir;
};

void tst_Store::initTestCase()
{
    m_server = std::make_unique<PostgresServer>();
    QVERIFY2(m_server->error().isEmpty(), qPrintable(m_server->error()));
    QVERIFY(m_dir.isValid());
}

std::unique_ptr<Store> tst_Store::openStore(const QString &text)
{
    QString error;
    const auto url = StoreUrl::parse(text, error);
    if (!url)
        return nullptr;
    auto store = Store::open(*url, error);
    if (!store)
        qWarning("%s", qPrintable(error));
    return store;
}

void tst_Store::urls_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("shown"); // empty: refused
    QTest::addColumn<QString>("error"); // a pattern of the reason

    QTest::newRow("sqlite, relative") << "sqlite:runs.sqlite"
                                      << "sqlite:" + QDir::current().filePath("runs.sqlite") << "";
    QTest::newRow("sqlite without a file") << "sqlite:"
                                           << ""
                                           << "names no file";
    QTest::newRow("postgresql, default port") << "postgresql://station@lab-db/evsw"
                                              << "postgresql://station@lab-db/evsw"
                                              << "";
    QTest::newRow("postgresql, port and TLS") << "postgres://station@lab-db:6543/evsw?sslmode=verify-full"
                                              << "postgresql://station@lab-db:6543/evsw?sslmode=verify-full"
                                              << "";
    QTest::newRow("a password") << "postgresql://station:s3cret@lab-db/evsw"
                                << ""
                                << "holds a password.*~/.pgpass \\(or the file PGPASSFILE names\\)";
    QTest::newRow("an empty password") << "postgresql://station:@lab-db/evsw"
                                       << ""
                                       << "holds a password";
    QTest::newRow("no user") << "postgresql://lab-db/evsw"
                             << ""
                             << "needs a user and a host";
    QTest::newRow("no database") << "postgresql://station@lab-db/"
                                 << ""
                                 << "names no database";
    QTest::newRow("another parameter") << "postgresql://station@lab-db/evsw?password=x"
                                       << ""
                                       << "sslmode alone";
    QTest::newRow("a wrong sslmode") << "postgresql://station@lab-db/evsw?sslmode=on"
                                     << ""
                                     << "sslmode takes disable";
    QTest::newRow("another database") << "mysql://station:s3cret@lab-db/evsw"
                                      << ""
                                      << "not a URL that is known";
}

void tst_Store::urls()
{
    QFETCH(QString, url);
    QFETCH(QString, shown);
    QFETCH(QString, error);
    QString why;
    const auto parsed = StoreUrl::parse(url, why);
    QCOMPARE(parsed ? parsed->text() : QString(), shown);
    QVERIFY2(QRegularExpression(error).match(why).hasMatch(), qPrintable(why));
    QVERIFY(!why.contains("s3cret"));
}

void tst_Store::samplesAreKeptOnceInOrder_data()
{
    QTest::addColumn<QString>("url");
    QTest::newRow("sqlite") << "sqlite:" + m_dir.filePath("kept.sqlite");
    QTest::newRow("postgresql") << m_server->url();
}

// A run and a sample recorded twice (a resend) are kept once; the time keeps
// its milliseconds and a failed read stays empty; the run list filters by
// board and start.
void tst_Store::samplesAreKeptOnceInOrder()
{
    QFETCH(QString, url);
    const QDateTime start = QDateTime::fromString("2026-12-13T08:00:00.007Z", Qt::ISODateWithMs);
    const QString first = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString second = QUuid::createUuid().toString(QUuid::WithoutBraces);
    {
        auto store = openStore(url);
        QVERIFY(store);
        QVERIFY2(store->addRun(runRecord(first, "0001A2B3", start)), qPrintable(store->error()));
        QVERIFY(store->addRun(runRecord(first, "0001A2B3", start)));
        QVERIFY(store->addRun(runRecord(second, "0009ZZZZ", start.addDays(1))));
        QVERIFY2(store->addSamples(sampleRange(first, 1, 3)), qPrintable(store->error()));
        QVERIFY(store->addSamples(sampleRange(first, 2, 5)));
    }
    auto store = openStore(url); // the schema found, not made again
    QVERIFY(store);
    const auto samples = store->samples(first, 1, 10);
    QVERIFY(samples);
    QCOMPARE(numbersIn(*store, first), range(1, 5));
    const SampleRecord &sample = samples->first();
    QCOMPARE(sample.number, 2);
    QCOMPARE(sample.time, start.addMSecs(2000));
    QCOMPARE(sample.elapsedMs, 2000);
    QCOMPARE(sample.words[0], std::optional<quint16>(0xF902));
    QCOMPARE(sample.words[2], std::nullopt);

    const auto all = store->runs();
    QVERIFY(all);
    QCOMPARE(all->size(), 2);
    QCOMPARE(all->first().id, first);
    QCOMPARE(all->first().samples, 5);
    QCOMPARE(all->first().started, start);
    QCOMPARE(all->first().usbSerial, QString("0001A2B3"));
    const auto ofBoard = store->runs({"0009ZZZZ"});
    QVERIFY(ofBoard && ofBoard->size() == 1);
    QCOMPARE(ofBoard->first().id, second);
    const auto since = store->runs({QString(), start.addSecs(1)});
    QVERIFY(since && since->size() == 1);
    QCOMPARE(since->first().id, second);
}

void tst_Store::aNewerSchemaIsRefusedAndLeftAlone()
{
    const QString path = m_dir.filePath("newer.sqlite");
    QVERIFY(openStore("sqlite:" + path));
    {
        QSqlDatabase database = QSqlDatabase::addDatabase("QSQLITE", "newer");
        database.setDatabaseName(path);
        QVERIFY(database.open());
        QVERIFY(QSqlQuery(database).exec("INSERT INTO mz_schema (version, applied) VALUES (2, 'later')"));
    }
    QSqlDatabase::removeDatabase("newer");
    QString error;
    QVERIFY(!Store::open(*StoreUrl::parse("sqlite:" + path, error), error));
    QVERIFY2(error.contains("schema version 2, newer than the 1 this program knows; it is left as it is"),
             qPrintable(error));
    QSqlDatabase database = QSqlDatabase::addDatabase("QSQLITE", "newer");
    database.setDatabaseName(path);
    QVERIFY(database.open());
    QSqlQuery query(database);
    QVERIFY(query.exec("SELECT count(*) FROM mz_schema") && query.next());
    QCOMPARE(query.value(0).toInt(), 2);
    QVERIFY(database.tables().contains("samples"));
    database.close();
    database = QSqlDatabase();
    QSqlDatabase::removeDatabase("newer");
}

// Samples go on into the spool while the server is down and arrive from it,
// in order and each once, when it is back.
void tst_Store::aServerKilledDuringARunLosesNoSample()
{
    QString error;
    const StoreUrl url = *StoreUrl::parse(m_server->url(), error);
    QStringList told;
    RunWriter writer(url, m_dir.filePath("killed"), [&told](const QString &text) { told << text; });
    const QString spool = writer.spoolPath();
    QVERIFY2(writer.open(error), qPrintable(error));
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    writer.begin(runRecord(id, "killed", QDateTime::currentDateTimeUtc()));
    qint64 next = 1;
    const auto second = [&] {
        for (const SampleRecord &sample : sampleRange(id, next, next + 9))
            writer.add(sample);
        next += 10;
        writer.flush();
    };
    second();
    QVERIFY(!writer.spooling());
    m_server->kill();
    second();
    QVERIFY(writer.spooling());
    QVERIFY(QFile::exists(spool));
    second();
    QVERIFY2(m_server->start(), qPrintable(m_server->error()));
    second();
    writer.finish();
    QVERIFY(!writer.spooling());
    QCOMPARE(writer.lost(), 0);
    QVERIFY(!QFile::exists(spool));
    auto store = openStore(m_server->url());
    QVERIFY(store);
    QCOMPARE(numbersIn(*store, id), range(1, 40));
    QVERIFY2(told.size() == 2 && told[0].contains("failed") && told[0].contains(spool), qPrintable(told.join('\n')));
    QCOMPARE(told[1], "the store " + url.text() + " is back: the 30 spooled samples were sent");
}

// A run ended (killed) while the server was down leaves its spool; the next
// run sends it (in statements of many rows), but not the spool of a run that
// still goes on.
void tst_Store::aLeftoverSpoolIsSentAtTheNextStart()
{
    QString error;
    const StoreUrl url = *StoreUrl::parse(m_server->url(), error);
    const QString folder = m_dir.filePath("leftover");
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    m_server->kill();
    RunWriter running(url, folder, [](const QString &) {});
    QVERIFY(running.open(error));
    const QString runningId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    running.begin(runRecord(runningId, "running", QDateTime::currentDateTimeUtc()));
    running.add(sampleRecord(runningId, 1));
    running.flush();
    QString spool;
    {
        QStringList told;
        RunWriter writer(url, folder, [&told](const QString &text) { told << text; });
        spool = writer.spoolPath();
        QVERIFY2(writer.open(error), qPrintable(error));
        QVERIFY(writer.spooling());
        QVERIFY2(told.size() == 1 && told[0].contains("until the store can be reached"), qPrintable(told.join('\n')));
        writer.begin(runRecord(id, "leftover", QDateTime::currentDateTimeUtc()));
        for (const SampleRecord &sample : sampleRange(id, 1, 450))
            writer.add(sample);
        writer.flush();
    }
    QVERIFY(QFile::exists(spool));
    QVERIFY2(m_server->start(), qPrintable(m_server->error()));
    QStringList told;
    RunWriter writer(url, folder, [&told](const QString &text) { told << text; });
    QVERIFY2(writer.open(error), qPrintable(error));
    QVERIFY(!QFile::exists(spool));
    QVERIFY(QFile::exists(running.spoolPath()));
    QCOMPARE(told, QStringList{"450 samples that earlier runs left in the spool were sent to the store " + url.text()});
    auto store = openStore(m_server->url());
    QCOMPARE(numbersIn(*store, id), range(1, 450));
}

QTEST_GUILESS_MAIN(tst_Store)
#include "tst_store.moc"
