#pragma once

#include <QDateTime>
#include <QFile>
#include <QString>
#include <array>
#include <memory>
#include <optional>

class ChipSession;
class Console;
class RegisterTransfer;
class StopSignals;
struct Invocation;

// mz510x log: samples the four charger registers at a fixed period into the
// window's log format (or its CSV log, or JSON lines), on standard output or
// appended to a file, until the
// count is reached or Ctrl+C (or a termination signal) ends it. The signals
// arrive as StopSignals in the event loop, so the sample being written is
// finished and the file closed before the program ends.
class LogCommand
{
public:
    LogCommand(const Invocation &invocation, Console &console, const StopSignals &stopSignals);
    ~LogCommand();

    int run();

private:
    // Checks the options and opens the output; the exit code on a wrong one.
    int prepare();
    // One sample; false when the count is reached.
    bool sample(RegisterTransfer &transfer);
    QByteArray header() const;
    QByteArray line(const QDateTime &now, const QStringList &fields, const std::array<std::optional<quint16>, 4> &words);

    const Invocation &m_invocation;
    Console &m_console;
    const StopSignals &m_stopSignals;
    enum class Format { Classic, Csv, Jsonl };
    Format m_format = Format::Classic;
    int m_periodMs = 0;
    qint64 m_count = -1; // -1: until stopped
    QFile m_output;
    qint64 m_samples = 0;
    QDateTime m_start;
    bool m_failed = false;
};
