/*
 * Names register bits for display and compares register words. Charge Option bits take their names
 * from the chosen part's tool tips, and value-register bits are named by their weight.
 */
#include "chip/RegisterBits.h"

#include "chip/PartTable.h"
#include "chip/Word.h"

QString RegisterBits::name(const Chip::Register &reg, int bit, int partIndex)
{
    if (reg.id == Chip::RegisterId::ChargeOption) {
        // partIndex must index PartTable::parts().
        const auto tip = PartTable::chargeOptionTip(PartTable::parts()[std::size_t(partIndex)], bit);
        return QStringLiteral("%1 %2").arg(bit).arg(tip ? PartTable::bitName(*tip) : QStringLiteral("not in use"));
    }
    if (!reg.hex)
        return QStringLiteral("%1 (%2 %3)").arg(bit).arg(1 << bit).arg(QLatin1String(reg.unit));
    return QString::number(bit);
}

QStringList RegisterBits::names(const Chip::Register &reg, quint16 mask, int partIndex)
{
    QStringList result;
    for (int bit = Word::BitCount - 1; bit >= 0; --bit) {
        if (Word::bitOf(mask, bit))
            result << name(reg, bit, partIndex);
    }
    return result;
}

QString RegisterBits::ranges(quint16 mask)
{
    QStringList result;
    for (int bit = Word::BitCount - 1; bit >= 0; --bit) {
        if (!Word::bitOf(mask, bit))
            continue;
        // Walks down a run of set bits; jumping to its lowest bit lets the loop's decrement move
        // past it, so 0x1FC0 gives "12-6".
        int low = bit;
        while (low > 0 && Word::bitOf(mask, low - 1))
            --low;
        result << (low == bit ? QString::number(bit) : QStringLiteral("%1-%2").arg(bit).arg(low));
        bit = low;
    }
    return result.isEmpty() ? QStringLiteral("none") : result.join(QStringLiteral(", "));
}

quint16 RegisterBits::differing(const Chip::Register &reg, quint16 a, quint16 b)
{
    // Charge Option keeps 0xFFFB, so the words 0x0004 and 0x0000 differ in nothing.
    const quint16 compared = Chip::isWritable(reg) ? reg.keptBits : quint16(0xFFFF);
    return (a ^ b) & compared;
}
