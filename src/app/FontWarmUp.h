#pragma once

#include <thread>

// The first time the program needs a font, fontconfig reads the system's
// whole font configuration, dozens of XML files: about a quarter of the
// window's start. A FontWarmUp has it read on another core from the first
// line of main(), while this thread opens the display and builds what needs
// no font. Call wait() before the first font is used: a thread that needs the
// configuration while the other one is still reading it reads it again.
class FontWarmUp
{
public:
    FontWarmUp();

    // Returns once the configuration is read; at once when called again.
    void wait();

private:
    std::jthread m_reader;
};
