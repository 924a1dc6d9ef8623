/*
 * Converts between numbers, field text and 16-bit words for the register panels: it clamps numbers
 * into a word, splits a word into bytes, formats four hexadecimal digits, and parses decimal and
 * hexadecimal field text.
 */
#include "panels/RowBits.h"

#include "app/Miscellaneous.h"

#include <algorithm>

quint16 RowBits::wordFromNumber(qint64 number)
{
    // Out-of-range numbers are clamped rather than wrapped: -5 gives 0 and 70000 gives 0xFFFF.
    return quint16(std::clamp<qint64>(number, 0, 0xFFFF));
}

RowBits::WordBytes RowBits::bytesOf(quint16 word)
{
    return {quint8(word >> 8), quint8(word & 0xFF)};
}

namespace {
bool allOf(const QString &text, bool (*accept)(QChar))
{
    return std::all_of(text.begin(), text.end(), accept);
}

bool isDecimalDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isHexDigit(QChar c)
{
    // Only ASCII digits and letters pass, so the conversion below never meets a sign, a space or a
    // 0x prefix.
    return isDecimalDigit(c) || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}
} // namespace

std::optional<int> RowBits::parseDecimalField(const QString &text)
{
    // Nine digits always fit an int; a field holds at most five.
    if (text.isEmpty() || text.size() > 9 || !allOf(text, isDecimalDigit))
        return std::nullopt;
    return text.toInt();
}

QString RowBits::hexOf(quint16 word)
{
    const WordBytes bytes = bytesOf(word);
    return Miscellaneous::ToHex2(bytes.msb) + Miscellaneous::ToHex2(bytes.lsb);
}

QString RowBits::padHexField(const QString &text)
{
    // Padding is on the left only, and text longer than four characters is returned unchanged.
    return text.rightJustified(4, QLatin1Char('0'));
}

std::optional<quint16> RowBits::parseHexField(const QString &text)
{
    if (text.isEmpty() || text.size() > 4 || !allOf(text, isHexDigit))
        return std::nullopt;
    // Four hexadecimal digits always fit 16 bits, so the cast loses nothing: "ff" gives 0x00FF.
    return quint16(text.toUInt(nullptr, 16));
}
