/*
 * Holds the shell's command and option tables and the lookups built on them: finding a command by
 * name, asking whether an option takes a value, the word lists offered in help and completion, and
 * close-match suggestions for a mistyped word. Both tables are function-local statics, built on
 * first call and kept for the program's life, so pointers and references into them stay valid. An
 * option is {name, value name, description, kind, short name}; an empty value name makes it a
 * flag.
 */
#include "cli/CommandTable.h"

#include "chip/ChargerRegisters.h"
#include "chip/PartTable.h"
#include "session/AdapterOption.h"

#include <QStringList>
#include <algorithm>

using namespace CommandTable;

const QList<Option> &CommandTable::commonOptions()
{
    // The part option's description lists the part table's names, so it follows that table.
    static const QList<Option> options{
        {QStringLiteral("adapter"), QStringLiteral("ADAPTER"), AdapterOption::description(), Kind::Adapter},
        {QStringLiteral("part"), QStringLiteral("PART"),
         QStringLiteral("The part on the board, which names the Charge Option bits: one of %1. Default: the "
                        "simulated part, else mz5101.")
             .arg(partNames().join(QStringLiteral(", "))),
         Kind::Part},
        {QStringLiteral("bus-trace"), QStringLiteral("FILE"),
         QStringLiteral("Append one line per adapter operation to FILE."), Kind::File},
        {QStringLiteral("yes"), QString(),
         QStringLiteral("Answer yes to the question whether to open a bus that is not a USB adapter, for scripts "
                        "without a terminal; the question is still printed on standard error."),
         Kind::None, QStringLiteral("y")},
        {QStringLiteral("help"), QString(), QStringLiteral("Show the help of the command and exit."), Kind::None,
         QStringLiteral("h")},
    };
    return options;
}

