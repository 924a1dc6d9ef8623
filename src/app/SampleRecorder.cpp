/*
 * Turns the register frames' reads, failed reads and writes into stamped samples in the store, and
 * passes the log's samples straight to it. Nothing is recorded from a frame or log until watch has
 * connected it.
 */
#include "app/SampleRecorder.h"

#include "automation/RegisterLog.h"
#include "common/Timeline.h"
#include "panels/RegisterFrame.h"
#include "samples/SampleStore.h"

SampleRecorder::SampleRecorder(SampleStore &store, const Timeline &timeline, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_timeline(timeline)
{
}

void SampleRecorder::watch(RegisterFrame &frame)
{
    connect(&frame, &RegisterFrame::registerRead, this,
            [this](quint8 address, quint16 word) { recordRead(address, word); });
    connect(&frame, &RegisterFrame::registerReadFailed, this,
            [this](quint8 address) { recordRead(address, std::nullopt); });
    connect(&frame, &RegisterFrame::registerWritten, this, &SampleRecorder::recordWrite);
}

void SampleRecorder::watch(RegisterLog &log)
{
    // The log's readings reach the store as they come, with no new timeline stamp.
    connect(&log, &RegisterLog::sampleTaken, &m_store, &SampleStore::addReading);
}

void SampleRecorder::recordRead(quint8 address, std::optional<quint16> word)
{
    const auto channel = Samples::channelAt(address);
    // Registers with no sample channel are not recorded.
    if (!channel)
        return;
    Samples::Reading reading;
    reading.msecs = m_timeline.msecsSinceEpoch();
    // A failed read still adds a reading, with its channel marked failed.
    if (word)
        reading.set(*channel, *word);
    else
        reading.fail(*channel);
    m_store.addReading(reading);
}

void SampleRecorder::recordWrite(quint8 address, quint16 word)
{
    if (const auto channel = Samples::channelAt(address))
        m_store.addWrite(m_timeline.msecsSinceEpoch(), *channel, word);
}
