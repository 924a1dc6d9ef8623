/*
 * Turns the command line into an Invocation in two passes. commandWord finds the command first,
 * because the options the parser should accept depend on the command. QCommandLineParser then
 * checks the common options together with that command's own. Help, version, man page and
 * completion return early without checking the arguments. For a run, flags and values are split
 * apart, each value option may appear only once, and --adapter and --part are resolved, with
 * --part falling back to the simulated board's part.
 */
#include "cli/Invocation.h"

#include "chip/PartTable.h"

#include <QCommandLineParser>

namespace {
QCommandLineOption toParserOption(const CommandTable::Option &option)
{
    QStringList names{option.name};
    if (!option.shortName.isEmpty())
        names.prepend(option.shortName);
    return option.valueName.isEmpty() ? QCommandLineOption(names, option.description)
                                      : QCommandLineOption(names, option.description, option.valueName);
}

QCommandLineOption hidden(const QStringList &names)
{
    QCommandLineOption option(names);
    option.setFlags(QCommandLineOption::HiddenFromHelp);
    return option;
}

// The first argument that is neither an option nor an option's value.
QString commandWord(const QStringList &arguments)
{
    // Starts at 1 to skip the program name. An option that takes a value and has no '=' also skips
    // the next argument, so "mz510x --period 1 log" yields "log", not "1". After "--", the next
    // argument is the word.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        if (argument == QLatin1String("--"))
            return i + 1 < arguments.size() ? arguments[i + 1] : QString();
        if (!argument.startsWith(QLatin1Char('-')))
            return argument;
        const QString name = argument.mid(2).section(QLatin1Char('='), 0, 0);
        if (!argument.contains(QLatin1Char('=')) && CommandTable::takesValue(name))
            ++i;
    }
    return QString();
}
} // namespace

std::optional<Invocation> Invocation::parse(const QStringList &arguments, QString &error)
{
    Invocation invocation;
    const QString word = commandWord(arguments);
    invocation.command = CommandTable::command(word);
    if (!word.isEmpty() && !invocation.command) {
        QStringList names;
        for (const CommandTable::Command &command : CommandTable::commands())
            names << command.name;
        error = QStringLiteral("unknown command '%1'%2; the commands are %3 (mz510x --help)")
                    .arg(word, CommandTable::didYouMean(word, names), names.join(QStringLiteral(", ")));
        return std::nullopt;
    }

    QCommandLineParser parser;
    // Makes "-period" mean "--period" rather than a run of single-letter flags.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    QList<CommandTable::Option> options = CommandTable::commonOptions();
    if (invocation.command)
        options += invocation.command->options;
    for (const CommandTable::Option &option : options)
        parser.addOption(toParserOption(option));
    // These options are recognized but left out of --help.
    parser.addOption(hidden({QStringLiteral("V"), QStringLiteral("version")}));
    for (const char *name : {"help-man", "completion"})
        parser.addOption(hidden({QLatin1String(name)}));
    const QString help =
        invocation.command ? QStringLiteral("mz510x %1 --help").arg(word) : QStringLiteral("mz510x --help");
    if (!parser.parse(arguments)) {
        QString text = parser.errorText();
        // Reshapes Qt's text to the program's style: the trailing period is dropped, the first
        // letter is lowered, and "; see" plus the help hint is appended.
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
        error = QStringLiteral("%1; see %2").arg(text.left(1).toLower() + text.mid(1), help);
        return std::nullopt;
    }

    // When several of these are given, help wins over version, version over the man page, and the
    // man page over completion; with a command, --help shows that command's help.
    if (parser.isSet(QStringLiteral("help")))
        invocation.mode = invocation.command ? Mode::CommandHelp : Mode::ProgramHelp;
    else if (parser.isSet(QStringLiteral("version")))
        invocation.mode = Mode::Version;
    else if (parser.isSet(QStringLiteral("help-man")))
        invocation.mode = Mode::ManPage;
    else if (parser.isSet(QStringLiteral("completion")))
        invocation.mode = Mode::Completion;
    if (invocation.mode != Mode::Run)
        return invocation;
    if (!invocation.command) {
        error = QStringLiteral("no command given; see mz510x --help");
        return std::nullopt;
    }

    invocation.arguments = parser.positionalArguments();
    // The parser knows nothing of commands, so the command word is still its first positional
    // argument.
    invocation.arguments.removeFirst(); // the command word
    for (const CommandTable::Option &option : std::as_const(options)) {
        if (!parser.isSet(option.name))
            continue;
        if (option.valueName.isEmpty()) {
            invocation.flags << option.name;
            continue;
        }
        // Taking the last of two would quietly drop the other (a board named twice).
        if (const QStringList given = parser.values(option.name); given.size() > 1) {
            error = QStringLiteral("--%1 takes one value, not %2 ('%3'); see %4")
                        .arg(option.name)
                        .arg(given.size())
                        .arg(given.join(QStringLiteral("', '")), help);
            return std::nullopt;
        }
        invocation.values.insert(option.name, parser.value(option.name));
    }

    // On failure, AdapterOption::parse fills error itself.
    const auto adapter = AdapterOption::parse(invocation.value(QStringLiteral("adapter")), error);
    if (!adapter)
        return std::nullopt;
    invocation.adapter = *adapter;
    // --part wins over the simulated board's part; with neither, partIndex stays 0.
    const QString part =
        invocation.values.value(QStringLiteral("part"), adapter->simulation ? adapter->simulation->part : QString());
    if (!part.isEmpty()) {
        const auto index = PartTable::indexOf(part);
        if (!index) {
            error = QStringLiteral("unknown part '%1'; --part takes one of %2")
                        .arg(part, CommandTable::partNames().join(QStringLiteral(", ")));
            return std::nullopt;
        }
        invocation.partIndex = *index;
    }
    return invocation;
}
