/*
 * Holds the one table of the six charger registers and looks a register up by id, by address, or
 * by its key or hex address.
 */
#include "chip/ChargerRegisters.h"

#include "chip/Word.h"

#include <algorithm>

const std::array<Chip::Register, 6> &Chip::registers()
{
    // Built once, on first use. The entries must follow RegisterId's order, because registerOf
    // indexes by id. A value register keeps only its value bits: Charge Current keeps 0x1FC0, bits
    // 6 to 12 worth 64 to 4096 mA, which sum to its 8128 maximum.
    static const std::array<Register, 6> table{{
        {RegisterId::ChargeOption, ChargeOption, "Charge Option", "charge-option", "", ChargeOptionKeptBits, true,
         std::nullopt},
        {RegisterId::ChargeCurrent, ChargeCurrent, "Charge Current", "charge-current", "mA", 0x1FC0, false,
         RangeLimits{128, 8128, QStringLiteral("Set to  128 mA Minimum"), QStringLiteral("Set to 8.128 A Maxmum")}},
        {RegisterId::ChargeVoltage, ChargeVoltage, "Charge Voltage", "charge-voltage", "mV", 0x7FF0, false,
         RangeLimits{1024, 19200, QStringLiteral("Set to 1.024 V Minimum"), QStringLiteral("Set to 19.200 V Maxmum")}},
        {RegisterId::InputCurrent, InputCurrent, "Input Current", "input-current", "mA", 0x1F80, false,
         RangeLimits{128, 8064, QStringLiteral("Set to  128 mA Minimum"), QStringLiteral("Set to 8.064 A Maxmum")}},
        {RegisterId::ManufacturerId, ManufacturerId, "Manufacturer ID", "manufacturer-id", "", 0, true, std::nullopt},
        {RegisterId::DeviceId, DeviceId, "Device ID", "device-id", "", 0, true, std::nullopt},
    }};
    return table;
}

const Chip::Register &Chip::registerOf(RegisterId id)
{
    // Every RegisterId has an entry at its own index.
    return registers()[std::size_t(id)];
}

const Chip::Register *Chip::registerAt(quint8 address)
{
    const auto &table = registers();
    const auto found =
        std::find_if(table.begin(), table.end(), [address](const Register &r) { return r.address == address; });
    return found == table.end() ? nullptr : &*found;
}

const Chip::Register *Chip::registerNamed(const QString &keyOrAddress)
{
    // A 0x prefix, in either case, means an address: "0x3F" finds Input Current, while digits that
    // fail to parse or exceed 0xFF, such as "0x100", find nothing.
    if (keyOrAddress.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        const auto address = Word::parseHexField(keyOrAddress.mid(2));
        return address && *address <= 0xFF ? registerAt(quint8(*address)) : nullptr;
    }
    const auto &table = registers();
    const auto found = std::find_if(table.begin(), table.end(), [&keyOrAddress](const Register &r) {
        // Keys match exactly, case included.
        return keyOrAddress == QLatin1String(r.key);
    });
    return found == table.end() ? nullptr : &*found;
}
