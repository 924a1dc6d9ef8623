#pragma once

#include "chip/ChargerRegisters.h"

#include <QByteArray>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <optional>

// The register log file: its name and the header and sample lines.
//
// Lines are laid out in 14-character print zones. Every label of the header
// and every comma of a sample line is followed by spaces up to the start of the
// next zone, while each value is followed directly by its comma ("F902,"). So
// the header reads as spaced columns, no spaces stand between a value and its
// comma, and splitting at commas and trimming gives the seven fields.
namespace LogFormat {
inline constexpr int ZoneWidth = 14;

// The two formats of the log file, as the "Log Format" setting names them:
// the classic text above, or the comma-separated values of CsvFormat.
enum class Kind { Classic, Csv };
// The kind a setting names, without regard to case, or nothing.
std::optional<Kind> kindNamed(const QString &name);
QString nameOf(Kind kind);

// "mz5101_" + yyyyMMddhhmmss of the start + "_log.txt".
QString fileName(const QDateTime &start);
QByteArray headerLine();

struct Sample
{
    qint32 number = 0;
    QString stamp; // time of day in the regional time format
    qint64 elapsedSeconds = 0;
    QString chargeOption;  // four hex digits, or "N/A"
    QString chargeCurrent; // decimal, or "N/A"
    QString chargeVoltage;
    QString inputCurrent;
    // Set for a period under a second: the elapsed time with its milliseconds
    // ("0.250") in place of the whole seconds, which would repeat.
    std::optional<qint64> elapsedMs;
};
QByteArray sampleLine(const Sample &sample);
// The elapsed seconds of a sample elapsedMs after the first, which the wall
// clock showed at startMsecs: whole seconds as a clock with one-second
// resolution counts them, so that samples one period apart differ by one
// however the milliseconds fall. elapsedMs comes from a steady clock, so that
// setting the system's time does not make them jump (or go below 0).
qint64 elapsedSeconds(qint64 startMsecs, qint64 elapsedMs);
// A register's field of a sample: Charge Option in hex, the others in decimal,
// "N/A" for a register that could not be read.
QString field(const Chip::Register &reg, std::optional<quint16> word);

// The time of day in the locale's long time format, without a time zone; a
// comma (which would split the field) becomes a space.
QString timeStamp(const QTime &time, const QLocale &locale = QLocale::system());
} // namespace LogFormat
