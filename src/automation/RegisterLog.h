#pragma once

#include "automation/LogFile.h"
#include "automation/TimedService.h"
#include "registers/LogFormat.h"
#include "samples/Reading.h"

#include <QDateTime>
#include <QObject>
#include <QString>

class Clock;
class Timeline;
class PeriodField;

// "Start Log (Read)": while ticked, reads the four charger registers at a
// fixed period into the panels and appends a line to a log file named after
// the moment logging started, in the format chosen when it started. Each line
// is written with the file opened and closed again, so the file can be read
// while logging goes on. A line is written whole or not at all: one that did
// not reach the file whole is cut off again and counted as lost. Every sample
// is also announced, for the plot.
class RegisterLog : public TimedService
{
    Q_OBJECT

public:
    // The time of day of a line comes from the clock; its elapsed time, and
    // the samples' stamps, from the timeline.
    RegisterLog(ChargerPanels panels, ChipLink &link, Clock &clock, const Timeline &timeline, QString workFolder,
                QWidget *screen);

    qint16 LogIntervalMs() const { return m_intervalMs; }
    void setLogIntervalMs(qint16 milliseconds) { m_intervalMs = milliseconds; }
    // The current log file, the samples written to it and the time of its first sample.
    QString LogFilePath() const { return m_file.path(); }
    qint32 LogSampleCount() const { return m_sampleCount; }
    int LostLineCount() const { return m_lostLines; }
    QDateTime LogStartTime() const { return m_startTime; }
    // The format of the next log file; a running log keeps its own.
    LogFormat::Kind format() const { return m_format; }
    void setFormat(LogFormat::Kind format) { m_format = format; }

signals:
    // A sample was taken, whether or not its line reached the file.
    void sampleTaken(const Samples::Reading &reading);

private:
    void onToggled(bool on) override;
    void start();
    // One sample.
    void tick() override;
    // Reads a register into the sample and, when it was read, shows it in its panel.
    void readChargeOption(Samples::Reading &reading);
    void readValue(Samples::Channel channel, ValueRegisterPanel &panel, Samples::Reading &reading);
    QByteArray line(const Samples::Reading &reading, const QDateTime &now, qint64 stamp) const;
    // Tells of a step of the system's time since the last sample.
    void noteClockStep();
    QByteArray header() const;

    Clock &m_clock;
    const Timeline &m_timeline;
    QString m_workFolder;
    qint16 m_intervalMs = 5000;
    LogFormat::Kind m_format = LogFormat::Kind::Classic;
    LogFormat::Kind m_fileFormat = LogFormat::Kind::Classic;
    LogFile m_file;
    qint32 m_sampleCount = 0;
    QDateTime m_startTime;
    qint64 m_startStamp = 0;   // the first sample on the timeline
    qint64 m_wallOffsetMs = 0; // the wall clock's distance from the timeline at the last sample
    int m_lostLines = 0;
    bool m_losing = false; // the last line was lost
    PeriodField *m_period = nullptr;
};
