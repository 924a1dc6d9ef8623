#include "testmode/TestModeSwitch.h"

#include "Version.h"
#include "adapter/Communication.h"
#include "app/MessageService.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {
constexpr quint8 TestModeRegister = 0x01;

enum class Step { None, Enter, Leave };
enum class Screen { Application, TestMode };

struct CommandRow
{
    TestModeSwitch::Command command;
    Step step; // Enter runs only with test mode off, Leave only with it on
    Screen screen;
};

constexpr std::array<CommandRow, 3> Commands{{
    {TestModeSwitch::Command::EepromScreen, Step::Enter, Screen::TestMode},
    {TestModeSwitch::Command::ApplicationScreen, Step::Enter, Screen::Application},
    {TestModeSwitch::Command::Application, Step::Leave, Screen::Application},
}};
} // namespace

TestModeSwitch::TestModeSwitch(Communication &communication, MessageService &messages, QWidget &window, Hooks hooks)
    : m_communication(communication)
    , m_messages(messages)
    , m_window(window)
    , m_hooks(std::move(hooks))
{
}

void TestModeSwitch::run(Command command)
{
    const CommandRow &row = *std::find_if(Commands.begin(), Commands.end(),
                                          [command](const CommandRow &r) { return r.command == command; });
    const bool testMode = m_communication.bus().TestModeActive;
    if (row.step == Step::Enter && !testMode)
        EnterTestMode();
    else if (row.step == Step::Leave && testMode)
        LeaveTestMode();
    (row.screen == Screen::TestMode ? m_hooks.showTestModeScreen : m_hooks.showApplicationScreen)();
}

void TestModeSwitch::EnterTestMode()
{
    warn(QStringLiteral("Please pull ACDET to 13V and move communication wires from SMB to I2C of UA4410"));
    BusState &bus = m_communication.bus();
    // The chip takes the entry write only at its SMBus address, whatever the
    // last test-panel transfer left in TargetAddress.
    bus.TargetAddress = BusState::SmbusAddress;
    if (m_communication.I2CWriteWord(TestModeRegister, 0x80, 0x00) != 0)
        return;
    bus.TestModeActive = true;
    bus.TargetAddress = BusState::TestModeAddress;
    m_hooks.setTitle(QStringLiteral("mz510x Evaluation Software (TEST MODE)"));
}

void TestModeSwitch::LeaveTestMode()
{
    BusState &bus = m_communication.bus();
    bus.TargetAddress = BusState::TestModeAddress;
    if (m_communication.I2CWriteWord(TestModeRegister, 0x00, 0x00) != 0)
        return;
    bus.TestModeActive = false;
    bus.TargetAddress = BusState::SmbusAddress;
    m_hooks.setTitle(QStringLiteral("mz510x Evaluation Software"));
    warn(QStringLiteral("Please move communication wires from I2C to SMB of UA4410"));
}

void TestModeSwitch::warn(const QString &text)
{
    m_messages.message(&m_window, text, QLatin1String(Version::ApplicationTitle), MessageService::Icon::Warning);
}
