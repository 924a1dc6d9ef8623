#pragma once

#include "automation/TimedService.h"

#include <QDateTime>
#include <QObject>
#include <QString>

class Clock;
class PeriodField;

// "Start Log (Read)": while ticked, reads the four charger registers at a
// fixed period into the panels and appends a line to a log file named after
// the moment logging started. Each line is written with the file opened and
// closed again, so the file can be read while logging goes on. A line is
// written whole or not at all: one that did not reach the file whole is cut
// off again and counted as lost.
class RegisterLog : public TimedService
{
    Q_OBJECT

public:
    RegisterLog(ChargerPanels panels, ChipLink &link, Clock &clock, QString workFolder, QWidget *screen);

    qint16 LogIntervalMs() const { return m_intervalMs; }
    void setLogIntervalMs(qint16 milliseconds) { m_intervalMs = milliseconds; }
    // The current log file, the samples written to it and the time of its first sample.
    QString LogFilePath() const { return m_filePath; }
    qint32 LogSampleCount() const { return m_sampleCount; }
    int LostLineCount() const { return m_lostLines; }
    QDateTime LogStartTime() const { return m_startTime; }

private:
    void onToggled(bool on) override;
    void start();
    // One sample.
    void tick() override;
    // The register's field of the sample line, shown in its panel when it was read.
    QString readChargeOption();
    QString readValue(ValueRegisterPanel &panel);
    bool append(const QByteArray &line, QString &error) const;

    Clock &m_clock;
    QString m_workFolder;
    qint16 m_intervalMs = 5000;
    QString m_filePath;
    qint32 m_sampleCount = 0;
    QDateTime m_startTime;
    int m_lostLines = 0;
    bool m_losing = false; // the last line was lost
    PeriodField *m_period = nullptr;
};
