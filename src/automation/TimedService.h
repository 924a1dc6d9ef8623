#pragma once

#include "automation/ChargerPanels.h"

#include <QList>
#include <QObject>
#include <QString>

class ChipLink;
class PeriodicTimer;
class QCheckBox;
class RegisterFrame;
class QWidget;

// The timed services' controls stand in one column at the right of the
// application screen; a caption may run on to just inside the screen's edge.
namespace ServiceColumn {
inline constexpr int LeftTwips = 11520;
inline constexpr int RightTwips = 13140;
} // namespace ServiceColumn

// What the three timed services share: the check box that switches the
// service on and off, its timer, the chip link and the charger panels it works
// on, and a line for the status bar.
class TimedService : public QObject
{
    Q_OBJECT

public:
    QCheckBox &checkBox() const { return *m_check; }
    PeriodicTimer &timer() const { return *m_timer; }
    // Unticks the box from code, which switches the service off.
    void untick();

signals:
    void statusMessage(const QString &text);
    // A lasting condition of the service that the user should keep seeing
    // (lines being lost, a bad input file); an empty text: it has cleared.
    void conditionChanged(const QString &text);

protected:
    struct CheckBox
    {
        QString name;
        QString caption;
        int topTwips;
        int widthTwips;
        int heightTwips;
    };

    TimedService(const CheckBox &box, const QString &timerName, ChargerPanels panels, ChipLink &link, QWidget *screen);

    // The box was ticked or unticked, by the user or from code.
    virtual void onToggled(bool on) = 0;
    virtual void tick() = 0;
    // One status line for the writes of a tick that failed, naming each
    // register and why; nothing when all went through.
    struct Write
    {
        const RegisterFrame *frame;
        qint32 status;
    };
    void tellFailedWrites(const QString &service, const QList<Write> &writes);

    ChargerPanels m_panels;
    ChipLink &m_link;
    QCheckBox *m_check = nullptr;
    PeriodicTimer *m_timer = nullptr;
};
