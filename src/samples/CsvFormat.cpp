/*
 * Formats the register log. row joins the sample number, local time, UTC offset, elapsed seconds
 * and one field per channel with commas, then ends in CRLF. Times and seconds go through asprintf,
 * so the locale never changes digits or separators.
 */
#include "samples/CsvFormat.h"

#include "chip/Word.h"

#include <QStringList>

namespace {
// A channel the reading did not hold gives an empty field. Charge Option is written as "0x" plus
// hex, and the rest in decimal.
QString field(const Samples::Reading &reading, Samples::Channel channel)
{
    if (!reading.has(channel))
        return QString();
    const quint16 word = reading.words[channel];
    return channel == Samples::ChargeOption ? QStringLiteral("0x") + Word::hexOf(word) : QString::number(word);
}
} // namespace

QString CsvFormat::fileName(const QDateTime &start)
{
    return QStringLiteral("mz5101_") + start.toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral("_log.csv");
}

QByteArray CsvFormat::headerRow()
{
    return QByteArrayLiteral("Sample,Time,UTC Offset,Elapsed (s),Charge Option (0x12),Charge Current (mA),"
                             "Charge Voltage (mV),Input Current (mA)\r\n");
}

QByteArray CsvFormat::row(qint64 number, const QDateTime &time, qint64 elapsedMs, const Samples::Reading &reading)
{
    // Time and offset are separate columns; isoTime joins the same two strings.
    QStringList fields{QString::number(number), localTime(time), utcOffset(time), seconds(elapsedMs)};
    for (int c = 0; c < Samples::ChannelCount; ++c)
        fields << field(reading, Samples::Channel(c));
    return fields.join(QLatin1Char(',')).toUtf8() + "\r\n";
}

QString CsvFormat::isoTime(const QDateTime &time)
{
    return localTime(time) + utcOffset(time);
}

QString CsvFormat::localTime(const QDateTime &time)
{
    const QDate date = time.date();
    const QTime clock = time.time();
    return QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02d.%03d", date.year(), date.month(), date.day(), clock.hour(),
                             clock.minute(), clock.second(), clock.msec());
}

QString CsvFormat::utcOffset(const QDateTime &time)
{
    // offsetFromUtc is in seconds. For example, -5400 s gives -90 min, which prints as "-01:30".
    // The sign is taken before qAbs, so an offset under one hour keeps its minus.
    const int offsetMinutes = time.offsetFromUtc() / 60;
    return QString::asprintf("%c%02d:%02d", offsetMinutes < 0 ? '-' : '+', qAbs(offsetMinutes) / 60,
                             qAbs(offsetMinutes) % 60);
}

QString CsvFormat::seconds(qint64 milliseconds)
{
    const qint64 absolute = qAbs(milliseconds);
    // The sign is printed on its own because -250 / 1000 is 0 and would drop it: -250 gives
    // absolute 250, printed as "-0.250".
    return QString::asprintf("%s%lld.%03lld", milliseconds < 0 ? "-" : "", absolute / 1000, absolute % 1000);
}
