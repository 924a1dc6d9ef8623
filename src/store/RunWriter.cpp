/*
 * Routes one run's samples into a store. Samples collect in m_pending, and flush writes them
 * either to the store or, while a PostgreSQL server cannot be reached, to a SQLite spool file;
 * connect later sends that spool back in order once the server answers. open comes first, then
 * begin, add and flush in any mix, and finish last. While spooling, m_sinceAttempt paces
 * reconnection to one attempt per RetryMs. The lock on a spool file marks that spool as belonging
 * to a live writer.
 */
#include "store/RunWriter.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QUuid>

namespace {
// How long a lost server is left alone before it is tried again.
constexpr qint64 RetryMs = 5000;
// The samples sent from the spool in one transaction.
constexpr int SpoolBatch = 5000;

// "store-spool-<12 hex digits of the URL's hash>-"
QString spoolName(const StoreUrl &url)
{
    // Every writer to the same URL shares this prefix, which is how sendLeftovers finds their
    // spools; the constructor appends 8 hex digits of a fresh UUID, so each writer's file is
    // distinct.
    const QByteArray hash = QCryptographicHash::hash(url.text().toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
    return QStringLiteral("store-spool-%1-").arg(QString::fromLatin1(hash));
}

QString lockPath(const QString &spoolPath)
{
    return spoolPath + QStringLiteral(".lock");
}

// Whether every run of a spool was sent (a run goes with its last sample).
bool drained(Store &spool)
{
    const auto runs = spool.runs();
    // A failed query counts as not drained, so the file is kept.
    return runs && runs->isEmpty();
}
} // namespace

RunWriter::RunWriter(const StoreUrl &url, const QString &spoolFolder, std::function<void(const QString &)> tell)
    : m_url(url)
    , m_spoolFolder(spoolFolder)
    , m_spoolName(spoolName(url))
    , m_spoolPath(
          QDir(spoolFolder)
              .filePath(m_spoolName + QUuid::createUuid().toString(QUuid::Id128).left(8) + QStringLiteral(".sqlite")))
    , m_spoolLock(lockPath(m_spoolPath))
    , m_tell(std::move(tell))
{
    m_spoolLock.setStaleLockTime(0); // stale only when its program is gone
}

RunWriter::~RunWriter() = default;

bool RunWriter::open(QString &error)
{
    QString why;
    m_store = Store::open(m_url, why);
    m_sinceAttempt.start();
    // A SQLite store needs no spool, so no lock is taken and a failure to open it is final.
    if (m_url.kind == StoreUrl::Kind::Sqlite) {
        error = why;
        return bool(m_store);
    }
    QDir().mkpath(m_spoolFolder);
    // Holding the lock from here on marks this spool as taken, so the sendLeftovers of other
    // writers skip it.
    if (!m_spoolLock.tryLock(0)) {
        error = QStringLiteral("cannot make the spool %1 in %2").arg(m_spoolPath, m_spoolFolder);
        return false;
    }
    if (m_store) {
        qint64 sent = 0;
        // A failure while sending leftovers does not fail open: the writer starts in spool mode
        // instead.
        if (!sendLeftovers(sent))
            disconnect(m_store->error());
        else if (sent > 0)
            m_tell(QStringLiteral("%1 samples that earlier runs left in the spool were sent to the store %2")
                       .arg(sent)
                       .arg(m_url.text()));
        return true;
    }
    if (!openSpool()) {
        error = QStringLiteral("%1, and the spool %2 cannot be opened either").arg(why, m_spoolPath);
        return false;
    }
    m_tell(QStringLiteral("%1: samples go into the spool %2 until the store can be reached").arg(why, m_spoolPath));
    return true;
}

void RunWriter::begin(const RunRecord &run)
{
    m_run = run;
    if (m_store && !m_store->addRun(run)) {
        // For PostgreSQL a failed run insert switches to spooling; addRun adds the run again to
        // the spool and on reconnect.
        if (m_url.kind == StoreUrl::Kind::Postgresql)
            disconnect(m_store->error());
        else
            m_tell(QStringLiteral("cannot record the run in %1: %2").arg(m_url.text(), m_store->error()));
    }
}

bool RunWriter::addRun(Store &store)
{
    // Before begin the run id is empty, and nothing is added.
    return m_run.id.isEmpty() || store.addRun(m_run);
}

void RunWriter::add(const SampleRecord &sample)
{
    m_pending.append(sample);
}

void RunWriter::flush()
{
    // The reconnect attempt runs even when nothing is pending, so a lost server is retried at most
    // once per RetryMs, whenever flush is called.
    if (spooling() && m_sinceAttempt.elapsed() >= RetryMs)
        connect();
    if (m_pending.isEmpty())
        return;
    if (m_store) {
        if (m_store->addSamples(m_pending)) {
            m_pending.clear();
            return;
        }
        if (m_url.kind == StoreUrl::Kind::Sqlite) {
            m_lost += m_pending.size();
            m_tell(QStringLiteral("samples %1 to %2 not stored: %3; logging goes on")
                       .arg(m_pending.first().number)
                       .arg(m_pending.last().number)
                       .arg(m_store->error()));
            m_pending.clear();
            return;
        }
        // After a server failure the same batch falls through to the spool, so nothing is dropped.
        disconnect(m_store->error());
    }
    spool(m_pending);
    m_pending.clear();
}

void RunWriter::finish()
{
    if (spooling())
        connect();
    flush();
}

bool RunWriter::connect()
{
    m_sinceAttempt.start();
    QString why;
    m_store = Store::open(m_url, why);
    if (!m_store)
        return false;
    // The run first: the spool's samples may belong to it.
    qint64 sent = 0;
    if (!addRun(*m_store) || (m_spool && !send(*m_spool, sent))) {
        disconnect(m_store->error());
        return false;
    }
    // The spool file goes only once no run remains in it.
    if (m_spool && drained(*m_spool)) {
        m_spool.reset();
        QFile::remove(m_spoolPath);
    }
    m_tell(QStringLiteral("the store %1 is back: the %2 spooled samples were sent").arg(m_url.text()).arg(sent));
    return true;
}

void RunWriter::disconnect(const QString &why)
{
    m_store.reset();
    m_sinceAttempt.start();
    m_tell(QStringLiteral("the store %1 failed (%2): samples go into the spool %3 until it is back")
               .arg(m_url.text(), why, m_spoolPath));
}

bool RunWriter::openSpool()
{
    if (m_spool)
        return true;
    QString why;
    m_spool = Store::open({StoreUrl::Kind::Sqlite, m_spoolPath}, why);
    if (!m_spool)
        m_tell(QStringLiteral("cannot open the spool: %1").arg(why));
    return bool(m_spool);
}

bool RunWriter::sendLeftovers(qint64 &sent)
{
    const QDir folder(m_spoolFolder);
    // Sorted by name; the suffix is random, so this is not the order in which the spools were
    // written.
    const QStringList names = folder.entryList({m_spoolName + QStringLiteral("*.sqlite")}, QDir::Files, QDir::Name);
    for (const QString &name : names) {
        const QString path = folder.filePath(name);
        if (path == m_spoolPath)
            continue;
        QLockFile lock(lockPath(path));
        lock.setStaleLockTime(0);
        if (!lock.tryLock(0))
            continue; // a running writer's
        QString why;
        const auto leftover = Store::open({StoreUrl::Kind::Sqlite, path}, why);
        if (!leftover) {
            m_tell(QStringLiteral("cannot read the spool %1: %2; it is left as it is").arg(path, why));
            continue;
        }
        if (!send(*leftover, sent))
            return false;
        // A spool that still holds runs stays for a later writer.
        if (drained(*leftover))
            QFile::remove(path);
    }
    return true;
}

bool RunWriter::send(Store &spool, qint64 &sent)
{
    const auto runs = spool.runs();
    if (!runs)
        return true;
    for (const RunRecord &run : *runs) {
        if (!m_store->addRun(run))
            return false;
        for (;;) {
            // Always read from the start: each sent batch is removed below, so every query returns
            // the next batch of up to 5000.
            const auto samples = spool.samples(run.id, 0, SpoolBatch);
            if (!samples || samples->isEmpty())
                break;
            if (!m_store->addSamples(*samples))
                return false;
            // Removing the batch also removes the run once it has no samples left, which is what
            // drained checks for.
            spool.removeSamples(run.id, samples->last().number);
            sent += samples->size();
        }
    }
    return true;
}

void RunWriter::spool(const QList<SampleRecord> &samples)
{
    // The run goes into the spool too, so that sending the spool adds it to the server before its
    // samples.
    if (openSpool() && addRun(*m_spool) && m_spool->addSamples(samples))
        return;
    m_lost += samples.size();
    m_tell(QStringLiteral("samples %1 to %2 not stored: the spool %3 failed: %4")
               .arg(samples.first().number)
               .arg(samples.last().number)
               .arg(m_spoolPath, m_spool ? m_spool->error() : QStringLiteral("cannot be opened")));
}
