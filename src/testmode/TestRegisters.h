#pragma once

#include <QString>
#include <QtGlobal>
#include <array>

// The five test and trim registers of the chip and where their panels differ:
// one row per panel, in register order from the left of the test-mode screen.
namespace TestRegisters {
inline constexpr int Count = 5;
inline constexpr int Bits = 16;

struct Member
{
    quint8 reg;
    int frameLeft;  // twips on the test-mode screen
    int frameWidth; // twips
    const char *frameCaption;
    // The controls are chk<suffix>, txt<suffix>, cmdRead<suffix> and cmdWrite<suffix>.
    // The suffixes of the Trim panels are shifted against their captions
    // (Trim 0 is TestMode2, Trim 1 is Trim0, Trim 2 is Trim1).
    const char *nameSuffix;
    const char *startText; // the boxes start as this text says
    quint16 forcedBits;    // set by every Write (the lock bit that keeps the chip in test mode)
    int textLeft;          // twips inside the frame
    struct Font
    {
        const char *family = nullptr; // nullptr keeps the window's font
        double pointSize = 0;
    };
    Font checkBoxFont;
    std::array<const char *, Bits> captions; // bit 15 first
};

const std::array<Member, Count> &members();

// Control names of a member.
QString checkBoxName(const Member &member); // the array; bit b is <name>_b
QString textName(const Member &member);
QString readName(const Member &member);
QString writeName(const Member &member);
} // namespace TestRegisters
