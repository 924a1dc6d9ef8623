#pragma once

#include "samples/Reading.h"

#include <QObject>
#include <vector>

// Every reading of the charger registers since the program started, in the
// order they came, and the writes that changed a register. The window owns
// it, so the plot can close and open again without losing anything; the plot
// draws from it and "Save Data..." writes all of it.
class SampleStore : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    void addReading(const Samples::Reading &reading);
    // A successful write: a marker when the word differs from the last one
    // written to that register, or is the first. A rewrite of the same word
    // (the refresh, an unchanged input file) is no change.
    void addWrite(qint64 msecs, Samples::Channel channel, quint16 word);

    const std::vector<Samples::Reading> &readings() const { return m_readings; }
    const std::vector<Samples::Marker> &markers() const { return m_markers; }
    bool isEmpty() const { return m_readings.empty(); }

    // The last word of each channel read at or before msecs, or nothing where
    // the last attempt failed or none was made.
    std::array<std::optional<quint16>, Samples::ChannelCount> wordsAt(qint64 msecs) const;

signals:
    void changed();

private:
    std::vector<Samples::Reading> m_readings;
    std::vector<Samples::Marker> m_markers;
    std::array<std::optional<quint16>, Samples::ChannelCount> m_lastWritten;
};
