#pragma once

#include <QObject>
#include <QString>

class ChipLink;
class MessageService;
class QWidget;

// The three commands of the Options menu: each may put the chip into its test
// mode or take it out (which moves the charger registers between SMBus at
// device address 18 and I2C at 1) and then asks for its screen. An entry that
// the chip did not take leaves the screen as it was; an exit that it did not
// take is told, since the chip may still be in test mode. The window follows
// the signals.
class TestModeSwitch : public QObject
{
    Q_OBJECT

public:
    enum class Command { EepromScreen, ApplicationScreen, Application };

    // window is the parent of the messages. unreachable says why the adapter
    // cannot reach the test-mode device (empty when it can): the entry is then
    // refused before anything is sent, since no exit write could follow it.
    TestModeSwitch(ChipLink &link, MessageService &messages, QWidget &window, QString unreachable = {});

    void run(Command command);

signals:
    void titleChanged(const QString &title);
    void applicationScreenChosen();
    void testModeScreenChosen();

private:
    // The bus mode changes only when the chip takes the write; the entry
    // gives whether it did.
    bool EnterTestMode();
    void LeaveTestMode();
    void warn(const QString &text);

    ChipLink &m_link;
    MessageService &m_messages;
    QWidget &m_window;
    QString m_unreachable;
};
