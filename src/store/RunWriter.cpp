#include "store/RunWriter.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>

namespace {
// How long a lost server is left alone before it is tried again.
constexpr qint64 RetryMs = 5000;
// The samples sent from the spool in one transaction.
constexpr int SpoolBatch = 5000;
} // namespace

RunWriter::RunWriter(const StoreUrl &url, const QString &spoolPath, std::function<void(const QString &)> tell)
    : m_url(url)
    , m_spoolPath(spoolPath)
    , m_tell(std::move(tell))
{
}

RunWriter::~RunWriter() = default;

QString RunWriter::spoolPath(const QString &folder, const StoreUrl &url)
{
    const QByteArray hash = QCryptographicHash::hash(url.text().toUtf8(), QCryptographicHash::Sha1).toHex().left(12);
    return QDir(folder).filePath(QStringLiteral("store-spool-%1.sqlite").arg(QString::fromLatin1(hash)));
}

bool RunWriter::open(QString &error)
{
    QString why;
    m_store = Store::open(m_url, why);
    m_sinceAttempt.start();
    if (m_url.kind == StoreUrl::Kind::Sqlite || m_store) {
        if (!m_store) {
            error = why;
            return false;
        }
        qint64 sent = 0;
        if (QFileInfo::exists(m_spoolPath) && openSpool() && !sendSpool(sent))
            disconnect(m_store->error());
        else if (sent > 0)
            m_tell(QStringLiteral("the %1 samples left in the spool %2 were sent to the store %3")
                       .arg(sent)
                       .arg(m_spoolPath, m_url.text()));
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
        if (m_url.kind == StoreUrl::Kind::Postgresql)
            disconnect(m_store->error());
        else
            m_tell(QStringLiteral("cannot record the run in %1: %2").arg(m_url.text(), m_store->error()));
    }
}

bool RunWriter::addRun(Store &store)
{
    return m_run.id.isEmpty() || store.addRun(m_run);
}

void RunWriter::add(const SampleRecord &sample)
{
    m_pending.append(sample);
}

void RunWriter::flush()
{
    if (!m_store && m_url.kind == StoreUrl::Kind::Postgresql && m_sinceAttempt.elapsed() >= RetryMs)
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
        disconnect(m_store->error());
    }
    spool(m_pending);
    m_pending.clear();
}

void RunWriter::finish()
{
    if (!m_store && m_url.kind == StoreUrl::Kind::Postgresql)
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
    qint64 sent = 0;
    if (!sendSpool(sent) || !addRun(*m_store)) {
        disconnect(m_store->error());
        return false;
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
    QDir().mkpath(QFileInfo(m_spoolPath).absolutePath());
    QString why;
    m_spool = Store::open({StoreUrl::Kind::Sqlite, m_spoolPath}, why);
    if (!m_spool)
        m_tell(QStringLiteral("cannot open the spool: %1").arg(why));
    return bool(m_spool);
}

bool RunWriter::sendSpool(qint64 &sent)
{
    if (!m_spool)
        return true;
    const auto runs = m_spool->runs();
    if (!runs)
        return true;
    for (const RunRecord &run : *runs) {
        if (!m_store->addRun(run))
            return false;
        for (;;) {
            const auto samples = m_spool->samples(run.id, 0, SpoolBatch);
            if (!samples)
                return true; // the spool cannot be read: it stays for the next start
            if (samples->isEmpty()) {
                m_spool->removeSamples(run.id, 0);
                break;
            }
            if (!m_store->addSamples(*samples))
                return false;
            m_spool->removeSamples(run.id, samples->last().number);
            sent += samples->size();
        }
    }
    m_spool.reset();
    QFile::remove(m_spoolPath);
    return true;
}

void RunWriter::spool(const QList<SampleRecord> &samples)
{
    if (openSpool() && addRun(*m_spool) && m_spool->addSamples(samples))
        return;
    m_lost += samples.size();
    m_tell(QStringLiteral("samples %1 to %2 not stored: the spool %3 failed: %4")
               .arg(samples.first().number)
               .arg(samples.last().number)
               .arg(m_spoolPath, m_spool ? m_spool->error() : QStringLiteral("cannot be opened")));
}
