/*
 * Turns one sample's four register words into a log line in the chosen format. The classic layout
 * goes through LogFormat, and CSV through CsvFormat after the words are put into a
 * Samples::Reading. JSON lines are built here, one compact object per line.
 */
#include "registers/LogLine.h"

#include "registers/LogFormat.h"
#include "samples/CsvFormat.h"

#include <QJsonDocument>
#include <QJsonObject>

LogLine::Format LogLine::formatNamed(const QString &name)
{
    // Matching is exact and case-sensitive; any other name, empty or unknown, gives Classic.
    return name == QLatin1String("csv")     ? Format::Csv
           : name == QLatin1String("jsonl") ? Format::Jsonl
                                            : Format::Classic;
}

QByteArray LogLine::header(Format format)
{
    switch (format) {
    case Format::Classic: return LogFormat::headerLine();
    case Format::Csv: return CsvFormat::headerRow();
    case Format::Jsonl: break;
    }
    return QByteArray();
}

QByteArray LogLine::line(Format format, const Sample &sample)
{
    const auto &words = sample.words;
    if (format == Format::Classic) {
        LogFormat::Sample line;
        line.number = qint32(sample.number);
        line.stamp = LogFormat::timeStamp(sample.time.time());
        line.elapsedSeconds = LogFormat::elapsedSeconds(sample.startMsecs, sample.elapsedMs);
        // Below a one-second period whole seconds would repeat from line to line, so the elapsed
        // field shows milliseconds instead.
        if (sample.periodMs < 1000)
            line.elapsedMs = sample.elapsedMs;
        QString *fields[] = {&line.chargeOption, &line.chargeCurrent, &line.chargeVoltage, &line.inputCurrent};
        for (std::size_t i = 0; i < 4; ++i)
            *fields[i] = LogFormat::field(Chip::registerOf(Registers[i]), words[i]);
        return LogFormat::sampleLine(line);
    }
    Samples::Reading reading;
    // Channel c takes word c; a missing word marks that channel as failed rather than leaving it
    // unset.
    for (int c = 0; c < Samples::ChannelCount; ++c) {
        if (words[std::size_t(c)])
            reading.set(Samples::Channel(c), *words[std::size_t(c)]);
        else
            reading.fail(Samples::Channel(c));
    }
    if (format == Format::Csv)
        return CsvFormat::row(sample.number, sample.time, sample.elapsedMs, reading);
    // elapsed is in seconds with a fraction: 1250 ms becomes 1.25.
    QJsonObject object{{QStringLiteral("sample"), sample.number},
                       {QStringLiteral("time"), CsvFormat::isoTime(sample.time)},
                       {QStringLiteral("elapsed"), double(sample.elapsedMs) / 1000.0}};
    for (std::size_t c = 0; c < 4; ++c) {
        // Each register is keyed by its register key and holds its word as a number, or null when
        // it could not be read.
        object.insert(QLatin1String(Chip::registerOf(Registers[c]).key),
                      words[c] ? QJsonValue(*words[c]) : QJsonValue());
    }
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}
