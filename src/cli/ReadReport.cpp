/*
 * Renders the registers read by mz510x read as text, CSV or JSON. render picks the writer by
 * Format, and each writer walks the readings in order, asking RegisterValue and RegisterBits for
 * the value, unit, bit names and warning. Text and CSV produce one entry per reading, and JSON
 * produces one array element per reading.
 */
#include "cli/ReadReport.h"

#include "chip/RegisterBits.h"
#include "chip/RegisterValue.h"
#include "chip/Word.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace {
// The bits the chip does not keep are the complement of keptBits, so a register keeping 0x0FFF
// reports 0xF000.
quint16 notKept(const Chip::Register &reg)
{
    return quint16(~reg.keptBits);
}

QString text(const QList<ReadReport::Reading> &readings, int partIndex)
{
    QString result;
    for (const auto &[reg, word] : readings) {
        result += QStringLiteral("%1 (%2, %3): %4")
                      .arg(QLatin1String(reg->name), QLatin1String(reg->key), RegisterValue::address(*reg),
                           QStringLiteral("0x") + Word::hexOf(word));
        // Hex registers show only the word, because their number has no unit.
        if (!reg->hex)
            result += QStringLiteral(" = ") + RegisterValue::withUnit(*reg, word);
        const QStringList set = RegisterBits::names(*reg, word, partIndex);
        result += QStringLiteral("\n  set bits: %1\n")
                      .arg(set.isEmpty() ? QStringLiteral("none") : set.join(QStringLiteral(", ")));
        // Read-only registers say so instead of listing not-kept ranges, since nothing written to
        // them is kept.
        result += Chip::isWritable(*reg)
                      ? QStringLiteral("  not kept by the chip: %1\n").arg(RegisterBits::ranges(notKept(*reg)))
                      : QStringLiteral("  read-only\n");
        if (const auto warning = RegisterValue::warning(*reg, word))
            result += QStringLiteral("  warning: %1\n").arg(*warning);
    }
    return result;
}

// A field is quoted only when it holds a comma or a double quote, and inner quotes are doubled:
// a"b becomes "a""b".
QString csvField(const QString &value)
{
    if (!value.contains(QLatin1Char(',')) && !value.contains(QLatin1Char('"')))
        return value;
    return QLatin1Char('"') + QString(value).replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"');
}

QString csv(const QList<ReadReport::Reading> &readings, int partIndex)
{
    // Eight columns, in the same order as the fields built below.
    QString result = QStringLiteral("register,address,word,value,unit,set_bits,not_kept,warning\n");
    for (const auto &[reg, word] : readings) {
        // The value is empty for hex registers, and set bits are joined by "; " so the list stays
        // inside one column. not_kept is written as hex even for read-only registers.
        const QStringList fields{QLatin1String(reg->key),
                                 RegisterValue::address(*reg),
                                 QStringLiteral("0x") + Word::hexOf(word),
                                 reg->hex ? QString() : QString::number(word),
                                 QLatin1String(reg->unit),
                                 RegisterBits::names(*reg, word, partIndex).join(QStringLiteral("; ")),
                                 QStringLiteral("0x") + Word::hexOf(notKept(*reg)),
                                 RegisterValue::warning(*reg, word).value_or(QString())};
        QStringList quoted;
        for (const QString &field : fields)
            quoted << csvField(field);
        result += quoted.join(QLatin1Char(',')) + QLatin1Char('\n');
    }
    return result;
}

// Every bit, bit 15 first: {"bit": 11, "name": "(2048 mA)", "value": 1}, the
// name without the bit's number in front.
QJsonArray jsonBits(const Chip::Register &reg, quint16 word, int partIndex)
{
    QJsonArray bits;
    for (int bit = 15; bit >= 0; --bit) {
        bits.append(QJsonObject{{QStringLiteral("bit"), bit},
                                {QStringLiteral("name"), RegisterBits::name(reg, bit, partIndex).section(u' ', 1)},
                                {QStringLiteral("value"), (word >> bit) & 1}});
    }
    return bits;
}

// Numbers as numbers, so that jq and scripts compute with them; the word in
// hex beside it as the window shows it.
QString json(const QList<ReadReport::Reading> &readings, int partIndex)
{
    QJsonArray array;
    for (const auto &[reg, word] : readings) {
        const auto warning = RegisterValue::warning(*reg, word);
        // Value and unit are null for hex registers, and warning is null when the register has
        // none, so each object carries the same keys.
        array.append(QJsonObject{
            {QStringLiteral("register"), QLatin1String(reg->key)},
            {QStringLiteral("name"), QLatin1String(reg->name)},
            {QStringLiteral("address"), reg->address},
            {QStringLiteral("word"), word},
            {QStringLiteral("hex"), Word::hexOf(word)},
            {QStringLiteral("value"), reg->hex ? QJsonValue() : QJsonValue(word)},
            {QStringLiteral("unit"), reg->hex ? QJsonValue() : QJsonValue(QLatin1String(reg->unit))},
            {QStringLiteral("bits"), jsonBits(*reg, word, partIndex)},
            {QStringLiteral("setBits"), QJsonArray::fromStringList(RegisterBits::names(*reg, word, partIndex))},
            {QStringLiteral("notKeptBits"), notKept(*reg)},
            {QStringLiteral("warning"), warning ? QJsonValue(*warning) : QJsonValue()},
        });
    }
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Indented));
}
} // namespace

// Only the exact lowercase names match, and anything else gives nullopt for the caller to report.
std::optional<ReadReport::Format> ReadReport::format(const QString &name)
{
    if (name == QLatin1String("text"))
        return Format::Text;
    if (name == QLatin1String("csv"))
        return Format::Csv;
    if (name == QLatin1String("json"))
        return Format::Json;
    return std::nullopt;
}

QString ReadReport::render(const QList<Reading> &readings, int partIndex, Format format)
{
    switch (format) {
    case Format::Text: return text(readings, partIndex);
    case Format::Csv: return csv(readings, partIndex);
    case Format::Json: return json(readings, partIndex);
    }
    // Reached only by a Format value outside the three enumerators.
    return QString();
}
