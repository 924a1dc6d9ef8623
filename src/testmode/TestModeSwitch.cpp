#include "testmode/TestModeSwitch.h"

#include "Version.h"
#include "adapter/ChipLink.h"
#include "common/MessageService.h"

#include <QWidget>

#include <algorithm>
#include <array>

namespace {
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

TestModeSwitch::TestModeSwitch(ChipLink &link, MessageService &messages, QWidget &window)
    : QObject(&window)
    , m_link(link)
    , m_messages(messages)
    , m_window(window)
{
}

void TestModeSwitch::run(Command command)
{
    const CommandRow &row = *std::find_if(Commands.begin(), Commands.end(),
                                          [command](const CommandRow &r) { return r.command == command; });
    const bool testMode = m_link.bus().TestModeActive;
    if (row.step == Step::Enter && !testMode)
        EnterTestMode();
    else if (row.step == Step::Leave && testMode)
        LeaveTestMode();
    if (row.screen == Screen::TestMode)
        emit testModeScreenChosen();
    else
        emit applicationScreenChosen();
}

void TestModeSwitch::EnterTestMode()
{
    warn(QStringLiteral("Please pull ACDET to 13V and move communication wires from SMB to I2C of UA4410"));
    BusState &bus = m_link.bus();
    // The chip takes the entry write only at its SMBus address, whatever the
    // last test-panel transfer left in TargetAddress.
    bus.TargetAddress = Chip::SmbusAddress;
    if (m_link.writeI2CWord(Chip::TestModeRegister, Chip::TestModeEnterWord) != 0)
        return;
    bus.TestModeActive = true;
    bus.TargetAddress = Chip::TestModeAddress;
    emit titleChanged(QStringLiteral("mz510x Evaluation Software (TEST MODE)"));
}

void TestModeSwitch::LeaveTestMode()
{
    BusState &bus = m_link.bus();
    bus.TargetAddress = Chip::TestModeAddress;
    if (m_link.writeI2CWord(Chip::TestModeRegister, Chip::TestModeLeaveWord) != 0)
        return;
    bus.TestModeActive = false;
    bus.TargetAddress = Chip::SmbusAddress;
    emit titleChanged(QStringLiteral("mz510x Evaluation Software"));
    warn(QStringLiteral("Please move communication wires from I2C to SMB of UA4410"));
}

void TestModeSwitch::warn(const QString &text)
{
    m_messages.message(&m_window, text, QLatin1String(Version::ApplicationTitle), MessageService::Icon::Warning);
}
