#pragma once

#include "automation/TimedService.h"
#include "registers/InputFile.h"

class PeriodField;

// "Input by File": while ticked, reads four charger settings from the input
// file at every period, shows them in the panels and writes them to the chip.
// When the file cannot be read, the last values held are shown and written
// again, so that the panels always show what the chip got. The period comes
// from the Refresh Time field at every tick; a period of 0 pauses the service,
// which then only looks at the field until it holds a period again.
class InputFileService : public TimedService
{
    Q_OBJECT

public:
    static constexpr int FirstTickMs = 20;
    static constexpr int MaxIntervalMs = 65535;
    // The period when the field holds none at the first tick, and how often a
    // paused service looks at the field.
    static constexpr int FallbackIntervalMs = 1000;

    InputFileService(ChargerPanels panels, ChipLink &link, const PeriodField &periodField, QString workFolder,
                     QWidget *screen);

    QString filePath() const { return m_filePath; }
    bool isPaused() const { return m_paused; }

signals:
    // The box was ticked: the refresh must stop.
    void switchedOn();

private:
    void onToggled(bool on) override;
    void tick() override;
    // Each gives what went wrong, or an empty text.
    QString takePeriod();
    // Reads the file into the values held; heldBack when it was not taken
    // this time.
    QString readFile(bool &heldBack);
    // Pauses while the period is 0 and resumes after; gives whether paused.
    bool pauseAtZero();
    qint32 showAndWrite(ValueRegisters::Index index, qint32 value);
    void reportFile(const QString &problem);
    QString fileCondition() const;

    const PeriodField &m_periodField;
    QString m_filePath;
    InputFile::Values m_values;
    bool m_paused = false;
    bool m_heldBack = false; // the last tick held back a file cut short
    QString m_fileProblem;   // the last one told, empty while the file reads well
};
