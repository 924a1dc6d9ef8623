/*
 * Writes and reads register snapshots as text: a magic first line, a part line, a time line, then
 * one KEY=VALUE line per register. parse checks that layout line by line and reports the first
 * fault with its line number. load and save wrap toText and parse with file access through
 * SafeFiles. compareSnapshots lists the registers whose words differ, and describe renders one
 * such entry.
 */
#include "registers/RegisterSnapshot.h"

#include "chip/PartTable.h"
#include "chip/RegisterBits.h"
#include "chip/RegisterValue.h"
#include "common/Miscellaneous.h"
#include "common/SafeFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringList>

namespace {
const QString PartPrefix = QStringLiteral("# part: ");
const QString TimePrefix = QStringLiteral("# time: ");
} // namespace

QByteArray RegisterSnapshot::toText() const
{
    QString text = Magic + QLatin1Char('\n');
    text += PartPrefix + QLatin1String(PartTable::parts()[std::size_t(partIndex)].name) + QLatin1Char('\n');
    // Pinning the time to its own offset from UTC makes the ISO text carry that offset.
    text += TimePrefix + time.toOffsetFromUtc(time.offsetFromUtc()).toString(Qt::ISODate) + QLatin1Char('\n');
    for (const Chip::Register &reg : Chip::registers())
        text += QStringLiteral("%1=%2\n").arg(QLatin1String(reg.key), RegisterValue::text(reg, word(reg.id)));
    return text.toUtf8();
}

