#pragma once

#include "hotplug/AdapterMonitor.h"

#include <QObject>

class ChipLink;

// Brings the adapter back after an unplug: remembers the USB identity of the
// adapter in use, closes the link when its node goes, and reopens the link when
// a node of the same USB device appears. Another adapter is never opened; its
// arrival is only reported.
class AdapterReconnect : public QObject
{
    Q_OBJECT

public:
    AdapterReconnect(ChipLink &link, AdapterMonitor &monitor, QObject *parent = nullptr);

    // Takes note of the adapter that the link has open now.
    void remember();
    std::optional<UsbIdentity> identity() const { return m_identity; }
    // How the band names the adapter: its name, which carries its USB identity
    // for a real adapter, or the identity alone once it is gone.
    QString adapterText() const;

signals:
    void waiting(const QString &adapter);
    void reconnected(const QString &adapter);
    void reopenFailed(const QString &adapter);
    void otherAdapterIgnored(const QString &text);

private:
    void onRemoved(const AdapterEvent &event);
    void onAdded(const AdapterEvent &event);
    // The name under which the adapter control lists the node, or empty.
    QString listedName(const AdapterEvent &event) const;

    ChipLink &m_link;
    AdapterMonitor &m_monitor;
    std::optional<UsbIdentity> m_identity;
};
