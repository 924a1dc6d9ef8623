/*
 * Shows the link's four bus counters in a window of its own, one selectable, right-aligned label
 * per counter. The Counts table pairs each label's object name and caption with a pointer to a
 * BusHealth member, so the constructor and showCounts walk the labels in the same order. While the
 * window is visible, a timer reruns showCounts every UpdateMs; hiding the window stops the timer,
 * so a closed window reads nothing.
 */
#include "app/frmBusHealth.h"

#include "link/ChipLink.h"

#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {
// One table row per counter. The member pointer lets showCounts read any counter as health.*value,
// with no switch on the index.
struct Count
{
    const char *name;
    const char *caption;
    quint64 BusHealth::*value;
};
constexpr std::array<Count, 4> Counts{{
    {"lblTransactions", "Transactions", &BusHealth::transactions},
    {"lblRetries", "Retries", &BusHealth::retries},
    {"lblFailures", "Failures", &BusHealth::failures},
    {"lblReconnects", "Reconnects", &BusHealth::reconnects},
}};
} // namespace

frmBusHealth::frmBusHealth(const ChipLink &link, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_link(link)
{
    setObjectName(QStringLiteral("frmBusHealth"));
    setWindowTitle(QStringLiteral("Bus Health"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Since start:"), this));
    auto *form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignLeft);
    for (std::size_t i = 0; i < Counts.size(); ++i) {
        m_counts[i] = new QLabel(this);
        m_counts[i]->setObjectName(QLatin1String(Counts[i].name));
        m_counts[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        m_counts[i]->setTextInteractionFlags(Qt::TextSelectableByMouse);
        form->addRow(QLatin1String(Counts[i].caption), m_counts[i]);
    }
    layout->addLayout(form);
    layout->addStretch();
    // The labels are filled before sizing, so minimumSizeHint measures labels that already hold
    // text.
    showCounts();
    // Wide enough for its title in the window's frame and for counts of a
    // long run.
    setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("Transactions    18446744073709551615")) +
                    layout->contentsMargins().left() + layout->contentsMargins().right());
    // Takes the layout's hint, widened to at least the minimum width set just above.
    resize(minimumSizeHint().expandedTo(QSize(minimumWidth(), 0)));

    // Only set up here: showEvent starts the timer.
    m_timer.setInterval(UpdateMs);
    connect(&m_timer, &QTimer::timeout, this, &frmBusHealth::showCounts);
}

void frmBusHealth::showEvent(QShowEvent *event)
{
    // Reads at once, so a newly shown window does not show old counts until the first timeout, up
    // to UpdateMs later.
    showCounts();
    m_timer.start();
    QWidget::showEvent(event);
}

void frmBusHealth::hideEvent(QHideEvent *event)
{
    m_timer.stop();
    QWidget::hideEvent(event);
}

// A label whose text stays the same is not repainted: an idle bus costs nothing.
void frmBusHealth::showCounts()
{
    const BusHealth &health = m_link.busHealth();
    for (std::size_t i = 0; i < Counts.size(); ++i)
        m_counts[i]->setText(QString::number(health.*Counts[i].value));
}
