#pragma once

#include "automation/ChargerPanels.h"
#include "automation/InputFile.h"

#include <QObject>
#include <functional>

class Communication;
class PeriodicTimer;
class QCheckBox;
class QLineEdit;
class QWidget;
struct PanelState;

// "Input by File": while ticked, reads four charger settings from the input
// file at every period, shows them in the panels and writes them to the chip.
// When the file cannot be read, the last values held are written again. The
// period comes from the Refresh Time field at every tick.
class InputFileService : public QObject
{
    Q_OBJECT

public:
    static constexpr int FirstTickMs = 20;
    static constexpr int MaxIntervalMs = 65535;

    InputFileService(ChargerPanels panels, Communication &communication, PanelState &state,
                     std::function<void()> changePartNumber, const QLineEdit &periodField, QString workFolder,
                     QWidget *screen);

    QString filePath() const { return m_filePath; }
    const InputFile::Values &values() const { return m_values; }
    QCheckBox &checkBox() const { return *m_check; }
    PeriodicTimer &timer() const { return *m_timer; }
    // Unticks the box from code, which switches the service off.
    void untick();

signals:
    // The box was ticked: the refresh must stop.
    void switchedOn();
    void statusMessage(const QString &text);

private:
    void onToggled(bool on);
    void tick();
    // Each gives what went wrong, or an empty text.
    QString takePeriod();
    QString readFile();
    // Fills one value register and writes it; bit events stay suppressed
    // except around the write.
    void showAndWrite(ValueRegisters::Index index, qint32 value);
    void writeHeldValues();

    ChargerPanels m_panels;
    Communication &m_communication;
    PanelState &m_state;
    std::function<void()> m_changePartNumber;
    const QLineEdit &m_periodField;
    QString m_filePath;
    InputFile::Values m_values;
    QCheckBox *m_check = nullptr;
    PeriodicTimer *m_timer = nullptr;
};
