#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <optional>

// The one home of the 16-bit register word's arithmetic: its bits, its two
// bytes, its hexadecimal and decimal text. Nothing here knows a widget or a bus.
namespace Word {
inline constexpr int BitCount = 16;

struct WordBytes
{
    quint8 msb;
    quint8 lsb;
};

constexpr bool bitOf(quint16 word, int bit)
{
    return (word >> bit) & 1u;
}

constexpr quint16 join(quint8 msb, quint8 lsb)
{
    return quint16(msb << 8 | lsb);
}

WordBytes bytesOf(quint16 word);

// The two bytes in bus order, LSB first, as SMBus and the chip's I2C
// registers carry them. (QByteArray{a, b} would take a as a size and b as
// the fill.)
QByteArray busBytes(quint16 word);
// The word in bytes in bus order; a missing byte counts as 0.
quint16 fromBusBytes(const QByteArray &bytes);

// The word that a row shows after being set from a number: the number itself
// up to 65535; larger numbers (up to the five-digit 99999) turn every bit on,
// as taking each power of two from the top while it still fits does.
quint16 wordFromNumber(qint64 number);

// A number field's text when it is a plain decimal number (digits only, as
// the key filter allows); pasted text can be anything else.
std::optional<int> parseDecimalField(const QString &text);

// A word as the four upper-case hexadecimal digits that fields and labels show.
QString hexOf(quint16 word);

// A hex field padded with leading zeros to four characters, the way Write
// leaves it; the text as it is when it has four or more.
QString padHexField(const QString &text);
// The word in a hex field of one to four hexadecimal digits of either case.
std::optional<quint16> parseHexField(const QString &text);
} // namespace Word
