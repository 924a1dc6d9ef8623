/*
 * Reads the input file's four items into a Values record. items() cuts the text into at most four
 * trimmed strings. read() then checks them in order: the first as hexadecimal Charge Option text,
 * the others through registerNumber. Each item is written into values as soon as it passes.
 */
#include "registers/InputFile.h"

#include "chip/Word.h"
#include "common/Miscellaneous.h"

#include <QList>
#include <optional>

namespace {
bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

qsizetype leadingHexDigits(const QString &text)
{
    qsizetype count = 0;
    while (count < text.size() && isHexDigit(text.at(count)))
        ++count;
    return count;
}

// Splits the text into at most four items by the delimited-reading rules.
QList<QString> items(const QString &text)
{
    QList<QString> result;
    qsizetype at = 0;
    // Whitespace skipping runs across line breaks, so blank lines add no item, while two commas in
    // a row add an empty one: "1,,3" gives "1", "", "3", and a trailing comma adds nothing.
    while (result.size() < InputFile::ItemCount) {
        while (at < text.size() && text.at(at).isSpace())
            ++at;
        if (at >= text.size())
            break;
        QString item;
        // A quoted item keeps everything between its quotes, commas included; an unclosed quote
        // runs to the end of the text, and text after the closing quote up to the comma is
        // appended.
        if (text.at(at) == u'"') {
            const qsizetype close = text.indexOf(u'"', at + 1);
            item = text.mid(at + 1, close < 0 ? -1 : close - at - 1);
            at = close < 0 ? text.size() : close + 1;
        }
        qsizetype end = at;
        while (end < text.size() && text.at(end) != u',' && text.at(end) != u'\n' && text.at(end) != u'\r')
            ++end;
        item += text.mid(at, end - at);
        result.append(item.trimmed());
        at = end < text.size() && text.at(end) == u',' ? end + 1 : end;
    }
    return result;
}

// A decimal item of 0 to 65535; an empty item is 0.
std::optional<qint32> registerNumber(const QString &item, QString &why)
{
    if (item.isEmpty())
        return 0;
    bool ok = false;
    const qlonglong value = item.toLongLong(&ok);
    // toLongLong accepts a leading plus sign, which is refused here; a negative number fails the
    // range check below.
    if (!ok || item.startsWith(u'+')) {
        why = QStringLiteral("is not a whole number");
        return std::nullopt;
    }
    if (value < 0 || value > 65535) {
        why = QStringLiteral("is outside 0 to 65535");
        return std::nullopt;
    }
    return qint32(value);
}
} // namespace

InputFile::ReadResult InputFile::read(const QByteArray &content, Values &values)
{
    ReadResult result;
    const QList<QString> found = items(QString::fromLocal8Bit(content));
    // Item i (counting from 1) goes to numbers[i - 1]; a later bad item leaves the earlier ones
    // already replaced.
    qint32 *numbers[] = {&values.ChargeCurrentValue, &values.ChargeVoltageValue, &values.InputCurrentValue};
    for (int i = 0; i < ItemCount; ++i) {
        if (i >= found.size()) {
            result.cutShort = true;
            result.problem = QStringLiteral("holds %1 of the 4 items").arg(found.size());
            return result;
        }
        const QString &item = found.at(i);
        QString why;
        if (i == 0) {
            if (leadingHexDigits(item) > 4)
                why = QStringLiteral("has more than four hexadecimal digits");
            else if (!item.isEmpty() && leadingHexDigits(item) == 0)
                why = QStringLiteral("does not start with a hexadecimal digit");
            else
                values.ChargeOptionText = item;
            // ChargeOptionText keeps the item as typed, and only its word is cut to the leading
            // digits; an empty item is stored as empty text, whose word is 0.
            if (why.isEmpty() && leadingHexDigits(item) < item.size()) {
                result.warning = QStringLiteral("item 1 %1 has text after its hexadecimal digits: taken as %2")
                                     .arg(Miscellaneous::Quoted(item), Word::hexOf(chargeOptionWord(item)));
            }
        } else if (const auto number = registerNumber(item, why)) {
            *numbers[i - 1] = *number;
        }
        if (!why.isEmpty()) {
            result.problem = QStringLiteral("item %1 %2 %3").arg(i + 1).arg(Miscellaneous::Quoted(item), why);
            return result;
        }
        result.itemsRead = i + 1;
    }
    return result;
}

quint16 InputFile::chargeOptionWord(const QString &text)
{
    const QString digits = text.left(leadingHexDigits(text));
    return digits.isEmpty() ? 0 : quint16(digits.toUInt(nullptr, 16));
}
