#pragma once

#include "samples/Reading.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The register log as comma-separated values (RFC 4180) that a spreadsheet or
// a csv reader takes without options, each column as the type it is: a header
// row, then one row a sample of eight fields: sample number, local time in ISO
// 8601 with milliseconds (without the offset, which would make it text to a
// spreadsheet), the offset from UTC, seconds since the first sample with
// milliseconds, Charge Option as 0x and four hex digits (text that no reader
// takes for a number, as it would "1E10" or "0200"), and Charge Current,
// Charge Voltage and Input Current as plain integers. A register that was not
// read leaves its field empty. Rows end in CRLF; every character is ASCII,
// hence UTF-8. No field can hold a comma, a quote or a line break, so none is
// quoted.
namespace CsvFormat {
// "mz5101_" + yyyyMMddhhmmss of the start + "_log.csv".
QString fileName(const QDateTime &start);
QByteArray headerRow();
QByteArray row(qint64 number, const QDateTime &time, qint64 elapsedMs, const Samples::Reading &reading);

// "2026-03-29T03:00:00.000+02:00", whatever the locale.
QString isoTime(const QDateTime &time);
// "2026-03-29T03:00:00.000" and "+02:00": the same in two parts.
QString localTime(const QDateTime &time);
QString utcOffset(const QDateTime &time);
// "12.345", "-0.250": the decimal point is always a point.
QString seconds(qint64 milliseconds);
} // namespace CsvFormat
