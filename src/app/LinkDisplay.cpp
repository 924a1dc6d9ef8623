#include "app/LinkDisplay.h"

#include "chip/RegisterBits.h"
#include "chip/RegisterValue.h"
#include "hotplug/AdapterReconnect.h"
#include "link/ChipLink.h"
#include "panels/BitRow.h"

#include <QFontMetricsF>
#include <QLabel>
#include <algorithm>
#include <utility>

LinkDisplay::LinkDisplay(ChipLink &link, AdapterMonitor *monitor, QLabel &band, QString workFolder,
                       QMap<quint8, BitRow *> rows, QObject *parent)
    : QObject(parent)
    , m_link(link)
    , m_band(band)
    , m_workFolder(std::move(workFolder))
    , m_rows(std::move(rows))
{
    connect(&m_link, &ChipLink::stateChanged, this, &LinkDisplay::showState);
    connect(&m_link, &ChipLink::writeMismatch, this, &LinkDisplay::showMismatch);
    connect(&m_link, &ChipLink::writeVerified, this, [this](quint8 reg) {
        if (BitRow *row = m_rows.value(reg))
            row->markMismatch(0);
    });
    connect(&m_link, &ChipLink::retryRateClimbing, this, [this](int retries, int transactions) {
        emit condition(QStringLiteral("bus"),
                       QStringLiteral("The bus needed %1 retries in the last %2 transactions: check the pull-ups, "
                                      "the cable length and the wiring (View > Bus Health).")
                           .arg(retries)
                           .arg(transactions));
    });
    connect(&m_link, &ChipLink::retryRateSettled, this, [this] { emit condition(QStringLiteral("bus"), QString()); });
    if (!monitor)
        return;
    m_reconnect = new AdapterReconnect(m_link, *monitor, this);
    connect(m_reconnect, &AdapterReconnect::reconnected, this, &LinkDisplay::showBack);
    connect(m_reconnect, &AdapterReconnect::otherAdapterIgnored, this, &LinkDisplay::statusMessage);
    connect(m_reconnect, &AdapterReconnect::reopenFailed, this, [this](const QString &adapter) {
        emit statusMessage(
            QStringLiteral("Adapter unplugged: %1 came back but could not be opened; still waiting for it.")
                .arg(adapter));
    });
}

void LinkDisplay::opened()
{
    if (m_reconnect)
        m_reconnect->remember();
    showBand();
}

void LinkDisplay::showBand()
{
    const QString folder = QStringLiteral("    Work folder: ");
    if (m_link.isUnplugged() && !m_link.lastAdapterName().isEmpty()) {
        showBand(QStringLiteral("Adapter unplugged: waiting for it ("),
                 m_reconnect ? m_reconnect->adapterText() : m_link.lastAdapterName(), QStringLiteral(")") + folder);
    } else if (!m_link.adapterName().isEmpty()) {
        showBand(QStringLiteral("Adapter: "), m_link.adapterName(), folder);
    } else {
        showBand(QStringLiteral("No adapter open"), QString(), folder);
    }
}

// The band is one line across the window. Where the whole of it does not fit,
// the adapter's name loses its middle first, down to a third of the band, then
// the work folder; the tool tip has the whole line.
void LinkDisplay::showBand(const QString &lead, const QString &name, const QString &middle)
{
    const QString whole = lead + name + middle + m_workFolder;
    const QFontMetricsF metrics(m_band.font());
    const qreal width = m_band.contentsRect().width() - 1; // a pixel for rounding between the pieces
    if (metrics.horizontalAdvance(whole) <= width) {
        m_band.setText(whole);
        m_band.setToolTip(QString());
        return;
    }
    const qreal least = std::min(metrics.horizontalAdvance(name), width / 3);
    const QString shortName = metrics.elidedText(
        name, Qt::ElideMiddle, std::max(least, width - metrics.horizontalAdvance(lead + middle + m_workFolder)));
    const QString shortFolder =
        metrics.elidedText(m_workFolder, Qt::ElideMiddle, width - metrics.horizontalAdvance(lead + shortName + middle));
    m_band.setText(lead + shortName + middle + shortFolder);
    m_band.setToolTip(shortName == name && shortFolder == m_workFolder ? QString() : whole);
}

// The adapter's condition has this one writer. Coming back after an unplug
// is AdapterReconnect's to tell (showBack).
void LinkDisplay::showState(ChipLink::State state, ChipLink::State before, qint16 cause)
{
    switch (state) {
    case ChipLink::State::Unplugged: showUnplugged(cause); break;
    case ChipLink::State::NotAnswering:
        if (before != ChipLink::State::Unplugged)
            emit condition(QStringLiteral("adapter"), ChipLink::notAnsweringText(cause));
        break;
    case ChipLink::State::Open:
        if (before == ChipLink::State::NotAnswering) {
            emit condition(QStringLiteral("adapter"), QString());
            emit statusMessage(QStringLiteral("The adapter answers again."));
        }
        break;
    case ChipLink::State::Closed: break;
    }
}

// The log goes on writing N/A lines, the refresh and the input file go on
// ticking; every transaction fails at once until the adapter is back.
void LinkDisplay::showUnplugged(qint16 cause)
{
    showBand();
    // The field is narrow: the USB identity alone, the band has the whole name.
    if (m_reconnect) {
        const auto identity = m_reconnect->identity();
        emit condition(QStringLiteral("adapter"), QStringLiteral("Adapter unplugged: waiting for it (%1).")
                                                      .arg(identity ? identity->text() : m_link.lastAdapterName()));
    } else if (cause != 0) {
        // Without a monitor nothing reopens it: the transaction's finding stays the condition.
        emit condition(QStringLiteral("adapter"), ChipLink::notAnsweringText(cause));
    }
}

void LinkDisplay::showBack(const QString &adapter)
{
    showBand();
    emit condition(QStringLiteral("adapter"), QString());
    emit statusMessage(
        QStringLiteral("Adapter back: %1; the log, the refresh and the input file carry on.").arg(adapter));
}

void LinkDisplay::showMismatch(quint8 reg, quint16 written, quint16 readBack, quint16 differing)
{
    const Chip::Register *known = Chip::registerAt(reg);
    if (!known)
        return;
    if (BitRow *row = m_rows.value(reg))
        row->markMismatch(differing);
    emit statusMessage(QStringLiteral("Verify Writes: %1 (%2) reads back 0x%3 after 0x%4 was written; bits differ: %5")
                           .arg(QLatin1String(known->name), RegisterValue::address(*known), Word::hexOf(readBack),
                                Word::hexOf(written),
                                RegisterBits::names(*known, differing, m_part).join(QStringLiteral("; "))));
}
