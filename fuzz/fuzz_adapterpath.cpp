// What --adapter and the adapter names give: whatever the text, a bus number
// is one that the name or path holds as "i2c-N", and an adapter option is a
// simulation or a device path or a reason, never more than one of them.
#include "FuzzCheck.h"
#include "chip/PartTable.h"
#include "i2cdev/SysfsI2cBuses.h"
#include "session/AdapterOption.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    // Names only: a path would send the parser to the file system.
    if (!text.trimmed().startsWith(QLatin1Char('/'))) {
        if (const auto number = SysfsI2cBuses::busNumber(text)) {
            FUZZ_CHECK(*number >= 0);
            FUZZ_CHECK(text.trimmed().startsWith(QStringLiteral("i2c-")));
            FUZZ_CHECK(SysfsI2cBuses::busNumber(QStringLiteral("i2c-%1 name").arg(*number)) == number);
        }
    }
    QString error;
    const auto option = AdapterOption::parse(text, error);
    FUZZ_CHECK(option.has_value() == error.isEmpty());
    if (!option)
        return 0;
    FUZZ_CHECK(!(option->simulation && !option->devicePath.isEmpty()));
    if (const auto &simulation = option->simulation) {
        FUZZ_CHECK(PartTable::indexOf(simulation->part).has_value());
        FUZZ_CHECK(simulation->failRate >= 0.0 && simulation->failRate <= 1.0);
        FUZZ_CHECK(simulation->unplugAfter >= -1 && simulation->replugAfterMs >= -1);
    }
    return 0;
}
