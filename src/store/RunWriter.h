#pragma once

#include "store/Records.h"
#include "store/Store.h"
#include "store/StoreUrl.h"

#include <QElapsedTimer>
#include <QList>
#include <QLockFile>
#include <QString>
#include <functional>
#include <memory>

// Writes one run's samples into a store in batches, and loses none when a
// PostgreSQL server cannot be reached or fails: the samples go on into a
// local SQLite spool, and are sent from it, in order, when the server is back.
// A resend is harmless, as the store keeps a sample once by its run and
// number. Each writer has a spool file of its own, locked while it runs, so
// that several programs logging to one server never share one; a spool that
// nobody holds (its program was killed, or ended while the server was away)
// is sent by the next writer to the same store. A SQLite store needs no
// spool: a failure there is told as the log file's is, and the batch is
// dropped.
class RunWriter
{
public:
    // The spool goes into spoolFolder; tell gets every change worth a line:
    // the server lost, the spool sent.
    RunWriter(const StoreUrl &url, const QString &spoolFolder, std::function<void(const QString &)> tell);
    ~RunWriter();

    // Opens the store (or, for a server that cannot be reached, the spool)
    // and sends the spools left behind; false with the reason in error when
    // neither can take samples.
    bool open(QString &error);
    // Records the run that the samples belong to.
    void begin(const RunRecord &run);
    // Kept until the next flush.
    void add(const SampleRecord &sample);
    // Writes the samples added since the last flush in one transaction: the
    // caller flushes at most once a second, and at the end.
    void flush();
    // The last flush, with one more try of a server that was lost.
    void finish();
    // Whether the samples go into the spool now.
    bool spooling() const { return !m_store && m_url.kind == StoreUrl::Kind::Postgresql; }
    // The samples that could be written nowhere.
    qint64 lost() const { return m_lost; }
    QString spoolPath() const { return m_spoolPath; }

private:
    bool connect();
    void disconnect(const QString &why);
    bool addRun(Store &store);
    // Sends the spools that no running writer holds; false when the store failed.
    bool sendLeftovers(qint64 &sent);
    // Sends a spool's samples to the store, counting them in sent; true when
    // the spool is empty.
    bool send(Store &spool, qint64 &sent);
    bool openSpool();
    void spool(const QList<SampleRecord> &samples);

    StoreUrl m_url;
    QString m_spoolFolder;
    QString m_spoolName; // the start of every spool's name for this store
    QString m_spoolPath;
    QLockFile m_spoolLock;
    std::function<void(const QString &)> m_tell;
    RunRecord m_run;
    std::unique_ptr<Store> m_store;
    std::unique_ptr<Store> m_spool;
    QList<SampleRecord> m_pending;
    QElapsedTimer m_sinceAttempt; // when the server was last tried
    qint64 m_lost = 0;
};
