#include "app/FontWarmUp.h"

#include "common/OtherCore.h"

#include <fontconfig/fontconfig.h>
#include <system_error>

FontWarmUp::FontWarmUp()
{
    try {
        m_reader = OtherCore::start([] { FcInit(); });
    } catch (const std::system_error &) {
        // No thread to spare: Qt reads the configuration when it needs it, as
        // it would without a warm-up.
    }
}

void FontWarmUp::wait()
{
    if (m_reader.joinable())
        m_reader.join();
}