const QList<Command> &CommandTable::commands()
{
    // Each entry is {name, argument synopsis, one-line summary, full description, own options,
    // argument kind}. The argument kind decides how the completion script completes positional
    // words. Help, the man page and completion all list commands in this order.
    static const QList<Command> table{
        {QStringLiteral("list"),
         QString(),
         QStringLiteral("List the USB I2C adapters and the buses left alone"),
         QStringLiteral("Lists the USB I2C adapters that the window would offer, one a line: the bus, its name and "
                        "its USB identity; then the buses of the computer that are left alone, and why. Exits with "
                        "1 when there is no adapter to use."),
         {},
         Kind::None},
        {QStringLiteral("read"),
         QStringLiteral("[REGISTER...]"),
         QStringLiteral("Read registers and explain them"),
         QStringLiteral("Reads each register (default: the four charger registers and the two IDs) and shows its "
                        "name, address, word, value in mA or mV, the bits that are set by name, the bits the chip "
                        "does not keep and the range warning the window would show. A register is one of %1, or "
                        "its address in hexadecimal (0x14). Sends no write.")
             .arg(registerKeys().join(QStringLiteral(", "))),
         {{QStringLiteral("format"), QStringLiteral("FORMAT"),
           QStringLiteral("text (for people, the default), csv or json (for programs)."), Kind::Format}},
         Kind::Register},
        {QStringLiteral("write"),
         QStringLiteral("REGISTER=VALUE..."),
         QStringLiteral("Write registers"),
         QStringLiteral("Writes each register in the order given: a decimal number of mA or mV from 0 to 65535 for "
                        "charge-current, charge-voltage and input-current, one to four hexadecimal digits for "
                        "charge-option (charge-option=F902), as the window's fields take them. Prints what it wrote "
                        "and the range warnings. Nothing is written when any argument is wrong."),
         {{QStringLiteral("verify"), QString(),
           QStringLiteral("Read each register back and compare the bits the chip keeps; a mismatch exits with 1."),
           Kind::None}},
         Kind::Assignment},
        {QStringLiteral("snapshot"),
         QStringLiteral("save FILE | restore FILE | diff FILE [FILE2]"),
         QStringLiteral("Save, restore or compare the registers in a file"),
         QStringLiteral("save reads the six registers into FILE, a text file with the part and the time in its "
                        "header and one register a line. restore writes the four charger registers of FILE in this "
                        "order: input-current, charge-voltage, charge-current, charge-option; a malformed file is "
                        "named with its line and nothing is written. diff compares FILE with the chip, or with FILE2, "
                        "and names each register and bit that differs (the bits the chip keeps; all bits of an ID); "
                        "it exits with 1 when they differ. save and diff send no write."),
         {{QStringLiteral("verify"), QString(),
           QStringLiteral("restore: read each register back and compare the bits the chip keeps."), Kind::None},
          {QStringLiteral("force"), QString(),
           QStringLiteral("restore: write a snapshot of another part than the board's (--part, or the simulated "
                          "part) all the same."),
           Kind::None}},
         Kind::Action},
        {QStringLiteral("log"),
         QString(),
         QStringLiteral("Log the charger registers at a fixed period"),
         QStringLiteral("Reads the four charger registers every period, the first time at once, and writes the "
                        "window's log format: a header line, then one line per sample with the sample number, the "
                        "time, the elapsed seconds and the four registers (N/A for one that could not be read). "
                        "Ctrl+C ends it with every sample written."),
         {{QStringLiteral("period"), QStringLiteral("SECONDS"),
           QStringLiteral("Seconds between samples, more than 0 and at most 86400 (0.5 for half a second), or a "
                          "time with its unit: 250ms, 2s, 1min, 1h."),
           Kind::Number},
          {QStringLiteral("count"), QStringLiteral("N"), QStringLiteral("Stop after N samples. Default: until Ctrl+C."),
           Kind::Number},
          {QStringLiteral("output"), QStringLiteral("FILE"),
           QStringLiteral("Append the log to FILE instead of printing it."), Kind::File},
          {QStringLiteral("format"), QStringLiteral("FORMAT"),
           QStringLiteral("classic (the window's log file, the default), csv (the window's CSV log: the time with "
                          "its date and milliseconds, the offset from UTC in a column of its own, Charge Option as "
                          "0xF902) or jsonl (one JSON object a line, numbers as numbers, null for a register that "
                          "could not be read)."),
           Kind::LogFormat},
          {QStringLiteral("store"), QStringLiteral("URL"),
           QStringLiteral("Also record the run in a store: sqlite:PATH, a file on this machine, or "
                          "postgresql://USER@HOST[:PORT]/DATABASE[?sslmode=MODE], a lab's server (the password from "
                          "~/.pgpass or PGPASSFILE, never in the URL). When the server cannot be reached the samples "
                          "wait in a spool beside the settings and are sent when it is back, or at the next start."),
           Kind::None}},
         Kind::None},
        {QStringLiteral("runs"),
         QStringLiteral("list | export RUN"),
         QStringLiteral("List the runs in a store, or export one"),
         QStringLiteral("list shows the runs that mz510x log --store recorded, one a line: the run's id, its start, "
                        "the board (the adapter's USB serial number, or its port, or sim), the part, the host, the "
                        "period and the number of samples. export writes the run RUN (its id, or enough of its "
                        "start to tell it from the others) on standard output as the log would have written it in "
                        "the format given: classic is byte for byte the file of mz510x log --output, read in the "
                        "same time zone and locale."),
         {{QStringLiteral("store"), QStringLiteral("URL"),
           QStringLiteral("The store: sqlite:PATH or postgresql://USER@HOST[:PORT]/DATABASE[?sslmode=MODE]."),
           Kind::None},
          {QStringLiteral("board"), QStringLiteral("SERIAL"),
           QStringLiteral("list: the runs of the board whose adapter has this USB serial number, or is in this port "
                          "(sim for the simulated board)."),
           Kind::None},
          {QStringLiteral("since"), QStringLiteral("TIME"),
           QStringLiteral("list: the runs that started at TIME or later, a date or a time in ISO 8601, local unless "
                          "it names its offset (2026-12-13, 2026-12-13T08:00, 2026-12-13T08:00:00Z)."),
           Kind::None},
          {QStringLiteral("format"), QStringLiteral("FORMAT"),
           QStringLiteral("export: classic (the default), csv or jsonl, as mz510x log writes them."), Kind::LogFormat}},
         Kind::None},
    };
    return table;
}

