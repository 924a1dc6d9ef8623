/*
 * Builds the parts every timed service shares. These are a check box placed in the service column
 * of the screen, a timer owned by the service, and the wiring that turns a toggle into onToggled
 * and a timeout into tick. tellFailedWrites folds the write statuses of one tick into a single
 * status line.
 */
#include "automation/TimedService.h"

#include "adapter/AdapterStatus.h"
#include "common/PeriodicTimer.h"
#include "widgets/FontFit.h"
#include "widgets/Twips.h"

#include "panels/RegisterFrame.h"

#include <QCheckBox>
#include <QStringList>

TimedService::TimedService(const CheckBox &box, const QString &timerName, ChargerPanels panels, ChipLink &link,
                           QWidget *screen)
    : QObject(screen)
    , m_panels(panels)
    , m_link(link)
{
    m_check = new QCheckBox(box.caption, screen);
    m_check->setObjectName(box.name);
    Twips::place(*m_check, ServiceColumn::LeftTwips, box.topTwips, box.widthTwips, box.heightTwips);
    // The caption's font shrinks to fit the column: RightTwips minus LeftTwips, 1620 twips.
    FontFit::fitWidth(*m_check, Twips::toPixelsX(*screen, ServiceColumn::RightTwips - ServiceColumn::LeftTwips));
    m_timer = new PeriodicTimer(timerName, this);

    // Through lambdas, the virtual calls happen only when a signal fires, after the derived
    // service is fully built.
    connect(m_check, &QCheckBox::toggled, this, [this](bool on) { onToggled(on); });
    connect(m_timer, &PeriodicTimer::timeout, this, [this] { tick(); });
}

void TimedService::untick()
{
    m_check->setChecked(false);
}

void TimedService::tellFailedWrites(const QString &service, const QList<Write> &writes)
{
    QStringList failed;
    for (const Write &write : writes) {
        if (write.status != 0)
            failed << QStringLiteral("%1 (%2)").arg(write.frame->title(),
                                                    AdapterStatus::describe(qint16(write.status)));
    }
    if (!failed.isEmpty())
        emit statusMessage(QStringLiteral("%1: writing failed: %2").arg(service, failed.join(QStringLiteral(", "))));
}
