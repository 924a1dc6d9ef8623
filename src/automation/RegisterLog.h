#pragma once

#include "automation/LogFile.h"
#include "automation/LogFormat.h"
#include "automation/TimedService.h"
#include "samples/Reading.h"

#include <QDateTime>
#include <QObject>
#include <QString>

class Clock;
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
    RegisterLog(ChargerPanels panels, ChipLink &link, Clock &clock, QString workFolder, QWidget *screen);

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
    QByteArray line(const Samples::Reading &reading, const QDateTime &now) const;
    QByteArray header() const;

    Clock &m_clock;
    QString m_workFolder;
    qint16 m_intervalMs = 5000;
    LogFormat::Kind m_format = LogFormat::Kind::Classic;
    LogFormat::Kind m_fileFormat = LogFormat::Kind::Classic;
    LogFile m_file;
    qint32 m_sampleCount = 0;
    QDateTime m_startTime;
    int m_lostLines = 0;
    bool m_losing = false; // the last line was lost
    PeriodField *m_period = nullptr;
};
