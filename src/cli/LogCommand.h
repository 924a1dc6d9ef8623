#pragma once

#include "registers/LogLine.h"
#include "common/Clock.h"
#include "common/Timeline.h"

#include <QDateTime>
#include <QFile>
#include <QString>
#include <array>
#include <memory>
#include <optional>

class ChipSession;
class Console;
class RegisterTransfer;
class RunWriter;
class StopSignals;
struct Invocation;

// mz510x log: samples the four charger registers at a fixed period into the
// window's log format (or its CSV log, or JSON lines), on standard output or
// appended to a file, until the
// count is reached or Ctrl+C (or a termination signal) ends it. The signals
// arrive as StopSignals in the event loop, so the sample being written is
// finished and the file closed before the program ends. An unplugged adapter
// gives N/A lines until the same adapter is back, as in the window. With
// --store the samples also go into the record of runs, as one run.
class LogCommand
{
public:
    LogCommand(const Invocation &invocation, Console &console, const StopSignals &stopSignals);
    ~LogCommand();

    int run();

private:
    // Checks the options and opens the output and the store; the exit code on a wrong one.
    int prepare();
    // One sample; false when the count is reached.
    bool sample(RegisterTransfer &transfer, ChipSession &session);
    // Records the run in the store, at its first sample.
    void beginRun(ChipSession &session);

    const Invocation &m_invocation;
    Console &m_console;
    const StopSignals &m_stopSignals;
    LogLine::Format m_format = LogLine::Format::Classic;
    int m_periodMs = 0;
    qint64 m_count = -1; // -1: until stopped
    QFile m_output;
    qint64 m_samples = 0;
    SystemClock m_clock;
    Timeline m_timeline{m_clock}; // for the elapsed time, which setting the system's time does not move
    QDateTime m_start;
    qint64 m_startStamp = 0;
    bool m_failed = false;
    bool m_adapterAway = false; // unplugged, until the reconnect takes it back
    std::unique_ptr<RunWriter> m_store;
    QString m_runId;
};
