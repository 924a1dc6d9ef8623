// The command line: whatever the arguments (NUL-separated in the input), the
// parser gives options or a reason, never both, and what it accepts is in range.
#include "FuzzCheck.h"
#include "app/CommandLine.h"
#include "chip/PartTable.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QStringList arguments{QStringLiteral("mz510x-evsw")};
    for (const QByteArray &argument : QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)).split('\0'))
        arguments << QString::fromLocal8Bit(argument);
    QString error;
    const auto options = CommandLine::parse(arguments, error);
    FUZZ_CHECK(options.has_value() == error.isEmpty());
    if (!options)
        return 0;
    if (const auto &simulation = options->adapter.simulation) {
        FUZZ_CHECK(simulation->failRate >= 0.0 && simulation->failRate <= 1.0);
        FUZZ_CHECK(simulation->unplugAfter >= -1);
        FUZZ_CHECK(simulation->replugAfterMs >= -1);
        FUZZ_CHECK(PartTable::indexOf(simulation->part).has_value());
        FUZZ_CHECK(options->adapter.devicePath.isEmpty());
    }
    // The same arguments give the same options.
    QString again;
    const auto reparsed = CommandLine::parse(arguments, again);
    FUZZ_CHECK(reparsed && reparsed->adapter.devicePath == options->adapter.devicePath &&
               reparsed->engineering == options->engineering && reparsed->workFolder == options->workFolder);
    return 0;
}
