/*
 * Builds the test-mode screen's register panels, one for each member of TestRegisters, as children
 * of the screen widget, each placed in its own frame column at the same top and height. The array
 * keeps plain pointers only, for lookup; Qt's parent owns the panels. ChangePartCaptions finds the
 * Test Mode 0 and Trim 1 panels by register address and renames the bits that the part's caption
 * row names.
 */
#include "testmode/TestModeScreen.h"

#include "testmode/TestModeCaptions.h"
#include "testmode/TestRegisterPanel.h"
#include "widgets/Twips.h"

#include <QWidget>
#include <algorithm>

namespace {
constexpr int FrameTop = 120;
constexpr int FrameHeight = 6900;
// Register addresses, matched against each panel's registerAddress().
constexpr quint8 TestMode0 = 0x01;
constexpr quint8 Trim1 = 0x08;
constexpr int TrimHighestBit = 15;
} // namespace

TestModeScreen::TestModeScreen(QWidget &screen, ChipLink &link, MessageService &messages)
{
    const auto &members = TestRegisters::members();
    for (std::size_t i = 0; i < members.size(); ++i) {
        // Parented to screen, which deletes the panels with itself.
        m_panels[i] = new TestRegisterPanel(members[i], link, messages, &screen);
        Twips::place(*m_panels[i], members[i].frameLeft, FrameTop, members[i].frameWidth, FrameHeight);
    }
}

TestRegisterPanel &TestModeScreen::panel(quint8 reg) const
{
    // The result of find_if is dereferenced unchecked: reg must be the address of one of the
    // panels.
    return **std::find_if(m_panels.begin(), m_panels.end(),
                          [reg](const TestRegisterPanel *panel) { return panel->registerAddress() == reg; });
}

void TestModeScreen::ChangePartCaptions(int part)
{
    const TestModeCaptions::PartCaptions *captions = TestModeCaptions::forPart(part);
    if (!captions)
        return;
    // A null caption leaves the bit 1 caption the panel already shows.
    if (captions->testMode0Bit1)
        panel(TestMode0).setCaption(1, QLatin1String(captions->testMode0Bit1));
    // trim1High runs from bit 15 down: i = 0 names bit 15, i = 9 names bit 6.
    for (int i = 0; i < TestModeCaptions::TrimHighBits; ++i)
        panel(Trim1).setCaption(TrimHighestBit - i, QLatin1String(captions->trim1High[i]));
}
