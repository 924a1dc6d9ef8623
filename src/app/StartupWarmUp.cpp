#include "app/StartupWarmUp.h"

#include "common/OtherCore.h"

#include <QFontDatabase>
#include <QStringList>
#include <fontconfig/fontconfig.h>
#include <system_error>

StartupWarmUp::StartupWarmUp()
{
    // With no other core, Qt reads the configuration when it needs it, as it
    // would without a warm-up; so too when no thread can be started.
    if (!OtherCore::available())
        return;
    try {
        m_thread = OtherCore::start([this](std::stop_token stop) { run(stop); });
    } catch (const std::system_error &) {
    }
}

void StartupWarmUp::run(std::stop_token stop)
{
    FcInit();
    std::unique_lock lock(m_mutex);
    // Told to finish before the application started, it lists no fonts.
    if (m_changed.wait(lock, stop, [this] { return m_applicationStarted; })) {
        lock.unlock();
        QFontDatabase::families(); // fills Qt's list under Qt's own lock
        lock.lock();
    }
    m_fontsReady = true;
    m_changed.notify_all();
    // The jobs, until told to finish and none is left.
    while (m_changed.wait(lock, stop, [this] { return !m_jobs.empty(); })) {
        const std::function<void()> job = std::move(m_jobs.front());
        m_jobs.pop_front();
        lock.unlock();
        job();
        lock.lock();
    }
}

void StartupWarmUp::applicationStarted()
{
    {
        const std::lock_guard lock(m_mutex);
        m_applicationStarted = true;
    }
    m_changed.notify_all();
}

bool StartupWarmUp::post(std::function<void()> job)
{
    {
        const std::lock_guard lock(m_mutex);
        if (!m_thread.joinable() || m_thread.get_stop_token().stop_requested())
            return false;
        m_jobs.push_back(std::move(job));
    }
    m_changed.notify_all();
    return true;
}

void StartupWarmUp::waitForFonts(const std::function<bool()> &meanwhile)
{
    std::unique_lock lock(m_mutex);
    if (!m_thread.joinable())
        return;
    // Before the application has started, the thread lists no fonts: it
    // ends after fontconfig.
    if (!m_applicationStarted) {
        lock.unlock();
        finish();
        return;
    }
    if (meanwhile) {
        bool more = true;
        while (more && !m_fontsReady) {
            lock.unlock();
            more = meanwhile();
            lock.lock();
        }
    }
    m_changed.wait(lock, [this] { return m_fontsReady; });
}

void StartupWarmUp::finish()
{
    if (!m_thread.joinable())
        return;
    m_thread.request_stop();
    m_thread.join();
}
