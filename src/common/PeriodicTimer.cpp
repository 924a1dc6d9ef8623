/*
 * Wraps a precise QTimer so that setEnabled and setInterval both go through update, which runs the
 * timer only while it is enabled with a period above 0.
 */
#include "common/PeriodicTimer.h"

PeriodicTimer::PeriodicTimer(const QString &name, QObject *parent)
    : QObject(parent)
{
    setObjectName(name);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &PeriodicTimer::timeout);
}

void PeriodicTimer::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    update();
}

void PeriodicTimer::setInterval(int milliseconds)
{
    m_interval = qMax(0, milliseconds);
    update();
}

void PeriodicTimer::update()
{
    // Starting a running QTimer restarts its count, so each setInterval begins a fresh period.
    if (m_enabled && m_interval > 0)
        m_timer.start(m_interval);
    else
        m_timer.stop();
}
