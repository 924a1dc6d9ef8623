/*
 * Stands in for udev on the simulated board. The chip's unplug handler queues a removed signal
 * and, when the delay is not negative, starts a single-shot timer whose timeout replugs the chip
 * and emits added. A fixed USB identity is given only for the chip's current adapter name.
 */
#include "hotplug/SimulatedPlug.h"

#include "simulated/ChipModel.h"

SimulatedPlug::SimulatedPlug(ChipModel &chip, int replugAfterMs, QObject *parent)
    : AdapterMonitor(parent)
    , m_chip(chip)
{
    m_replug.setSingleShot(true);
    m_replug.setInterval(qMax(0, replugAfterMs));
    connect(&m_replug, &QTimer::timeout, this, &SimulatedPlug::replug);
    // The chip pulls the adapter inside a transfer: the news goes out after it.
    m_chip.setUnplugHandler([this, replugAfterMs] {
        QMetaObject::invokeMethod(
            this, [this] { emit removed(event()); }, Qt::QueuedConnection);
        if (replugAfterMs >= 0)
            m_replug.start();
    });
}

SimulatedPlug::~SimulatedPlug()
{
    // Clears the handler, which captures this object, so that the chip keeps no callback into it
    // once it is gone.
    m_chip.setUnplugHandler({});
}

AdapterEvent SimulatedPlug::event() const
{
    return {m_chip.adapterName(), identityOf(m_chip.adapterName())};
}

std::optional<UsbIdentity> SimulatedPlug::identityOf(const QString &adapterName) const
{
    if (adapterName != m_chip.adapterName())
        return std::nullopt;
    return UsbIdentity{QStringLiteral("0000"), QStringLiteral("5100"), QStringLiteral("SIM1"), QStringLiteral("sim")};
}

void SimulatedPlug::replug()
{
    m_chip.replug();
    emit added(event());
}
