/*
 * Carries out the Options menu's commands. Each Command has a row saying whether it enters test
 * mode, leaves it or neither, and which screen follows. run reads the link's test-mode flag, so an
 * entry is sent only when test mode is off and an exit only when it is on. A refused or failed
 * entry returns before any screen signal; a failed exit is warned of and the application screen is
 * still chosen. The flag and the window title change only after the chip took the write.
 */
#include "testmode/TestModeSwitch.h"

#include "Version.h"
#include "adapter/AdapterStatus.h"
#include "common/MessageService.h"
#include "link/ChipLink.h"

#include <QWidget>

#include <algorithm>
#include <array>
#include <utility>

namespace {
enum class Step { None, Enter, Leave };
enum class Screen { Application, TestMode };

struct CommandRow
{
    TestModeSwitch::Command command;
    Step step; // Enter runs only with test mode off, Leave only with it on
    Screen screen;
};

// One row per Command; run finds its row by the command.
constexpr std::array<CommandRow, 3> Commands{{
    {TestModeSwitch::Command::EepromScreen, Step::Enter, Screen::TestMode},
    {TestModeSwitch::Command::ApplicationScreen, Step::Enter, Screen::Application},
    {TestModeSwitch::Command::Application, Step::Leave, Screen::Application},
}};
} // namespace

TestModeSwitch::TestModeSwitch(ChipLink &link, MessageService &messages, QWidget &window, QString unreachable)
    : QObject(&window)
    , m_link(link)
    , m_messages(messages)
    , m_window(window)
    , m_unreachable(std::move(unreachable))
{
}

void TestModeSwitch::run(Command command)
{
    // The row is found unchecked, so each Command needs a row here.
    const CommandRow &row = *std::find_if(Commands.begin(), Commands.end(),
                                          [command](const CommandRow &r) { return r.command == command; });
    const bool testMode = m_link.testModeActive();
    // Already in test mode, an Enter command sends nothing: EepromScreen then only chooses the
    // test-mode screen.
    if (row.step == Step::Enter && !testMode) {
        if (!EnterTestMode())
            return;
    } else if (row.step == Step::Leave && testMode) {
        // A failed exit returns nothing here, so the application screen below is still chosen,
        // after the warning.
        LeaveTestMode();
    }
    if (row.screen == Screen::TestMode)
        emit testModeScreenChosen();
    else
        emit applicationScreenChosen();
}

bool TestModeSwitch::EnterTestMode()
{
    // With no way to send the exit write, the entry is refused before any instruction or write.
    if (!m_unreachable.isEmpty()) {
        warn(QStringLiteral("Test mode was not entered and nothing was sent: the program could not take the chip "
                            "out of test mode again. %1")
                 .arg(m_unreachable));
        return false;
    }
    // The wiring instruction comes before the entry write is sent.
    warn(QStringLiteral("Please pull ACDET to 13V and move communication wires from SMB to I2C of UA4410"));
    // The chip takes the entry write only at its SMBus address, whatever the
    // last test-panel transfer left as the device address.
    if (const qint32 status = m_link.writeI2CWord(Chip::SmbusAddress, Chip::TestModeRegister, Chip::TestModeEnterWord);
        status != 0) {
        // The status is narrowed to 16 bits for describe(); the flag and title stay unchanged.
        warn(QStringLiteral("The chip did not take the test-mode entry write (0x8000 to register 0x01 at device "
                            "address 18: %1). Test mode is off; the screen stays as it was.")
                 .arg(AdapterStatus::describe(qint16(status))));
        return false;
    }
    // Set only after the chip took the entry, so later transfers and a later exit follow the
    // chip's real mode.
    m_link.setTestModeActive(true);
    emit titleChanged(QStringLiteral("mz510x Evaluation Software (TEST MODE)"));
    return true;
}

void TestModeSwitch::LeaveTestMode()
{
    // The exit goes to the test-mode device address, not the SMBus address used for the entry.
    if (const qint32 status =
            m_link.writeI2CWord(Chip::TestModeAddress, Chip::TestModeRegister, Chip::TestModeLeaveWord);
        status != 0) {
        warn(QStringLiteral("The chip did not take the test-mode exit write (0x0000 to register 0x01 at device "
                            "address 1: %1): the chip may still be in test mode. Choose Application again, or "
                            "switch the board off and on.")
                 .arg(AdapterStatus::describe(qint16(status))));
        return;
    }
    // Cleared only after the chip took the exit; after a failure the flag stays on, so choosing
    // Application again sends the exit again.
    m_link.setTestModeActive(false);
    emit titleChanged(QStringLiteral("mz510x Evaluation Software"));
    // The wires are to go back to SMBus only after the exit succeeded.
    warn(QStringLiteral("Please move communication wires from I2C to SMB of UA4410"));
}

void TestModeSwitch::warn(const QString &text)
{
    // Every message of the switch is a warning over the window, titled with the application's
    // title.
    m_messages.message(&m_window, text, QLatin1String(Version::ApplicationTitle), MessageService::Icon::Warning);
}
