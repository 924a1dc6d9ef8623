#pragma once

#include "adapter/BusHealth.h"
#include "adapter/BusRecorder.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <functional>

// --bus-trace: puts itself between the program and whichever adapter is in use
// and appends one line per operation to a file.
//
// Lines are gathered in memory and written together, whole lines only, at
// most 100 ms after the oldest of them: by a timer while the event loop runs,
// and at the next record when it does not. flush() writes them at once; the
// destructor flushes, and main() flushes on SIGINT and SIGTERM. A crash loses
// at most the last 100 ms, and the file never ends in a cut line.
class BusTrace
{
public:
    static constexpr int FlushDelayMs = 100;

    // Opens the file for appending; isOpen() tells whether that worked.
    BusTrace(AdapterControl &adapter, const QString &filePath);
    ~BusTrace();

    BusTrace(const BusTrace &) = delete;
    BusTrace &operator=(const BusTrace &) = delete;

    bool isOpen() const { return m_file.isOpen(); }
    QString errorString() const { return m_openError; }
    // The name given, also where the file is written through standard output.
    QString fileName() const { return m_filePath; }
    AdapterControl &adapter() { return m_recorder; }
    // Ends the trace with the bus health: "<ms> BUS_HEALTH transactions=... reconnects=...".
    void writeHealth(const BusHealth &health);

    // Writes the lines gathered so far.
    void flush();

    // Lines that could not be written (a full disk) and were dropped, and
    // what the system said of the last write that failed.
    qint64 lostLines() const { return m_lostLines; }
    QString lossReason() const { return m_lossReason; }
    // Called with the reason when lines start being lost after a write that
    // got through (and at the first loss), not at every flush that fails.
    void setLossReport(std::function<void(const QString &reason)> report) { m_lossReport = std::move(report); }

private:
    void write(const BusRecord &record);

    QString m_filePath;
    QFile m_file;
    QString m_openError; // why the file could not be opened
    QElapsedTimer m_clock;
    QByteArray m_pending;
    qint64 m_oldestPendingMs = 0;
    QTimer m_flushTimer;
    qint64 m_lostLines = 0;
    bool m_losing = false;
    QString m_lossReason;
    std::function<void(const QString &)> m_lossReport;
    BusRecorder m_recorder;
};
