/*
 * Lists the runs kept in a store and exports one of them in a log format. run checks the arguments
 * and the --store URL, opens the store, then hands it to list or exportRun. Export writes the
 * header, then streams the samples in batches of ExportBatch, turning each into a LogLine as the
 * log would have written it.
 */
#include "cli/RunsCommand.h"

#include "cli/CommandTable.h"
#include "cli/Console.h"
#include "cli/Invocation.h"
#include "registers/LogLine.h"
#include "store/Store.h"

#include <QFile>
#include <algorithm>
#include <cstdio>

namespace {
// The samples read from the store at a time.
constexpr int ExportBatch = 10000;

// A time on the command line: ISO 8601, local unless it names its offset; a
// date alone is its midnight.
QDateTime timeNamed(const QString &text)
{
    // The date alone is tried first, so 2026-12-13 becomes local midnight of that day. Anything
    // else must be a full ISO date-time, and an invalid result is reported by the caller.
    const QDate date = QDate::fromString(text, Qt::ISODate);
    if (date.isValid())
        return date.startOfDay();
    return QDateTime::fromString(text, Qt::ISODateWithMs);
}

int list(const Invocation &invocation, Console &console, Store &store)
{
    Store::RunFilter filter{invocation.value(QStringLiteral("board"))};
    if (const QString since = invocation.value(QStringLiteral("since")); !since.isEmpty()) {
        filter.since = timeNamed(since);
        if (!filter.since.isValid()) {
            return console.fail(Exit::Usage, QStringLiteral("--since takes a date or a time in ISO 8601 (2026-12-13, "
                                                            "2026-12-13T08:00, 2026-12-13T08:00:00Z), not '%1'")
                                                 .arg(since));
        }
    }
    const auto runs = store.runs(filter);
    if (!runs)
        return console.fail(Exit::Failed, QStringLiteral("cannot read the runs: %1").arg(store.error()));
    console.out() << "run\tstarted\tboard\tpart\thost\tperiod_ms\tsamples\n";
    for (const RunRecord &run : *runs) {
        // The board is named by its USB serial, or by its port when the run recorded no serial.
        const QString board = run.usbSerial.isEmpty() ? run.port : run.usbSerial;
        // Strings go in one multi-argument arg call, which accepts strings only, and the two
        // numbers follow in separate calls.
        console.out() << QStringLiteral("%1\t%2\t%3\t%4\t%5\t%6\t%7\n")
                             .arg(run.id, run.started.toLocalTime().toString(Qt::ISODateWithMs), board, run.part,
                                  run.host)
                             .arg(run.periodMs)
                             .arg(run.samples);
    }
    return Exit::Done;
}

int exportRun(const Invocation &invocation, Console &console, Store &store, const QString &id)
{
    const QString format = invocation.value(QStringLiteral("format"));
    const QStringList formats = CommandTable::logFormats();
    // An empty --format is let through to LogLine::formatNamed.
    if (!format.isEmpty() && !formats.contains(format)) {
        return console.fail(Exit::Usage, QStringLiteral("unknown format '%1'%2; --format takes %3")
                                             .arg(format, CommandTable::didYouMean(format, formats),
                                                  formats.join(QStringLiteral(", "))));
    }
    const auto runs = store.runs();
    if (!runs)
        return console.fail(Exit::Failed, QStringLiteral("cannot read the runs: %1").arg(store.error()));
    // The run's id, or enough of its start to tell it from the others.
    QList<RunRecord> matches;
    // The id given is matched case-insensitively as a prefix, and exactly one run must match. For
    // example, if two ids begin with a3, the user is asked for more of it.
    std::copy_if(runs->begin(), runs->end(), std::back_inserter(matches),
                 [&id](const RunRecord &run) { return run.id.startsWith(id, Qt::CaseInsensitive); });
    if (matches.size() != 1) {
        return console.fail(
            Exit::Usage, matches.isEmpty()
                             ? QStringLiteral("no run %1 in the store; mz510x runs list shows them").arg(id)
                             : QStringLiteral("%1 begins %2 runs' ids; give more of it").arg(id).arg(matches.size()));
    }
    const RunRecord &run = matches.first();
    const LogLine::Format lineFormat = LogLine::formatNamed(format);
    QFile out;
    // Standard output is wrapped in a QFile so that write and flush report errors.
    if (!out.open(stdout, QIODevice::WriteOnly))
        return console.fail(Exit::Failed, out.errorString());
    // The header is held in text and written with the first batch.
    QByteArray text = LogLine::header(lineFormat);
    for (qint64 after = 0;;) {
        // Each query passes the number of the last sample read as after, and an empty batch ends
        // the loop.
        const auto samples = store.samples(run.id, after, ExportBatch);
        if (!samples)
            return console.fail(Exit::Failed, QStringLiteral("cannot read the run's samples: %1").arg(store.error()));
        if (samples->isEmpty())
            break;
        for (const SampleRecord &sample : *samples) {
            text +=
                LogLine::line(lineFormat, {sample.number, sample.time.toLocalTime(), run.started.toMSecsSinceEpoch(),
                                           sample.elapsedMs, run.periodMs, sample.words});
        }
        if (out.write(text) != text.size())
            return console.fail(Exit::Failed, QStringLiteral("cannot write the run: %1").arg(out.errorString()));
        text.clear();
        after = samples->last().number;
    }
    // text is still non-empty here only when the first batch was empty, so a run without samples
    // still prints its header.
    if (!text.isEmpty() && out.write(text) != text.size())
        return console.fail(Exit::Failed, QStringLiteral("cannot write the run: %1").arg(out.errorString()));
    // Buffered bytes may fail only at the flush, so its result decides the exit code.
    return out.flush() ? Exit::Done
                       : console.fail(Exit::Failed, QStringLiteral("cannot write the run: %1").arg(out.errorString()));
}
} // namespace

int RunsCommand::run(const Invocation &invocation, Console &console)
{
    const QStringList &arguments = invocation.arguments;
    const QString action = arguments.value(0);
    // Only list with no further argument, or export with exactly one run id, is accepted.
    const bool listing = action == QLatin1String("list") && arguments.size() == 1;
    if (!listing && !(action == QLatin1String("export") && arguments.size() == 2))
        return console.fail(Exit::Usage, QStringLiteral("runs takes list or export RUN; see mz510x runs --help"));
    const QString urlText = invocation.value(QStringLiteral("store"));
    if (urlText.isEmpty())
        return console.fail(Exit::Usage,
                            QStringLiteral("runs needs --store URL, for example --store sqlite:runs.sqlite"));
    QString error;
    const auto url = StoreUrl::parse(urlText, error);
    if (!url)
        return console.fail(Exit::Usage, error);
    // A missing SQLite file is reported as a usage error before Store::open is reached.
    if (url->kind == StoreUrl::Kind::Sqlite && !QFile::exists(url->path))
        return console.fail(Exit::Usage,
                            QStringLiteral("there is no store %1; mz510x log --store makes it").arg(url->text()));
    const auto store = Store::open(*url, error);
    if (!store)
        return console.fail(Exit::Failed, error);
    return listing ? list(invocation, console, *store) : exportRun(invocation, console, *store, arguments[1]);
}
