#include "common/IniFile.h"

#include "common/SafeFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QList>
#include <optional>
#include <utility>

namespace {
// One line of the file with its line ending kept apart, so that a rewrite can
// reproduce every untouched line byte for byte.
struct Line
{
    QByteArray text;
    QByteArray ending;
};

// Lines end in LF, CR LF or a lone CR (as an old editor writes them).
QList<Line> splitLines(const QByteArray &content)
{
    QList<Line> lines;
    qsizetype start = 0;
    while (start < content.size()) {
        qsizetype end = start;
        while (end < content.size() && content.at(end) != '\n' && content.at(end) != '\r')
            ++end;
        qsizetype next = end;
        if (next < content.size() && content.at(next) == '\r')
            ++next;
        if (next < content.size() && content.at(next) == '\n')
            ++next;
        lines.append({content.mid(start, end - start), content.mid(end, next - end)});
        start = next;
    }
    return lines;
}

std::optional<QString> sectionName(const QByteArray &line)
{
    const QString text = QString::fromUtf8(line).trimmed();
    if (!text.startsWith(QLatin1Char('[')))
        return std::nullopt;
    const qsizetype close = text.indexOf(QLatin1Char(']'));
    return text.mid(1, close < 0 ? -1 : close - 1).trimmed();
}

// The key and value of a "key=value" line; nothing for comments and other lines.
std::optional<std::pair<QString, QString>> keyValue(const QByteArray &line)
{
    const QString text = QString::fromUtf8(line);
    if (text.trimmed().startsWith(QLatin1Char(';')))
        return std::nullopt;
    const qsizetype equals = text.indexOf(QLatin1Char('='));
    if (equals < 0)
        return std::nullopt;
    return std::pair{text.left(equals).trimmed(), text.mid(equals + 1).trimmed()};
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

struct Location
{
    qsizetype sectionHeader = -1; // index of the section's header line, -1 if none
    qsizetype keyLine = -1;       // index of the key's line, -1 if none
    qsizetype sectionEnd = -1;    // index after the section's last non-blank line
};

Location locate(const QList<Line> &lines, const QString &section, const QString &key)
{
    Location found;
    bool inSection = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (const auto name = sectionName(lines[i].text)) {
            if (inSection)
                break; // only the first section of that name counts
            inSection = sameName(*name, section);
            if (inSection) {
                found.sectionHeader = i;
                found.sectionEnd = i + 1;
            }
            continue;
        }
        if (!inSection)
            continue;
        if (!lines[i].text.trimmed().isEmpty())
            found.sectionEnd = i + 1;
        const auto entry = keyValue(lines[i].text);
        if (entry && found.keyLine < 0 && sameName(entry->first, key))
            found.keyLine = i;
    }
    return found;
}

// The whole file, when it is a regular file of at most MaximumBytes: a FIFO
// would hang the start, /dev/zero would fill the memory.
SafeFiles::ReadResult readAll(const QString &filePath)
{
    return SafeFiles::readRegular(filePath, IniFile::MaximumBytes, true);
}
} // namespace

IniFile::IniFile(QString filePath)
    : m_filePath(std::move(filePath))
{
}

QString IniFile::value(const QString &section, const QString &key) const
{
    const QList<Line> lines = splitLines(readAll(m_filePath).data);
    const Location at = locate(lines, section, key);
    if (at.keyLine < 0)
        return QString();
    return keyValue(lines[at.keyLine].text)->second;
}

bool IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    const SafeFiles::ReadResult file = readAll(m_filePath);
    if (!file.error.isEmpty() && !file.missing)
        return false; // what could not be read is not replaced
    QList<Line> lines = splitLines(file.data);
    // New lines take the ending that the file already uses.
    QByteArray ending = "\n";
    for (const Line &line : lines) {
        if (!line.ending.isEmpty()) {
            ending = line.ending;
            break;
        }
    }
    const Location at = locate(lines, section, key);
    const QByteArray entry = (key + QLatin1Char('=') + value).toUtf8();
    if (at.keyLine >= 0) {
        const QString written = keyValue(lines[at.keyLine].text)->first;
        lines[at.keyLine].text = (written + QLatin1Char('=') + value).toUtf8();
    } else {
        // The last line gets an ending only when a line follows it now.
        const bool appending = at.sectionHeader < 0 || at.sectionEnd == lines.size();
        if (appending && !lines.isEmpty() && lines.last().ending.isEmpty())
            lines.last().ending = ending;
        if (at.sectionHeader >= 0) {
            lines.insert(at.sectionEnd, {entry, ending});
        } else {
            lines.append({'[' + section.toUtf8() + ']', ending});
            lines.append({entry, ending});
        }
    }

    const QFileInfo info(m_filePath);
    if (!QDir().mkpath(info.absolutePath()))
        return false;
    QByteArray text;
    for (const Line &line : std::as_const(lines))
        text += line.text + line.ending;
    if (SafeFiles::replaceWhole(m_filePath, text).isEmpty())
        return true;
    // A writable file in a folder that is not is written where it stands.
    return !QFileInfo(info.absolutePath()).isWritable() && SafeFiles::rewriteInPlace(m_filePath, text).isEmpty();
}

QString IniFile::problem() const
{
    const SafeFiles::ReadResult file = readAll(m_filePath);
    return file.missing ? QString() : file.error;
}

QString GetIniSetting(const QString &section, const QString &key, const QString &defaultValue, const QString &filePath)
{
    constexpr int BufferCharacters = 60; // one of them holds the terminator
    IniFile file(filePath);
    const QString returned = file.value(section, key).left(BufferCharacters - 1);
    if (returned.isEmpty()) {
        if (!defaultValue.isEmpty())
            file.setValue(section, key, defaultValue); // a read-only folder leaves the default in force
        return defaultValue;
    }
    const qsizetype comment = returned.indexOf(QLatin1Char(';'));
    return comment < 0 ? returned : returned.left(comment).trimmed();
}
