// mz510x's command line: whatever the arguments (NUL-separated in the input),
// the parser gives an invocation or a reason, never both; what it accepts is
// in range and parses the same again; and every REGISTER=VALUE that a write
// takes stands for a word that shows as the same text again.
#include "FuzzCheck.h"
#include "chip/PartTable.h"
#include "chip/RegisterValue.h"
#include "cli/Invocation.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    QStringList arguments{QStringLiteral("mz510x")};
    for (const QByteArray &argument : QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)).split('\0'))
        arguments << QString::fromLocal8Bit(argument);
    QString error;
    const auto invocation = Invocation::parse(arguments, error);
    FUZZ_CHECK(invocation.has_value() == error.isEmpty());
    if (!invocation)
        return 0;
    FUZZ_CHECK(invocation->partIndex >= 0 && invocation->partIndex < PartTable::PartCount);
    if (const auto &simulation = invocation->adapter.simulation) {
        FUZZ_CHECK(simulation->failRate >= 0.0 && simulation->failRate <= 1.0);
        FUZZ_CHECK(simulation->unplugAfter >= -1 && simulation->replugAfterMs >= -1);
        FUZZ_CHECK(invocation->adapter.devicePath.isEmpty());
    }
    QString again;
    const auto reparsed = Invocation::parse(arguments, again);
    FUZZ_CHECK(reparsed && reparsed->values == invocation->values && reparsed->flags == invocation->flags &&
               reparsed->arguments == invocation->arguments && reparsed->partIndex == invocation->partIndex);

    // The values of every register, as a write would take them.
    for (const QString &argument : invocation->arguments) {
        const QString text = argument.section(QLatin1Char('='), 1);
        for (const Chip::Register &reg : Chip::registers()) {
            QString why;
            const auto word = RegisterValue::parse(reg, text, why);
            FUZZ_CHECK(word.has_value() == why.isEmpty());
            if (!word)
                continue;
            const QString shown = RegisterValue::text(reg, *word);
            const auto back = RegisterValue::parse(reg, shown, why);
            FUZZ_CHECK(back && *back == *word);
        }
    }
    return 0;
}
