/*
 * Converts a 16-bit register word to and from its two bytes, either in bus order (low byte first)
 * or split into high and low. It also checks and converts the hexadecimal and decimal texts of the
 * window's fields. Every function stands alone and keeps no state.
 */
#include "chip/Word.h"

#include <algorithm>

Word::WordBytes Word::bytesOf(quint16 word)
{
    return {quint8(word >> 8), quint8(word & 0xFF)};
}

// The low byte goes first, so 0xF902 becomes the bytes 0x02 then 0xF9.
QByteArray Word::busBytes(quint16 word)
{
    QByteArray bytes;
    bytes.append(char(word & 0xFF));
    bytes.append(char(word >> 8));
    return bytes;
}

quint16 Word::fromBusBytes(const QByteArray &bytes)
{
    // Byte 0 is the low byte, so {0x02, 0xF9} gives 0xF902. A lone {0x02} gives 0x0002.
    const auto byteAt = [&bytes](int i) { return i < bytes.size() ? quint8(bytes.at(i)) : quint8(0); };
    return join(byteAt(1), byteAt(0));
}

quint16 Word::wordFromNumber(qint64 number)
{
    // A negative number becomes 0 and anything above 65535 becomes 0xFFFF.
    return quint16(std::clamp<qint64>(number, 0, 0xFFFF));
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
    return isDecimalDigit(c) || (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}
} // namespace

std::optional<int> Word::parseDecimalField(const QString &text)
{
    // Nine digits always fit an int; a field holds at most five.
    if (text.isEmpty() || text.size() > 9 || !allOf(text, isDecimalDigit))
        return std::nullopt;
    return text.toInt();
}

QString Word::hexOf(quint16 word)
{
    // 0x2A gives "2a", then "2A" after upper-casing, then "002A" after padding.
    return QString::number(word, 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

QString Word::padHexField(const QString &text)
{
    return text.rightJustified(4, QLatin1Char('0'));
}

std::optional<quint16> Word::parseHexField(const QString &text)
{
    if (text.isEmpty() || text.size() > 4 || !allOf(text, isHexDigit))
        return std::nullopt;
    return quint16(text.toUInt(nullptr, 16));
}
