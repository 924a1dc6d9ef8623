// The settings editor: whatever the file holds and whatever section, key and
// value are set (the first line of the input, split at tabs), the key reads
// back, GetIniSetting gives it cut at its first ";" as the comment rule says,
// and every byte outside the one line written (or the lines added) is kept.
#include "FuzzCheck.h"
#include "common/IniFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

namespace {
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A section or key name the file's form can hold: no line break, no "=", no
// brackets, not starting as a comment; "" when the text cannot be one.
QString nameFrom(const QByteArray &text)
{
    QString name = QString::fromLatin1(text).trimmed();
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c == QLatin1Char('=') || c == QLatin1Char('[') || c == QLatin1Char(']'))
            return QString();
    }
    return name.startsWith(QLatin1Char(';')) ? QString() : name;
}

// The name with the case of its ASCII letters swapped. (QString::toUpper maps
// some letters to two, "ß" to "SS", which no case-insensitive match takes
// for the same name.)
QString otherCase(QString name)
{
    for (QChar &c : name) {
        if (c.unicode() < 0x80 && c.isLetter())
            c = c.isUpper() ? c.toLower() : c.toUpper();
    }
    return name;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("mz510xEV.ini"));
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype end = input.indexOf('\n');
    const QList<QByteArray> wanted = input.left(end < 0 ? 0 : end).split('\t');
    const QByteArray before = end < 0 ? input : input.mid(end + 1);
    QString section = nameFrom(wanted.value(0));
    QString key = nameFrom(wanted.value(1));
    QString value = QString::fromUtf8(wanted.value(2)).trimmed();
    if (section.isEmpty() || key.isEmpty() || value.contains(QLatin1Char('\r'))) {
        section = QStringLiteral("system");
        key = QStringLiteral("Log Time");
        value = QStringLiteral("12 ; seconds");
    }
    {
        QFile file(path);
        FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        FUZZ_CHECK(file.write(before) == before.size());
    }
    IniFile ini(path);
    FUZZ_CHECK(ini.setValue(section, key, value));
    FUZZ_CHECK(ini.value(otherCase(section), otherCase(key)) == value);
    // Up to 59 characters (the reader's buffer), then up to the first ";".
    const QString kept = value.left(59);
    const qsizetype comment = kept.indexOf(QLatin1Char(';'));
    FUZZ_CHECK(GetIniSetting(section, key, QString(), path) == (comment < 0 ? kept : kept.left(comment).trimmed()));

    // The bytes that changed lie within one line of the old file, or nothing
    // of it changed and lines were only added.
    const QByteArray after = readAll(path);
    qsizetype prefix = 0;
    while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix])
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < before.size() - prefix && suffix < after.size() - prefix &&
           before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    const QByteArray replaced = before.mid(prefix, before.size() - prefix - suffix);
    FUZZ_CHECK(!replaced.contains('\n') && !replaced.contains('\r'));
    return 0;
}
