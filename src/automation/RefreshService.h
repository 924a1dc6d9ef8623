#pragma once

#include "automation/TimedService.h"

class PeriodField;

// "Refresh Time (Write)": while ticked, rewrites the four charger registers at
// a fixed period from what their bit rows show. Nothing is read back.
class RefreshService : public TimedService
{
    Q_OBJECT

public:
    RefreshService(ChargerPanels panels, ChipLink &link, QWidget *screen);

    qint16 RefreshIntervalMs() const { return m_intervalMs; }
    void setRefreshIntervalMs(qint16 milliseconds) { m_intervalMs = milliseconds; }
    PeriodField &periodField() const { return *m_period; }

signals:
    // The box was ticked: the input-file service must stop.
    void switchedOn();

private:
    void onToggled(bool on) override;
    void tick() override;

    qint16 m_intervalMs = 1000;
    PeriodField *m_period = nullptr;
};
