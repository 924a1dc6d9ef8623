#pragma once

#include <QString>
#include <functional>

class Communication;
class MessageService;
class QWidget;

// The three commands of the Options menu: each may put the chip into its test
// mode or take it out (which moves the charger registers between SMBus at
// device address 18 and I2C at 1) and then shows its screen, whatever the
// write gave. The window is reached only through the hooks.
class TestModeSwitch
{
public:
    enum class Command { EepromScreen, ApplicationScreen, Application };

    struct Hooks
    {
        std::function<void(const QString &)> setTitle;
        std::function<void()> showApplicationScreen;
        std::function<void()> showTestModeScreen;
    };

    TestModeSwitch(Communication &communication, MessageService &messages, QWidget &window, Hooks hooks);

    void run(Command command);

private:
    // The bus mode changes only when the chip takes the write; a refused write
    // changes nothing and says nothing.
    void EnterTestMode();
    void LeaveTestMode();
    void warn(const QString &text);

    Communication &m_communication;
    MessageService &m_messages;
    QWidget &m_window;
    Hooks m_hooks;
};