std::optional<RegisterSnapshot> RegisterSnapshot::parse(const QByteArray &content, QString &error)
{
    // Written as UTF-8; an editor may save it as UTF-16 (with a byte order
    // mark, or known by its first character, '#').
    QStringDecoder decoder(QStringConverter::encodingForData(content, u'#').value_or(QStringConverter::Utf8));
    const QString text = decoder(content);
    // Invalid bytes or a NUL character, as in a binary file, are refused before any line is looked
    // at.
    if (decoder.hasError() || text.contains(QChar(0))) {
        error = QStringLiteral("not a text file");
        return std::nullopt;
    }
    QStringList lines = text.split(QLatin1Char('\n'));
    // A final newline leaves an empty last piece, dropped here; an empty file becomes no lines and
    // then fails the magic check.
    if (lines.last().isEmpty())
        lines.removeLast();
    const auto fail = [&error](qsizetype index, const QString &why) {
        error = QStringLiteral("line %1: %2").arg(index + 1).arg(why);
        return std::nullopt;
    };
    // Trimming also strips the carriage return of CRLF lines; a line past the end reads as empty,
    // so a short file fails on its first missing header line.
    const auto line = [&lines](qsizetype index) { return index < lines.size() ? lines[index].trimmed() : QString(); };

    RegisterSnapshot snapshot;
    if (line(0) != Magic)
        return fail(0, QStringLiteral("not an mz510x register snapshot (the first line must be \"%1\")").arg(Magic));
    if (!line(1).startsWith(PartPrefix))
        return fail(1, QStringLiteral("\"%1PART\" expected").arg(PartPrefix));
    const auto part = PartTable::indexOf(line(1).mid(PartPrefix.size()));
    if (!part)
        return fail(1, QStringLiteral("unknown part '%1'").arg(line(1).mid(PartPrefix.size())));
    snapshot.partIndex = *part;
    // The time is parsed before its prefix is checked; both faults give the same message.
    snapshot.time = QDateTime::fromString(line(2).mid(TimePrefix.size()), Qt::ISODate);
    if (!line(2).startsWith(TimePrefix) || !snapshot.time.isValid())
        return fail(2, QStringLiteral("\"%1YYYY-MM-DDThh:mm:ss\" expected").arg(TimePrefix));

    std::array<bool, 6> seen{};
    // Blank lines and '#' lines are skipped anywhere after the header, and register lines may come
    // in any order.
    for (qsizetype i = 3; i < lines.size(); ++i) {
        const QString entry = line(i);
        if (entry.isEmpty() || entry.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype equals = entry.indexOf(QLatin1Char('='));
        if (equals < 0)
            return fail(i, QStringLiteral("REGISTER=VALUE expected, not '%1'").arg(entry));
        const QString key = entry.left(equals).trimmed();
        const Chip::Register *reg = Chip::registerNamed(key);
        // A register that registerNamed finds under another spelling is still refused: the key
        // must equal the register's key exactly.
        if (!reg || key != QLatin1String(reg->key))
            return fail(i, QStringLiteral("unknown register '%1'").arg(key));
        if (seen[std::size_t(reg->id)])
            return fail(i, QStringLiteral("%1 is given twice").arg(key));
        QString why;
        const auto word = RegisterValue::parse(*reg, entry.mid(equals + 1).trimmed(), why);
        if (!word)
            return fail(i, why);
        // A key counts as seen only once its value has parsed; a repeated key is refused even when
        // both values agree.
        seen[std::size_t(reg->id)] = true;
        snapshot.setWord(reg->id, *word);
    }
    for (const Chip::Register &reg : Chip::registers()) {
        if (!seen[std::size_t(reg.id)])
            return fail(lines.size(), QStringLiteral("the snapshot ends without %1").arg(QLatin1String(reg.key)));
    }
    return snapshot;
}

std::optional<RegisterSnapshot> RegisterSnapshot::load(const QString &path, QString &error)
{
    // Only a regular file of a snapshot's size: a FIFO would wait for ever,
    // /dev/zero would never end.
    const SafeFiles::ReadResult file = SafeFiles::readRegular(path, MaximumBytes, true);
    if (!file.error.isEmpty()) {
        error = QStringLiteral("cannot read %1: %2").arg(path, file.error);
        return std::nullopt;
    }
    QString why;
    auto snapshot = parse(file.data, why);
    if (!snapshot)
        error = QStringLiteral("%1: %2").arg(path, why);
    return snapshot;
}

bool RegisterSnapshot::save(const QString &path, QString &error) const
{
    const QByteArray text = toText();
    // A device or a pipe (/dev/stdout) is written to, never replaced; a file
    // is replaced whole or not at all, and a link to one is replaced, not
    // followed.
    const QFileInfo target(path);
    QString why;
    if (target.exists() && !target.isFile()) {
        QFile device;
        // AutoCloseHandle hands the descriptor to the QFile, which closes it when the QFile is
        // closed or destroyed.
        if (const int fd = SafeFiles::openStream(path, false, why); fd >= 0)
            why = device.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)
                      ? Miscellaneous::WriteWhole(device, text)
                      : device.errorString();
    } else {
        why = SafeFiles::replaceWhole(path, text);
    }
    if (why.isEmpty())
        return true;
    error = QStringLiteral("cannot write %1: %2").arg(path, why);
    return false;
}

QString RegisterDifference::describe(int partIndex, const QString &firstName, const QString &secondName) const
{
    // Reads as "Name (address): value in first, value in second; bits A, B", with the bit names
    // taken for the given part.
    return QStringLiteral("%1 (%2): %3 in %4, %5 in %6; bits %7")
        .arg(QLatin1String(reg->name), RegisterValue::address(*reg), RegisterValue::withUnit(*reg, first), firstName,
             RegisterValue::withUnit(*reg, second), secondName,
             RegisterBits::names(*reg, bits, partIndex).join(QStringLiteral(", ")));
}

QList<RegisterDifference> compareSnapshots(const RegisterSnapshot &first, const RegisterSnapshot &second)
{
    QList<RegisterDifference> result;
    for (const Chip::Register &reg : Chip::registers()) {
        const quint16 a = first.word(reg.id);
        const quint16 b = second.word(reg.id);
        // A zero mask leaves the register out, so the list holds only differing registers, in
        // register order.
        if (const quint16 bits = RegisterBits::differing(reg, a, b))
            result.append({&reg, a, b, bits});
    }
    return result;
}
