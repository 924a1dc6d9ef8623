#include "app/FontWarmUp.h"

#include <fontconfig/fontconfig.h>
#include <system_error>

FontWarmUp::FontWarmUp()
{
    try {
        m_reader = std::thread([] { FcInit(); });
    } catch (const std::system_error &) {
        // No thread to spare: Qt reads the configuration when it needs it, as
        // it would without a warm-up.
    }
}

FontWarmUp::~FontWarmUp()
{
    wait();
}

void FontWarmUp::wait()
{
    if (m_reader.joinable())
        m_reader.join();
}
