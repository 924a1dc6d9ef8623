#include "app/FontWarmUp.h"

#include "common/OtherCore.h"

#include <QFontDatabase>
#include <QStringList>
#include <fontconfig/fontconfig.h>
#include <system_error>

FontWarmUp::FontWarmUp()
{
    // With no other core, Qt reads the configuration when it needs it, as it
    // would without a warm-up; so too when no thread can be started.
    if (!OtherCore::available())
        return;
    try {
        m_reader = OtherCore::start([this](std::stop_token stop) { read(stop); });
    } catch (const std::system_error &) {
    }
}

void FontWarmUp::read(std::stop_token stop)
{
    FcInit();
    std::unique_lock lock(m_mutex);
    if (m_started.wait(lock, stop, [this] { return m_applicationStarted; })) {
        lock.unlock();
        QFontDatabase::families(); // fills Qt's list under Qt's own lock
    }
}

void FontWarmUp::applicationStarted()
{
    {
        const std::lock_guard lock(m_mutex);
        m_applicationStarted = true;
    }
    m_started.notify_all();
}

void FontWarmUp::wait()
{
    if (!m_reader.joinable())
        return;
    // Before the application has started, the reader stops after fontconfig.
    m_reader.request_stop();
    m_reader.join();
}
