#pragma once

#include "hotplug/AdapterMonitor.h"

#include <QTimer>

class ChipModel;

// The simulated board's USB side: tells when its adapter is pulled and, with a
// replug delay, plugs it back in that long after each unplug, as udev would.
class SimulatedPlug : public AdapterMonitor
{
    Q_OBJECT

public:
    // replugAfterMs -1: the adapter stays away.
    SimulatedPlug(ChipModel &chip, int replugAfterMs, QObject *parent = nullptr);
    ~SimulatedPlug() override;

    std::optional<UsbIdentity> identityOf(const QString &adapterName) const override;
    AdapterEvent event() const;

private:
    void replug();

    ChipModel &m_chip;
    QTimer m_replug;
};
