#pragma once

#include "cli/CommandTable.h"
#include "session/AdapterOption.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

// How mz510x ends.
namespace Exit {
inline constexpr int Done = 0;
inline constexpr int Failed = 1; // the bus or the chip failed, a mismatch, an output not written
inline constexpr int Usage = 2;  // the command line or a file it names was wrong
} // namespace Exit

// One run of mz510x as its command line asks for it: the command, its
// arguments and options, checked against the command table. Options may stand
// before or after the command word.
struct Invocation
{
    enum class Mode { Run, ProgramHelp, CommandHelp, Version, ManPage, Completion };

    Mode mode = Mode::Run;
    const CommandTable::Command *command = nullptr;
    QStringList arguments;          // after the command word
    QHash<QString, QString> values; // options with a value, by name
    QStringList flags;              // options without one
    AdapterOption adapter;
    int partIndex = 0;

    bool isSet(const QString &flag) const { return flags.contains(flag); }
    QString value(const QString &name) const { return values.value(name); }

    // Parses the arguments (the program name first). On a wrong command line
    // returns nothing and says in error what is wrong and what to do.
    static std::optional<Invocation> parse(const QStringList &arguments, QString &error);
};
