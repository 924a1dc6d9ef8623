/*
 * Turns register words to and from text. parse reads hex or decimal, going by the register's kind
 * and an optional 0x prefix. text and withUnit format a word, warning applies the register's range
 * limits, and address formats the register's address.
 */
#include "chip/RegisterValue.h"

#include "chip/Word.h"

std::optional<quint16> RegisterValue::parse(const Chip::Register &reg, const QString &text, QString &error)
{
    // 0x marks a hexadecimal number for every register; a hex register takes its digits without it too.
    const bool marked = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive);
    // For Charge Current, "0x14" and "20" both give 20; for Device ID, "F902" is read as hex.
    if (reg.hex || marked) {
        const auto word = Word::parseHexField(marked ? text.mid(2) : text);
        // error is written only on failure, so callers must test the returned value, not the text.
        if (!word) {
            error = reg.hex ? QStringLiteral("%1 takes one to four hexadecimal digits, with or without 0x (F902), "
                                             "not '%2'")
                                  .arg(QLatin1String(reg.key), text)
                            : QStringLiteral("%1 takes a whole number of %2 from 0 to 65535, or 0x and one to four "
                                             "hexadecimal digits, not '%3'")
                                  .arg(QLatin1String(reg.key), QLatin1String(reg.unit), text);
        }
        return word;
    }
    const auto number = Word::parseDecimalField(text);
    if (!number || *number > 0xFFFF) {
        error = QStringLiteral("%1 takes a whole number of %2 from 0 to 65535, not '%3'")
                    .arg(QLatin1String(reg.key), QLatin1String(reg.unit), text);
        return std::nullopt;
    }
    return quint16(*number);
}

QString RegisterValue::text(const Chip::Register &reg, quint16 word)
{
    return reg.hex ? Word::hexOf(word) : QString::number(word);
}

QString RegisterValue::withUnit(const Chip::Register &reg, quint16 word)
{
    return reg.hex ? QStringLiteral("0x") + Word::hexOf(word)
                   : QStringLiteral("%1 %2").arg(word).arg(QLatin1String(reg.unit));
}

std::optional<QString> RegisterValue::warning(const Chip::Register &reg, quint16 word)
{
    // Charge Option and the ID registers have no limits, so they never warn.
    return reg.limits ? reg.limits->warningFor(word) : std::nullopt;
}

QString RegisterValue::address(const Chip::Register &reg)
{
    // Always two uppercase digits: address 0x01 would give "0x01", and 0x3F gives "0x3F".
    return QStringLiteral("0x") + QString::number(reg.address, 16).toUpper().rightJustified(2, QLatin1Char('0'));
}
