#pragma once

#include <QObject>
#include <QTimer>

// A timer with an enabled flag and a period in milliseconds, where a period of
// 0 gives no ticks while the timer stays enabled (a QTimer with interval 0
// would fire continuously). Ticks are scheduled precisely, so a long-running
// period does not drift by the timer's slack.
class PeriodicTimer : public QObject
{
    Q_OBJECT

public:
    explicit PeriodicTimer(const QString &name, QObject *parent = nullptr);

    bool isEnabled() const { return m_enabled; }
    int interval() const { return m_interval; }
    // Whether ticks are actually coming: enabled with a period above 0.
    bool isTicking() const { return m_timer.isActive(); }

    void setEnabled(bool enabled);
    // A new period restarts the count from now.
    void setInterval(int milliseconds);

signals:
    void timeout();

private:
    void update();

    QTimer m_timer;
    bool m_enabled = false;
    int m_interval = 0;
};
