#pragma once

#include "store/Records.h"
#include "store/Store.h"
#include "store/StoreUrl.h"

#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

// Writes one run's samples into a store in batches, and loses none when a
// PostgreSQL server cannot be reached or fails: the samples go on into a
// local SQLite spool, and are sent from it, in order, when the server is back.
// A resend is harmless, as the store keeps a sample once by its run and
// number; a spool that a run left behind (the program was killed) is sent
// when the next run begins. A SQLite store needs no spool: a failure there is
// told as the log file's is, and the batch is dropped.
class RunWriter
{
public:
    // tell gets every change worth a line: the server lost, the spool sent.
    RunWriter(const StoreUrl &url, const QString &spoolPath, std::function<void(const QString &)> tell);
    ~RunWriter();

    // Opens the store (or, for a server that cannot be reached, the spool)
    // and sends a leftover spool; false with the reason in error when neither
    // can take samples.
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

    // The spool for a store: one file per store URL, in folder.
    static QString spoolPath(const QString &folder, const StoreUrl &url);

private:
    bool connect();
    bool addRun(Store &store);
    void disconnect(const QString &why);
    // Sends the spool's samples to the store, counting them in sent; true
    // when the spool is empty.
    bool sendSpool(qint64 &sent);
    bool openSpool();
    void spool(const QList<SampleRecord> &samples);

    StoreUrl m_url;
    QString m_spoolPath;
    std::function<void(const QString &)> m_tell;
    RunRecord m_run;
    std::unique_ptr<Store> m_store;
    std::unique_ptr<Store> m_spool;
    QList<SampleRecord> m_pending;
    QElapsedTimer m_sinceAttempt; // when the server was last tried
    qint64 m_lost = 0;
};
