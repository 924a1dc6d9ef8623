#pragma once

#include "automation/InputFile.h"
#include "automation/TimedService.h"

class PeriodField;

// "Input by File": while ticked, reads four charger settings from the input
// file at every period, shows them in the panels and writes them to the chip.
// When the file cannot be read, the last values held are written again. The
// period comes from the Refresh Time field at every tick.
class InputFileService : public TimedService
{
    Q_OBJECT

public:
    static constexpr int FirstTickMs = 20;
    static constexpr int MaxIntervalMs = 65535;
    // The period when the field holds none at the first tick.
    static constexpr int FallbackIntervalMs = 1000;

    InputFileService(ChargerPanels panels, ChipLink &link, const PeriodField &periodField, QString workFolder,
                     QWidget *screen);

    QString filePath() const { return m_filePath; }

signals:
    // The box was ticked: the refresh must stop.
    void switchedOn();

private:
    void onToggled(bool on) override;
    void tick() override;
    // Each gives what went wrong, or an empty text.
    QString takePeriod();
    QString readFile();
    void showAndWrite(ValueRegisters::Index index, qint32 value);
    void writeHeldValues();

    const PeriodField &m_periodField;
    QString m_filePath;
    InputFile::Values m_values;
};
