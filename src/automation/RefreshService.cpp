/*
 * Rewrites the Charge Option register and every value-register panel on each timer tick from what
 * the panels show, and reports the writes that failed in one status line. Ticking the box first
 * emits switchedOn, then starts the timer at the period held in m_intervalMs. Enter in the period
 * field hands that same interval and timer to PeriodField::enter, so a new period reaches a
 * running timer too.
 */
#include "automation/RefreshService.h"

#include "automation/PeriodField.h"
#include "common/PeriodicTimer.h"
#include "panels/ChargeOptionPanel.h"
#include "panels/ValueRegisterPanel.h"

#include <QCheckBox>
#include <QLineEdit>

RefreshService::RefreshService(ChargerPanels panels, ChipLink &link, QWidget *screen)
    : TimedService({QStringLiteral("chkRefreshTime"), QStringLiteral("Refresh Time (Write)"), 5760, 1335, 375},
                   QStringLiteral("tmrChargerTimeOut"), panels, link, screen)
{
    m_check->setToolTip(QStringLiteral("Write register only"));
    m_period = new PeriodField(QStringLiteral("txtRefreshTime"), QStringLiteral("1"), 6240, screen, [this] {
        if (const QString refusal = m_period->enter(*m_check, m_intervalMs, *m_timer); !refusal.isEmpty())
            emit statusMessage(refusal);
    });
    // Four digits at most; a period above the millisecond limit is still refused on Enter.
    m_period->field().setMaxLength(4);
    m_period->field().setToolTip(QStringLiteral("Fill number then hit enter key"));
}

void RefreshService::onToggled(bool on)
{
    if (on) {
        emit switchedOn();
        m_timer->setEnabled(true);
        m_timer->setInterval(m_intervalMs);
    } else {
        m_timer->setEnabled(false);
    }
}

void RefreshService::tick()
{
    QList<Write> writes{{&m_panels.chargeOption, m_panels.chargeOption.writeRow()}};
    for (ValueRegisterPanel *panel : m_panels.values)
        writes.append({panel, panel->writeRow()});
    tellFailedWrites(QStringLiteral("Refresh"), writes);
}
