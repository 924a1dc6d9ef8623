#pragma once

#include <array>

// Bit names of the test-mode screen that differ between the parts of the
// family: bit 1 of Test Mode 0 and bits 15 to 6 of Trim 1.
namespace TestModeCaptions {
inline constexpr int TrimHighBits = 10; // bits 15 down to 6

struct PartCaptions
{
    const char *testMode0Bit1;                               // nullptr: the part leaves the caption as it is
    const std::array<const char *, TrimHighBits> &trim1High; // bit 15 first
};

// The captions of a part index of the part table; nullptr outside it.
const PartCaptions *forPart(int part);
} // namespace TestModeCaptions
