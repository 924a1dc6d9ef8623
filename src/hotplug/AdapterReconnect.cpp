/*
 * Ties a monitor's add and remove signals to a chip link. A removal whose node names the link's
 * open adapter marks the link unplugged, and the link's Unplugged state emits waiting. An addition
 * reopens the link only while the link is unplugged, only when the USB device matches the identity
 * taken by remember, and only under a name that the link's free list shows. A successful reopen
 * takes the identity again.
 */
#include "hotplug/AdapterReconnect.h"

#include "link/ChipLink.h"

#include <QStringList>

AdapterReconnect::AdapterReconnect(ChipLink &link, AdapterMonitor &monitor, QObject *parent)
    : QObject(parent)
    , m_link(link)
    , m_monitor(monitor)
{
    connect(&m_monitor, &AdapterMonitor::removed, this, &AdapterReconnect::onRemoved);
    connect(&m_monitor, &AdapterMonitor::added, this, &AdapterReconnect::onAdded);
    connect(&m_link, &ChipLink::stateChanged, this, [this](ChipLink::State state) {
        if (state == ChipLink::State::Unplugged)
            emit waiting(adapterText());
    });
    // Takes the identity of an adapter already open when the object is made, so its later return
    // can be recognised.
    remember();
}

void AdapterReconnect::remember()
{
    const QString name = m_link.adapterName();
    if (!name.isEmpty())
        m_identity = m_monitor.identityOf(name);
}

QString AdapterReconnect::adapterText() const
{
    const QString name = m_link.adapterName();
    if (!name.isEmpty())
        return name;
    const QString last = m_link.lastAdapterName();
    // The identity is added only when the last name does not already carry it.
    if (m_identity && !last.contains(m_identity->text()))
        return QStringLiteral("%1 (%2)").arg(last, m_identity->text());
    return last;
}

void AdapterReconnect::onRemoved(const AdapterEvent &event)
{
    const QString name = m_link.adapterName();
    if (!name.isEmpty() && event.names(name))
        m_link.markUnplugged();
}

void AdapterReconnect::onAdded(const AdapterEvent &event)
{
    if (!m_link.isUnplugged() || !m_identity)
        return;
    // An event without USB data can never match, so it is reported and never opened.
    if (!event.usb || !m_identity->sameDevice(*event.usb)) {
        emit otherAdapterIgnored(
            QStringLiteral("%1 (%2) was plugged in: not opened; still waiting for %3")
                .arg(event.node, event.usb ? event.usb->text() : QStringLiteral("not USB"), m_identity->text()));
        return;
    }
    const QString name = listedName(event);
    // On failure m_identity is kept, so a later arrival of the same device is tried again.
    if (name.isEmpty() || !m_link.reopen(name)) {
        emit reopenFailed(adapterText());
        return;
    }
    remember();
    emit reconnected(name);
}

QString AdapterReconnect::listedName(const AdapterEvent &event) const
{
    qint32 count = 0;
    QString names;
    // listFree gives a count and a comma-separated list of names; the entry that names the new
    // node is the one to reopen.
    m_link.listFree(count, names);
    if (count < 1)
        return {};
    const QStringList listed = names.split(QLatin1Char(','));
    for (const QString &name : listed) {
        if (event.names(name.trimmed()))
            return name.trimmed();
    }
    return {};
}
