#pragma once

#include <QObject>
#include <optional>

class RegisterFrame;
class RegisterLog;
class SampleStore;
class Timeline;

// Keeps for the plot every word read from or written to a charger register:
// what the panels read and write, and each sample of the register log.
// Each is stamped on the timeline.
class SampleRecorder : public QObject
{
    Q_OBJECT

public:
    SampleRecorder(SampleStore &store, const Timeline &timeline, QObject *parent = nullptr);

    void watch(RegisterFrame &frame);
    void watch(RegisterLog &log);

private:
    void recordRead(quint8 address, std::optional<quint16> word);
    void recordWrite(quint8 address, quint16 word);

    SampleStore &m_store;
    const Timeline &m_timeline;
};
