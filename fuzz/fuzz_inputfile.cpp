// The input file: whatever the bytes, the reader stops at the first bad item,
// the values it took are in range, a Charge Option it took starts with a
// hexadecimal digit (or is empty), and what it read reads back the same.
#include "FuzzCheck.h"
#include "registers/InputFile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray content(reinterpret_cast<const char *>(data), qsizetype(size));
    InputFile::Values values;
    const InputFile::ReadResult result = InputFile::read(content, values);
    FUZZ_CHECK(result.itemsRead >= 0 && result.itemsRead <= InputFile::ItemCount);
    FUZZ_CHECK(result.complete() == result.problem.isEmpty());
    for (const qint32 value : {values.ChargeCurrentValue, values.ChargeVoltageValue, values.InputCurrentValue})
        FUZZ_CHECK(value >= 0 && value <= 65535);
    const QString &option = values.ChargeOptionText;
    FUZZ_CHECK(option.isEmpty() || QStringLiteral("0123456789ABCDEFabcdef").contains(option.front()));
    if (!result.complete())
        return 0;

    // Read-back: the values written out in the file's own form give the same values.
    const QByteArray again = QStringLiteral("%1,%2,%3,%4")
                                 .arg(InputFile::chargeOptionWord(option), 4, 16, QLatin1Char('0'))
                                 .arg(values.ChargeCurrentValue)
                                 .arg(values.ChargeVoltageValue)
                                 .arg(values.InputCurrentValue)
                                 .toLatin1();
    InputFile::Values reread;
    FUZZ_CHECK(InputFile::read(again, reread).complete());
    FUZZ_CHECK(InputFile::chargeOptionWord(reread.ChargeOptionText) == InputFile::chargeOptionWord(option));
    FUZZ_CHECK(reread.ChargeCurrentValue == values.ChargeCurrentValue);
    FUZZ_CHECK(reread.ChargeVoltageValue == values.ChargeVoltageValue);
    FUZZ_CHECK(reread.InputCurrentValue == values.InputCurrentValue);
    return 0;
}
