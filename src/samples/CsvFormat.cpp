#include "samples/CsvFormat.h"

#include "chip/Word.h"

#include <QStringList>

namespace {
QString field(const Samples::Reading &reading, Samples::Channel channel)
{
    if (!reading.has(channel))
        return QString();
    const quint16 word = reading.words[channel];
    return channel == Samples::ChargeOption ? Word::hexOf(word) : QString::number(word);
}
} // namespace

QString CsvFormat::fileName(const QDateTime &start)
{
    return QStringLiteral("mz5101_") + start.toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral("_log.csv");
}

QByteArray CsvFormat::headerRow()
{
    return QByteArrayLiteral("Sample,Time,Elapsed (s),Charge Option (0x12),Charge Current (mA),Charge Voltage (mV),"
                             "Input Current (mA)\r\n");
}

QByteArray CsvFormat::row(qint64 number, const QDateTime &time, qint64 elapsedMs, const Samples::Reading &reading)
{
    QStringList fields{QString::number(number), isoTime(time), seconds(elapsedMs)};
    for (int c = 0; c < Samples::ChannelCount; ++c)
        fields << field(reading, Samples::Channel(c));
    return fields.join(QLatin1Char(',')).toUtf8() + "\r\n";
}

QString CsvFormat::isoTime(const QDateTime &time)
{
    const QDate date = time.date();
    const QTime clock = time.time();
    const int offsetMinutes = time.offsetFromUtc() / 60;
    return QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02d.%03d%c%02d:%02d", date.year(), date.month(), date.day(),
                             clock.hour(), clock.minute(), clock.second(), clock.msec(), offsetMinutes < 0 ? '-' : '+',
                             qAbs(offsetMinutes) / 60, qAbs(offsetMinutes) % 60);
}

QString CsvFormat::seconds(qint64 milliseconds)
{
    const qint64 absolute = qAbs(milliseconds);
    return QString::asprintf("%s%lld.%03lld", milliseconds < 0 ? "-" : "", absolute / 1000, absolute % 1000);
}
