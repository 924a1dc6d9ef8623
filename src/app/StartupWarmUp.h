#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// Work done ahead on another core while the window starts. The first time the
// program needs a font, fontconfig reads the system's whole font
// configuration, dozens of XML files, and Qt lists the fonts it finds: about a
// quarter of the window's start. A StartupWarmUp has both done on another core
// from the first line of main(), while this thread opens the display and builds
// what needs no font; then it runs the jobs that the window hands it (drawing
// a picture) while this thread builds the screens. Call waitForFonts() before
// the first font is used: a thread that needs the configuration while the
// other one is still reading it reads it again.
class StartupWarmUp
{
public:
    StartupWarmUp();

    // Qt's list of the fonts can be filled once the application object
    // exists: tell when it does.
    void applicationStarted();
    // Has `job` run on the other core after the fonts, jobs in the order
    // given. False where there is no other core, or after finish(): then the
    // caller does the work itself.
    bool post(std::function<void()> job);
    // Returns once the configuration is read, and the list filled if the
    // application had started. Until then, `meanwhile`, when given, is called
    // again and again while it returns true: work for this thread while the
    // other one reads.
    void waitForFonts(const std::function<bool()> &meanwhile = {});
    // Returns once the fonts and every job posted are done, and the thread
    // has ended; at once when called again.
    void finish();

private:
    void run(std::stop_token stop);

    std::mutex m_mutex;
    std::condition_variable_any m_changed;
    bool m_applicationStarted = false;
    bool m_fontsReady = false;
    std::deque<std::function<void()>> m_jobs;
    std::jthread m_thread; // last: stopped and joined before the rest goes
};
