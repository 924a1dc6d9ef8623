#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

// The first time the program needs a font, fontconfig reads the system's
// whole font configuration, dozens of XML files, and Qt lists the fonts it
// finds: about a quarter of the window's start. A FontWarmUp has both done on
// another core from the first line of main(), while this thread opens the
// display and builds what needs no font. Call wait() before the first font is
// used: a thread that needs the configuration while the other one is still
// reading it reads it again.
class FontWarmUp
{
public:
    FontWarmUp();

    // Qt's list of the fonts can be filled once the application object
    // exists: tell when it does.
    void applicationStarted();
    // Returns once the configuration is read, and the list filled if the
    // application had started; at once when called again.
    void wait();

private:
    void read(std::stop_token stop);

    std::mutex m_mutex;
    std::condition_variable_any m_started;
    bool m_applicationStarted = false;
    std::jthread m_reader; // last: stopped and joined before the rest goes
};