const Command *CommandTable::command(const QString &name)
{
    const auto &table = commands();
    // A linear search by exact name; gives nullptr when no command has that name.
    const auto found = std::find_if(table.begin(), table.end(), [&name](const Command &c) { return c.name == name; });
    return found == table.end() ? nullptr : &*found;
}

bool CommandTable::takesValue(const QString &optionName)
{
    // Checks every command as well as the common options, so a name that takes a value in any
    // command counts, whichever command is being parsed.
    const auto matches = [&optionName](const Option &o) { return o.name == optionName && !o.valueName.isEmpty(); };
    if (std::any_of(commonOptions().begin(), commonOptions().end(), matches))
        return true;
    return std::any_of(commands().begin(), commands().end(), [&matches](const Command &c) {
        return std::any_of(c.options.begin(), c.options.end(), matches);
    });
}

QStringList CommandTable::registerKeys()
{
    // The register keys, in the order of Chip::registers(); these are also the words completion
    // offers for read and write.
    QStringList keys;
    for (const Chip::Register &reg : Chip::registers())
        keys << QLatin1String(reg.key);
    return keys;
}

QStringList CommandTable::partNames()
{
    QStringList names;
    for (const PartTable::Part &part : PartTable::parts())
        names << QLatin1String(part.name);
    return names;
}

QStringList CommandTable::formats()
{
    // The values of read's --format; log and runs take logFormats instead.
    return {QStringLiteral("text"), QStringLiteral("csv"), QStringLiteral("json")};
}

namespace {
// The number of single-character insertions, deletions, substitutions and
// swaps of neighbours that turn a into b.
int editDistance(const QString &a, const QString &b)
{
    // d[i][j] is the distance between the first i characters of a and the first j characters of b.
    // The first row and column count pure insertions or deletions.
    QList<QList<int>> d(a.size() + 1, QList<int>(b.size() + 1, 0));
    for (qsizetype i = 0; i <= a.size(); ++i)
        d[i][0] = int(i);
    for (qsizetype j = 0; j <= b.size(); ++j)
        d[0][j] = int(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const int cost = a[i - 1] == b[j - 1] ? 0 : 1;
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            // A swap of two neighbouring characters counts as one edit instead of two
            // substitutions, so "raed" to "read" is 1. A swapped pair is not edited again.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[a.size()][b.size()];
}
} // namespace

QString CommandTable::closest(const QString &word, const QStringList &candidates)
{
    // Up to two edits, and fewer than half the word's letters.
    const int allowed = std::min<int>(2, int(word.size() - 1) / 2 + 1);
    QString best;
    // Starting one past the limit means only a candidate within it can win. The strict < keeps the
    // earlier of two equally close candidates, and an empty result means nothing was close enough.
    // One- or two-letter words allow 1 edit; longer words allow 2.
    int bestDistance = allowed + 1;
    for (const QString &candidate : candidates) {
        // Only the typed word is lower-cased, so "READ" is at distance 0 from "read".
        const int distance = editDistance(word.toLower(), candidate);
        if (distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
        }
    }
    return best;
}

QString CommandTable::didYouMean(const QString &word, const QStringList &candidates)
{
    const QString match = closest(word, candidates);
    // Gives " (did you mean 'read'?)" to append to an error, or an empty string when nothing is
    // close.
    return match.isEmpty() ? QString() : QStringLiteral(" (did you mean '%1'?)").arg(match);
}

QStringList CommandTable::logFormats()
{
    return {QStringLiteral("classic"), QStringLiteral("csv"), QStringLiteral("jsonl")};
}

QStringList CommandTable::snapshotActions()
{
    // The actions snapshot takes as its first argument; completion offers them only for that first
    // word.
    return {QStringLiteral("save"), QStringLiteral("restore"), QStringLiteral("diff")};
}
