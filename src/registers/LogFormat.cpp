#include "registers/LogFormat.h"

#include "chip/RegisterValue.h"
#include "samples/CsvFormat.h"

#include <QRegularExpression>
#include <QStringList>

namespace {
// A number as the log writes it: a leading space, or the minus sign in its
// place, the digits, and a trailing space.
QString spacedNumber(qint64 value)
{
    // QString::number writes the sign itself, also for the lowest value, which
    // has no positive counterpart.
    return (value < 0 ? QString() : QStringLiteral(" ")) + QString::number(value) + QLatin1Char(' ');
}

class PrintLine
{
public:
    PrintLine &join(const QString &text)
    {
        m_text += text;
        return *this;
    }
    // The text, then spaces up to the start of the next print zone.
    PrintLine &zone(const QString &text)
    {
        m_text += text;
        m_text += QString(LogFormat::ZoneWidth - m_text.size() % LogFormat::ZoneWidth, QLatin1Char(' '));
        return *this;
    }
    QByteArray bytes() const { return m_text.toLocal8Bit() + "\r\n"; }

private:
    QString m_text;
};
} // namespace

std::optional<LogFormat::Kind> LogFormat::kindNamed(const QString &name)
{
    for (Kind kind : {Kind::Classic, Kind::Csv}) {
        if (name.compare(nameOf(kind), Qt::CaseInsensitive) == 0)
            return kind;
    }
    return std::nullopt;
}

QString LogFormat::nameOf(Kind kind)
{
    return kind == Kind::Csv ? QStringLiteral("csv") : QStringLiteral("classic");
}

QString LogFormat::fileName(const QDateTime &start)
{
    return QStringLiteral("mz5101_") + start.toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral("_log.txt");
}

QByteArray LogFormat::headerLine()
{
    PrintLine line;
    for (const char *label : {"Sample,", "Stamp,", "~Elapsed(s),", "ChargeOption(0x12H),", "ChargeCurrent(0x14H)(mA),",
                              "ChargeVoltage(0x15H)(mV),"})
        line.zone(QLatin1String(label));
    line.join(QStringLiteral("InputCurrent(0x3FH)(mA)"));
    return line.bytes();
}

QByteArray LogFormat::sampleLine(const Sample &sample)
{
    const QString elapsed = sample.elapsedMs
                                ? QLatin1Char(' ') + CsvFormat::seconds(*sample.elapsedMs) + QLatin1Char(' ')
                                : spacedNumber(sample.elapsedSeconds);
    const QStringList values{spacedNumber(sample.number), sample.stamp,         elapsed,
                             sample.chargeOption,         sample.chargeCurrent, sample.chargeVoltage};
    PrintLine line;
    for (const QString &value : values)
        line.join(value).zone(QStringLiteral(","));
    line.join(sample.inputCurrent);
    return line.bytes();
}

QString LogFormat::timeStamp(const QTime &time, const QLocale &locale)
{
    // Working the format out costs more than the stamp itself, and a log
    // writes a stamp every period: once per locale.
    thread_local QLocale formatLocale;
    thread_local QString format;
    if (format.isNull() || locale != formatLocale) {
        format = locale.timeFormat(QLocale::LongFormat);
        // No time zone, nor the brackets or the comma that some locales put
        // round it ("H:mm:ss (t)", "h:mm:ss a, t").
        format.remove(QRegularExpression(QStringLiteral("[\\s,]*[(\\[]?\\bt+\\b[)\\]]?")));
        format = format.trimmed();
        formatLocale = locale;
    }
    return locale.toString(time, format).replace(QLatin1Char(','), QLatin1Char(' '));
}

QString LogFormat::field(const Chip::Register &reg, std::optional<quint16> word)
{
    return word ? RegisterValue::text(reg, *word) : QStringLiteral("N/A");
}

qint64 LogFormat::elapsedSeconds(qint64 startMsecs, qint64 elapsedMs)
{
    return (startMsecs + elapsedMs) / 1000 - startMsecs / 1000;
}
