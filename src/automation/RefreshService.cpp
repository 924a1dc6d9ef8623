#include "automation/RefreshService.h"

#include "adapter/Communication.h"
#include "app/FontFit.h"
#include "app/PanelState.h"
#include "app/PeriodicTimer.h"
#include "app/Twips.h"
#include "automation/PeriodField.h"
#include "panels/BitRow.h"
#include "panels/ChargeOptionPanel.h"
#include "panels/ValueRegisterPanel.h"

#include <QCheckBox>
#include <QLineEdit>

RefreshService::RefreshService(ChargerPanels panels, Communication &communication, PanelState &state, QWidget *screen)
    : QObject(screen)
    , m_panels(panels)
    , m_communication(communication)
    , m_state(state)
{
    m_check = new QCheckBox(QStringLiteral("Refresh Time (Write)"), screen);
    m_check->setObjectName(QStringLiteral("chkRefreshTime"));
    m_check->setToolTip(QStringLiteral("Write register only"));
    Twips::place(*m_check, ServiceColumn::LeftTwips, 5760, 1335, 375);
    FontFit::fitWidth(*m_check, Twips::toPixelsX(*screen, ServiceColumn::RightTwips - ServiceColumn::LeftTwips));
    m_period =
        new PeriodField(QStringLiteral("txtRefreshTime"), QStringLiteral("1"), 6240, screen, [this] { onEnter(); });
    m_period->field().setMaxLength(4);
    m_period->field().setToolTip(QStringLiteral("Fill number then hit enter key"));
    m_timer = new PeriodicTimer(QStringLiteral("tmrChargerTimeOut"), this);

    connect(m_check, &QCheckBox::toggled, this, &RefreshService::onToggled);
    connect(m_timer, &PeriodicTimer::timeout, this, &RefreshService::tick);
}

void RefreshService::untick()
{
    m_check->setChecked(false);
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

void RefreshService::onEnter()
{
    m_check->setFocus();
    const auto milliseconds = m_period->milliseconds(MaxIntervalMs);
    if (!milliseconds) {
        emit statusMessage(m_period->refusal(MaxIntervalMs, m_intervalMs));
        return;
    }
    m_intervalMs = qint16(*milliseconds);
    m_timer->setInterval(m_intervalMs);
}

void RefreshService::tick()
{
    m_state.SuppressBitEvents = true;
    const auto write = [this](quint8 command, const BitRow &row) {
        const auto bytes = row.RowBytes();
        m_communication.WriteChargerWord(command, bytes.msb, bytes.lsb);
    };
    write(ChargeOptionPanel::Command, m_panels.chargeOption.row());
    for (ValueRegisterPanel *panel : m_panels.values)
        write(panel->definition().command, panel->row());
    m_state.SuppressBitEvents = false;
}
