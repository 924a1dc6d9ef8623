#pragma once

#include <QList>
#include <QString>

// Every command and option of mz510x in one table: --help, the manual page,
// the bash completion and the parser are all made from it.
namespace CommandTable {
// What a value or an argument is, so that the completion can offer it.
enum class Kind { None, File, Register, Assignment, Part, Format, LogFormat, Adapter, Number, Action };

struct Option
{
    QString name;      // without the dashes
    QString valueName; // empty for a flag
    QString description;
    Kind kind = Kind::None;
    QString shortName; // "y" for -y; empty when there is none
};

struct Command
{
    QString name;
    QString arguments; // "[REGISTER...]"
    QString summary;   // one line
    QString description;
    QList<Option> options; // besides the common ones
    Kind argumentKind = Kind::None;
};

const QList<Option> &commonOptions();
const QList<Command> &commands();
const Command *command(const QString &name);
// The options that take a value, of every command: how to tell an option's
// value from the command word when scanning the arguments.
bool takesValue(const QString &optionName);

// The register names that the commands take, and the values of the enumerations.
QStringList registerKeys();
QStringList partNames();
QStringList formats();
QStringList logFormats();
QStringList snapshotActions();
// The candidate closest to a mistyped word, when one is close enough to be
// what was meant ("raed": "read"); empty otherwise.
QString closest(const QString &word, const QStringList &candidates);
// " (did you mean 'read'?)" for a word close to one of the candidates, else empty.
QString didYouMean(const QString &word, const QStringList &candidates);
} // namespace CommandTable
