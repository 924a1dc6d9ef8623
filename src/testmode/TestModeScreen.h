#pragma once

#include "testmode/TestRegisters.h"

#include <array>

class ChipLink;
class MessageService;
class QWidget;
class TestRegisterPanel;

// The five test and trim register panels on the test-mode screen, side by
// side in register order; the screen widget owns them.
class TestModeScreen
{
public:
    TestModeScreen(QWidget &screen, ChipLink &link, MessageService &messages);

    // Renames the bits whose names differ between parts; touches no box.
    void ChangePartCaptions(int part);

private:
    TestRegisterPanel &panel(quint8 reg) const;

    std::array<TestRegisterPanel *, TestRegisters::Count> m_panels{};
};
