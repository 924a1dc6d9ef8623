#pragma once

#include <QObject>
#include <QString>

class ChipLink;
class MessageService;
class QWidget;

// The three commands of the Options menu: each may put the chip into its test
// mode or take it out (which moves the charger registers between SMBus at
// device address 18 and I2C at 1) and then asks for its screen, whatever the
// write gave. The window follows the signals.
class TestModeSwitch : public QObject
{
    Q_OBJECT

public:
    enum class Command { EepromScreen, ApplicationScreen, Application };

    // window is the parent of the messages.
    TestModeSwitch(ChipLink &link, MessageService &messages, QWidget &window);

    void run(Command command);

signals:
    void titleChanged(const QString &title);
    void applicationScreenChosen();
    void testModeScreenChosen();

private:
    // The bus mode changes only when the chip takes the write; a refused write
    // changes nothing and says nothing.
    void EnterTestMode();
    void LeaveTestMode();
    void warn(const QString &text);

    ChipLink &m_link;
    MessageService &m_messages;
    QWidget &m_window;
};
