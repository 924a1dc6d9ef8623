#include "chip/RegisterValue.h"

#include "chip/Word.h"

std::optional<quint16> RegisterValue::parse(const Chip::Register &reg, const QString &text, QString &error)
{
    if (reg.hex) {
        const auto word = Word::parseHexField(text);
        if (!word) {
            error = QStringLiteral("%1 takes one to four hexadecimal digits without 0x (F902), not '%2'")
                        .arg(QLatin1String(reg.key), text);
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
    return reg.limits ? reg.limits->warningFor(word) : std::nullopt;
}

QString RegisterValue::address(const Chip::Register &reg)
{
    return QStringLiteral("0x") + QString::number(reg.address, 16).toUpper().rightJustified(2, QLatin1Char('0'));
}
