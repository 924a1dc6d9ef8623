#pragma once

#include "automation/ChargerPanels.h"

#include <QObject>

class Communication;
class PeriodField;
class PeriodicTimer;
class QCheckBox;
class QWidget;
struct PanelState;

// "Refresh Time (Write)": while ticked, rewrites the four charger registers at
// a fixed period from what their bit rows show. Nothing is read back.
class RefreshService : public QObject
{
    Q_OBJECT

public:
    static constexpr int MaxIntervalMs = 32767;

    RefreshService(ChargerPanels panels, Communication &communication, PanelState &state, QWidget *screen);

    qint16 RefreshIntervalMs() const { return m_intervalMs; }
    void setRefreshIntervalMs(qint16 milliseconds) { m_intervalMs = milliseconds; }
    QCheckBox &checkBox() const { return *m_check; }
    PeriodField &periodField() const { return *m_period; }
    PeriodicTimer &timer() const { return *m_timer; }
    // Unticks the box from code, which switches the service off.
    void untick();

signals:
    // The box was ticked: the input-file service must stop.
    void switchedOn();
    void statusMessage(const QString &text);

private:
    void onToggled(bool on);
    void onEnter();
    void tick();

    ChargerPanels m_panels;
    Communication &m_communication;
    PanelState &m_state;
    qint16 m_intervalMs = 1000;
    QCheckBox *m_check = nullptr;
    PeriodField *m_period = nullptr;
    PeriodicTimer *m_timer = nullptr;
};
