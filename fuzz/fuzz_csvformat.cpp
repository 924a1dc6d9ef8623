// The CSV log's rows: whatever the sample, a row is ASCII, ends in CRLF, holds
// no quote, and splits at its commas into the eight fields it was given, which
// parse back to the same number, time (local time and offset), elapsed
// milliseconds and words (an empty field where a register was not read).
#include "FuzzCheck.h"
#include "samples/CsvFormat.h"

#include <QDataStream>
#include <QList>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QDataStream in(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    qint64 number = 0;
    qint64 msecs = 0;
    qint64 elapsedMs = 0;
    qint16 offsetMinutes = 0;
    quint8 readMask = 0;
    in >> number >> msecs >> elapsedMs >> offsetMinutes >> readMask;
    Samples::Reading reading;
    for (int channel = 0; channel < Samples::ChannelCount; ++channel) {
        quint16 word = 0;
        in >> word;
        if (readMask & (1u << channel))
            reading.set(Samples::Channel(channel), word);
        else
            reading.fail(Samples::Channel(channel));
    }
    // Within the years a clock can show (1970 to about 8900), offsets that
    // time zones have, and elapsed times a double holds to the millisecond.
    msecs = qAbs(msecs % 218000000000000LL);
    elapsedMs %= 1LL << 45;
    const int offset = (offsetMinutes % (14 * 60)) * 60;
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(msecs, Qt::OffsetFromUTC, offset);

    const QByteArray row = CsvFormat::row(number, time, elapsedMs, reading);
    FUZZ_CHECK(row.endsWith("\r\n"));
    const QByteArray body = row.chopped(2);
    FUZZ_CHECK(!body.contains('\r') && !body.contains('\n') && !body.contains('"'));
    for (const char c : row)
        FUZZ_CHECK(uchar(c) < 0x80);
    const QList<QByteArray> fields = body.split(',');
    FUZZ_CHECK(fields.size() == 8);
    bool ok = false;
    FUZZ_CHECK(fields[0].toLongLong(&ok) == number && ok);
    // The local time without its offset, which stands in the next field.
    FUZZ_CHECK(!fields[1].contains('+') && fields[1].count('-') == 2);
    const QDateTime parsed = QDateTime::fromString(QString::fromLatin1(fields[1] + fields[2]), Qt::ISODateWithMs);
    FUZZ_CHECK(parsed.isValid() && parsed.toMSecsSinceEpoch() == msecs);
    FUZZ_CHECK(fields[3] == CsvFormat::seconds(elapsedMs).toLatin1());
    const double seconds = fields[3].toDouble(&ok);
    FUZZ_CHECK(ok && qint64(qRound64(seconds * 1000.0)) == elapsedMs);
    for (int channel = 0; channel < Samples::ChannelCount; ++channel) {
        QByteArray field = fields[4 + channel];
        if (!reading.has(Samples::Channel(channel))) {
            FUZZ_CHECK(field.isEmpty());
            continue;
        }
        if (channel == Samples::ChargeOption) {
            FUZZ_CHECK(field.startsWith("0x") && field.size() == 6);
            field = field.mid(2);
        }
        const uint word = field.toUInt(&ok, channel == Samples::ChargeOption ? 16 : 10);
        FUZZ_CHECK(ok && word == reading.words[std::size_t(channel)]);
    }
    return 0;
}
