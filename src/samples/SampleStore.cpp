/*
 * Appends readings and write markers, emitting changed() for each one kept. wordsAt walks back in
 * time to find each channel's latest attempt.
 */
#include "samples/SampleStore.h"

void SampleStore::addReading(const Samples::Reading &reading)
{
    m_readings.push_back(reading);
    emit changed();
}

void SampleStore::addWrite(qint64 msecs, Samples::Channel channel, quint16 word)
{
    // m_lastWritten starts empty, so the first write to a channel always makes a marker.
    if (m_lastWritten[channel] == word)
        return;
    m_lastWritten[channel] = word;
    m_markers.push_back({msecs, channel, word});
    emit changed();
}

std::array<std::optional<quint16>, Samples::ChannelCount> SampleStore::wordsAt(qint64 msecs) const
{
    std::array<std::optional<quint16>, Samples::ChannelCount> words;
    quint8 settled = 0; // channels whose last attempt has been found
    const quint8 all = (1u << Samples::ChannelCount) - 1;
    // Starts at the last reading at or before msecs and walks back, stopping once all four
    // channels have been settled.
    for (std::size_t i = Samples::firstAtOrAfter(m_readings, msecs + 1); i-- > 0 && settled != all;) {
        const Samples::Reading &reading = m_readings[i];
        for (int c = 0; c < Samples::ChannelCount; ++c) {
            if (settled & (1u << c))
                continue;
            if (reading.has(Samples::Channel(c)))
                words[c] = reading.words[c];
            // A failed attempt settles the channel too, leaving it empty even if an older reading
            // read it.
            if (reading.has(Samples::Channel(c)) || reading.failed(Samples::Channel(c)))
                settled |= quint8(1u << c);
        }
    }
    return words;
}
