// The log format: whatever the sample and the locale, a line ends in CRLF,
// splits at its commas into the seven fields it was given, and the time stamp
// holds no comma, no bracket left from the time zone and no outer blanks.
#include "FuzzCheck.h"
#include "chip/Word.h"
#include "registers/LogFormat.h"

#include <QList>
#include <QLocale>
#include <QTime>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {
// Reads the fuzzed bytes in order; zeros past the end.
class Input
{
public:
    Input(const std::uint8_t *data, std::size_t size)
        : m_data(data)
        , m_size(size)
    {
    }
    template<typename T>
    T take()
    {
        T value{};
        const std::size_t count = std::min(sizeof(T), m_size - m_at);
        std::memcpy(&value, m_data + m_at, count);
        m_at += count;
        return value;
    }

private:
    const std::uint8_t *m_data;
    std::size_t m_size;
    std::size_t m_at = 0;
};

// A register field as the log writes it: N/A, four hex digits or a decimal word.
QString field(Input &input, bool hex)
{
    const auto word = input.take<quint16>();
    if (input.take<quint8>() % 5 == 0)
        return QStringLiteral("N/A");
    return hex ? Word::hexOf(word) : QString::number(word);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const QList<QLocale> locales =
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    Input input(data, size);
    const QLocale &locale = locales.at(input.take<quint16>() % locales.size());
    const QTime time = QTime::fromMSecsSinceStartOfDay(int(input.take<quint32>() % (24 * 3600 * 1000)));

    LogFormat::Sample sample;
    sample.number = input.take<qint32>();
    sample.elapsedSeconds = input.take<qint64>();
    sample.stamp = LogFormat::timeStamp(time, locale);
    sample.chargeOption = field(input, true);
    sample.chargeCurrent = field(input, false);
    sample.chargeVoltage = field(input, false);
    sample.inputCurrent = field(input, false);

    const QString &stamp = sample.stamp;
    FUZZ_CHECK(!stamp.isEmpty() && stamp == stamp.trimmed() && !stamp.contains(QLatin1Char(',')));
    FUZZ_CHECK(!stamp.contains(QLatin1String("()")) && !stamp.contains(QLatin1String("[]")));

    const QByteArray line = LogFormat::sampleLine(sample);
    FUZZ_CHECK(line.endsWith("\r\n") && line.count('\n') == 1);
    const QStringList fields = QString::fromLocal8Bit(line.chopped(2)).split(QLatin1Char(','));
    FUZZ_CHECK(fields.size() == 7);
    FUZZ_CHECK(fields[0].trimmed().toLongLong() == sample.number);
    FUZZ_CHECK(fields[2].trimmed().toLongLong() == sample.elapsedSeconds);
    FUZZ_CHECK(fields[3].trimmed() == sample.chargeOption);
    FUZZ_CHECK(fields[4].trimmed() == sample.chargeCurrent);
    FUZZ_CHECK(fields[5].trimmed() == sample.chargeVoltage);
    FUZZ_CHECK(fields[6].trimmed() == sample.inputCurrent);
    return 0;
}
