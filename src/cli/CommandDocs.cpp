/*
 * Builds the shell tool's user-facing texts from the command table: the program's and each
 * command's --help, a roff manual page and a bash completion script. Help text goes through wrap,
 * which breaks prose greedily at spaces. Man page text goes through roff and roffLines, which
 * escape it so troff prints it as written. The completion script is one fixed bash template,
 * filled with case branches generated from each command's options and argument kind. Nothing is
 * cached; each call reads the tables again.
 */
#include "cli/CommandDocs.h"

#include "BuildDate.h"
#include "Version.h"

#include <QHash>
#include <QStringList>
#include <algorithm>

using namespace CommandTable;

namespace {
// The width that wrap fills help lines to, counting the indent.
constexpr int LineWidth = 79;

const QString Summary = QStringLiteral("the mz510x battery charger from the shell");
const QString Introduction =
    QStringLiteral("mz510x reads, writes, logs and snapshots the registers of an mz510x charger on an evaluation "
                   "board, through a USB I2C adapter or the simulated board, with the register names, units, "
                   "kept bits and range warnings of the evaluation window. It only ever opens USB-attached "
                   "adapters unless --adapter names another bus and you confirm it, and it writes nothing that "
                   "the command does not name. Results go to standard output, each error is one line on "
                   "standard error.");
// Shared by programHelp and the man page's EXIT STATUS section, so both say the same thing.
const QString ExitStatus = QStringLiteral("0 done; 1 the bus or the chip failed, a verify found a mismatch, diff "
                                          "found a difference or an output file could not be written (the log, "
                                          "or lines of the bus trace); 2 the command line or a file it names was "
                                          "wrong (nothing was sent).");

// Greedy word wrap: a line is closed when the next word, with its space and the indent, would pass
// width. Runs of spaces collapse to one, and a word longer than width stands alone, unbroken. The
// result always ends in a newline; empty text gives just "\n". Example with indent 2 and width 10:
// "aa bbb cccc" gives "  aa bbb" (8 columns) and then "  cccc", because adding cccc would make 13.
QString wrap(const QString &text, int indent, int width = LineWidth)
{
    QStringList lines;
    QString line;
    for (const QString &word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (!line.isEmpty() && indent + line.size() + 1 + word.size() > width) {
            lines << QString(indent, QLatin1Char(' ')) + line;
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    if (!line.isEmpty())
        lines << QString(indent, QLatin1Char(' ')) + line;
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// The left column of an option's help: "-y, --yes" for a flag with a short name, "--bus-trace
// FILE" for an option that takes a value.
QString optionLabel(const Option &option)
{
    return (option.shortName.isEmpty() ? QString() : QStringLiteral("-%1, ").arg(option.shortName)) +
           QStringLiteral("--") + option.name +
           (option.valueName.isEmpty() ? QString() : QLatin1Char(' ') + option.valueName);
}

// Each option gets its label indented by two spaces, then its description wrapped with an indent
// of six.
QString optionsHelp(const QList<Option> &options)
{
    QString text;
    for (const Option &option : options)
        text += QStringLiteral("  ") + optionLabel(option) + QLatin1Char('\n') + wrap(option.description, 6);
    return text;
}

// roff: backslashes doubled, dashes as minus signs, no line starting with a control character.
QString roff(const QString &text)
{
    QString escaped = text;
    // Backslashes are replaced before dashes, so the backslashes added for dashes are not escaped
    // again: "a-b\c" becomes "a\-b\ec".
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\e")).replace(QLatin1Char('-'), QLatin1String("\\-"));
    // A line that begins with . or ' would be read as a request; the zero-width \& in front of it
    // makes it plain text.
    if (escaped.startsWith(QLatin1Char('.')) || escaped.startsWith(QLatin1Char('\'')))
        escaped.prepend(QLatin1String("\\&"));
    return escaped;
}

// Text for a man page: in lines short enough for a terminal's source view,
// each escaped on its own so that none starts with a control character.
QString roffLines(const QString &text)
{
    // Escaping lengthens a line: wrapped shorter, it stays within 80 bytes.
    QStringList lines = wrap(text, 0, 66).trimmed().split(QLatin1Char('\n'));
    // trimmed dropped wrap's final newline, so the split gives no empty last line and the result
    // has no trailing newline; callers add their own.
    for (QString &line : lines)
        line = roff(line);
    return lines.join(QLatin1Char('\n'));
}

QString manOptions(const QList<Option> &options)
{
    QString text;
    // One tagged paragraph (.TP) per option: a bold label with escaped dashes, the value name in
    // italics, then the description lines.
    for (const Option &option : options) {
        text += QStringLiteral(".TP\n.B %1\\-\\-%2%3\n%4\n")
                    .arg(option.shortName.isEmpty() ? QString() : QStringLiteral("\\-%1, ").arg(option.shortName),
                         roff(option.name),
                         option.valueName.isEmpty() ? QString() : QStringLiteral(" \\fI%1\\fR").arg(option.valueName),
                         roffLines(option.description));
    }
    return text;
}

QString words(const QStringList &list)
{
    return list.join(QLatin1Char(' '));
}

// The fixed words bash may offer for an option's value. An adapter gets sim, plus "sim:" followed
// by each part name. Kinds with no fixed list, such as files and numbers, give an empty string, so
// compgen offers nothing.
QString valuesOf(Kind kind)
{
    switch (kind) {
    case Kind::Part: return words(partNames());
    case Kind::Format: return words(formats());
    case Kind::LogFormat: return words(logFormats());
    case Kind::Adapter: {
        QStringList adapters{QStringLiteral("sim")};
        for (const QString &part : partNames())
            adapters << QStringLiteral("sim:") + part;
        return words(adapters);
    }
    default: return QString();
    }
}
} // namespace

QString CommandDocs::programHelp()
{
    QString text = QStringLiteral("Usage: mz510x COMMAND [OPTIONS] [ARGUMENTS]\n\n") + wrap(Introduction, 0);
    text += QStringLiteral("\nCommands:\n");
    for (const Command &command : commands())
        text += QStringLiteral("  %1%2\n").arg(command.name.leftJustified(10), command.summary);
    text += QStringLiteral("\nOptions of every command:\n") + optionsHelp(commonOptions());
    // --version is written by hand because it is not in commonOptions, so it appears only in the
    // program's help.
    text += QStringLiteral("  -V, --version\n      Show the version and exit.\n");
    text += QStringLiteral("\nmz510x COMMAND --help shows the command's own arguments and options.\n\n");
    text += QStringLiteral("Exit status:\n") + wrap(ExitStatus, 2);
    return text;
}

QString CommandDocs::commandHelp(const Command &command)
{
    QString text =
        QStringLiteral("Usage: mz510x %1 [OPTIONS]%2\n\n")
            .arg(command.name, command.arguments.isEmpty() ? QString() : QLatin1Char(' ') + command.arguments);
    // The command's own options come before the ones every command takes.
    text +=
        wrap(command.description, 0) + QStringLiteral("\nOptions:\n") + optionsHelp(command.options + commonOptions());
    return text;
}

QString CommandDocs::manPage()
{
    // The .TH date is the build date as YYYY-MM-DD with zero padding; the source field is mz510x
    // and the version text.
    QString text = QStringLiteral(".TH MZ510X 1 %1 \"mz510x %2\" \"User Commands\"\n")
                       .arg(QString::asprintf("%04d-%02d-%02d", BuildDate::Year, BuildDate::Month, BuildDate::Day),
                            QLatin1String(Version::Text));
    text += QStringLiteral(".SH NAME\nmz510x \\- %1\n").arg(roff(Summary));
    text += QStringLiteral(".SH SYNOPSIS\n");
    QStringList synopsis;
    for (const Command &command : commands()) {
        synopsis << QStringLiteral(".B mz510x %1\n[\\fIOPTIONS\\fR]%2\n")
                        .arg(command.name,
                             command.arguments.isEmpty() ? QString() : QLatin1Char(' ') + roff(command.arguments));
    }
    // A .br between entries puts each command's synopsis on its own line.
    text += synopsis.join(QStringLiteral(".br\n"));
    text += QStringLiteral(".SH DESCRIPTION\n%1\n.SH COMMANDS\n").arg(roffLines(Introduction));
    for (const Command &command : commands()) {
        // Trimmed so a command without arguments gets no trailing space in its heading.
        text += QStringLiteral(".SS %1\n%2\n")
                    .arg((command.name + QLatin1Char(' ') + roff(command.arguments)).trimmed(),
                         roffLines(command.description));
        // Only the command's own options are listed here; the shared ones appear once, in the
        // OPTIONS section.
        text += manOptions(command.options);
    }
    text += QStringLiteral(".SH OPTIONS\nEvery command takes these options.\n") + manOptions(commonOptions());
    text += QStringLiteral(".SH EXIT STATUS\n%1\n").arg(roffLines(ExitStatus));
    // .nf and .fi turn filling off and back on, so the example lines print as written.
    text += QStringLiteral(".SH EXAMPLES\n.nf\nmz510x read \\-\\-adapter sim\nmz510x write \\-\\-adapter sim "
                           "charge\\-current=2048 charge\\-option=F902 \\-\\-verify\nmz510x snapshot save board.txt\n"
                           "mz510x snapshot diff board.txt\nmz510x log \\-\\-period 1 \\-\\-count 10 \\-\\-output "
                           "log.txt\n.fi\n");
    text += QStringLiteral(".SH FILES\n"
                           ".TP\n.I /dev/i2c\\-N\n"
                           "The adapters' device nodes (the kernel's i2c\\-dev module).\n"
                           ".TP\n.I /sys/bus/i2c/devices/i2c\\-N\n"
                           "What tells a USB adapter from a bus of the computer, and an unplug.\n"
                           ".TP\n.I ~/.config/mz510x/mz510xEV.ini\n"
                           "The window's settings, read for the I2C Test Address; never written.\n"
                           ".TP\n.I ~/.config/mz510x/store\\-spool\\-*.sqlite\n"
                           "The samples of mz510x log \\-\\-store that wait for a PostgreSQL server to\n"
                           "come back; sent and removed when it does, or at the next start.\n"
                           ".TP\n.I /etc/udev/rules.d/60\\-mz510x\\-i2c.rules\n"
                           "The udev rule that opens the USB adapters' nodes to their users.\n");
    return text;
}

// Fills the bash template with five generated pieces: branches for option values, the |-joined
// options whose next word the scan skips, the command names, each command's option list, and each
// command's argument replies. The template checks $prev first, so completing an option's value
// returns before commands, options or arguments are considered.
QString CommandDocs::bashCompletion()
{
    // The replies to an option's value, by option; one option name may take
    // other values in another command (--format of read and of log).
    QStringList valueOptions;
    QHash<QString, QList<std::pair<QString, QString>>> valueReplies; // option: (command or empty, reply)
    // Records the reply for one option's value; flags (no value name) get none. Each option enters
    // valueOptions once, in the order first met. A reply equal to one already recorded for the
    // same option is dropped, so an option completed the same way everywhere keeps a single entry.
    const auto addValueCase = [&](const Option &option, const QString &command) {
        if (option.valueName.isEmpty())
            return;
        const QString name = QStringLiteral("--") + option.name;
        if (!valueOptions.contains(name))
            valueOptions << name;
        const QString reply =
            option.kind == Kind::File ? QStringLiteral("compgen -f -- \"$cur\"")
            : option.kind == Kind::Adapter
                ? QStringLiteral("compgen -W \"%1\" -- \"$cur\"; compgen -G \"/dev/i2c-*\"").arg(valuesOf(option.kind))
                : QStringLiteral("compgen -W \"%1\" -- \"$cur\"").arg(valuesOf(option.kind));
        auto &replies = valueReplies[name];
        if (std::none_of(replies.begin(), replies.end(), [&](const auto &r) { return r.second == reply; }))
            replies.append({command, reply});
    };
    // Common options are recorded first with an empty command name, so each is the first reply of
    // its option.
    for (const Option &option : commonOptions())
        addValueCase(option, QString());
    QString optionCases;
    QString argumentCases;
    for (const Command &command : commands()) {
        for (const Option &option : command.options)
            addValueCase(option, command.name);
        QStringList names;
        for (const Option &option : command.options + commonOptions())
            names << QStringLiteral("--") + option.name;
        // $options holds the command's own and the common option names; they are offered when the
        // word begins with a dash.
        optionCases += QStringLiteral("        %1) options=\"%2\" ;;\n").arg(command.name, words(names));
        QString reply;
        switch (command.argumentKind) {
        case Kind::Register: reply = QStringLiteral("compgen -W \"%1\" -- \"$cur\"").arg(words(registerKeys())); break;
        case Kind::Assignment:
            // -S = appends = to each key, so charge-current completes to charge-current=. The
            // script then turns off the space after a reply ending in =.
            reply = QStringLiteral("compgen -S = -W \"%1\" -- \"$cur\"").arg(words(registerKeys()));
            break;
        case Kind::Action:
            // For snapshot, the first argument is an action and every later one is a file name.
            reply = QStringLiteral("if [ \"$arguments\" -eq 0 ]; then compgen -W \"%1\" -- \"$cur\"; else compgen -f "
                                   "-- \"$cur\"; fi")
                        .arg(words(snapshotActions()));
            break;
        // A command without an argument kind gets no branch here, so only its options complete.
        default: continue;
        }
        argumentCases += QStringLiteral("        %1) COMPREPLY=($(%2)) ;;\n").arg(command.name, reply);
    }
    QStringList commandNames;
    for (const Command &command : commands())
        commandNames << command.name;
    QString valueCases;
    for (const QString &name : std::as_const(valueOptions)) {
        const auto &replies = valueReplies[name];
        // With a single reply, the command does not need checking.
        if (replies.size() == 1) {
            valueCases += QStringLiteral("        %1) COMPREPLY=($(%2)); return ;;\n").arg(name, replies[0].second);
            continue;
        }
        QString byCommand;
        // Several replies are written last to first, and the first one recorded becomes the *
        // branch. This is needed because a bash case takes its first matching pattern, so * must
        // come last. --format, for instance, gets log's reply under log) and read's reply,
        // recorded first, under *.
        for (qsizetype i = replies.size() - 1; i >= 0; --i) {
            byCommand += QStringLiteral(" %1) COMPREPLY=($(%2)) ;;")
                             .arg(i == 0 ? QStringLiteral("*") : replies[i].first, replies[i].second);
        }
        valueCases += QStringLiteral("        %1) case \"$command\" in%2 esac; return ;;\n").arg(name, byCommand);
    }

    // Bash splits "--format=csv" and "sim:mz5101" at = and :, and replaces only
    // the piece after the last of them: the words are joined again, an option's
    // value taken after its =, and what stands before a : cut off the replies.
    return QStringLiteral(
               "# bash completion for mz510x, made from its option table by mz510x --completion\n"
               "_mz510x_reply()\n"
               "{\n"
               "    local command=\"\" arguments=0 options=\"\" i word\n"
               "    for ((i = 1; i < ${#words[@]} - 1; i++)); do\n"
               "        word=\"${words[i]}\"\n"
               "        case \"$word\" in\n"
               "            %2) ((i++)) ;;\n"
               "            -*) ;;\n"
               "            *) if [ -z \"$command\" ]; then command=\"$word\"; else ((arguments++)); fi ;;\n"
               "        esac\n"
               "    done\n"
               "    case \"$prev\" in\n"
               "%1"
               "    esac\n"
               "    if [ -z \"$command\" ]; then\n"
               "        COMPREPLY=($(compgen -W \"%3 --help --version\" -- \"$cur\"))\n"
               "        return\n"
               "    fi\n"
               "    case \"$command\" in\n"
               "%4"
               "    esac\n"
               "    if [[ \"$cur\" == -* ]]; then\n"
               "        COMPREPLY=($(compgen -W \"$options\" -- \"$cur\"))\n"
               "        return\n"
               "    fi\n"
               "    case \"$command\" in\n"
               "%5"
               "    esac\n"
               "}\n"
               "_mz510x()\n"
               "{\n"
               "    local -a words=()\n"
               "    local i cur prev\n"
               "    for ((i = 0; i <= COMP_CWORD; i++)); do\n"
               "        if ((i > 1)) && [[ \"${COMP_WORDS[i]}\" == [=:] || \"${words[-1]}\" == *[=:] ]]; then\n"
               "            words[-1]+=\"${COMP_WORDS[i]}\"\n"
               "        else\n"
               "            words+=(\"${COMP_WORDS[i]}\")\n"
               "        fi\n"
               "    done\n"
               "    cur=\"${words[-1]}\" prev=\"${words[-2]}\"\n"
               "    if [[ \"$cur\" == --*=* ]]; then\n"
               "        prev=\"${cur%%=*}\" cur=\"${cur#*=}\"\n"
               "    fi\n"
               "    _mz510x_reply\n"
               "    if [[ \"$cur\" == *:* ]]; then\n"
               "        COMPREPLY=(\"${COMPREPLY[@]#\"${cur%:*}:\"}\")\n"
               "    fi\n"
               "    [[ \"${COMPREPLY[0]-}\" == *= ]] && compopt -o nospace 2>/dev/null\n"
               "}\n"
               "complete -F _mz510x mz510x\n")
        .arg(valueCases, valueOptions.join(QLatin1Char('|')), words(commandNames), optionCases, argumentCases);
}
