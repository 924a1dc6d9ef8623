#include "chip/ChargerRegisters.h"

#include <algorithm>

const std::array<Chip::Register, 6> &Chip::registers()
{
    static const std::array<Register, 6> table{{
        {RegisterId::ChargeOption, ChargeOption, "Charge Option", "", ChargeOptionKeptBits, true, std::nullopt},
        {RegisterId::ChargeCurrent, ChargeCurrent, "Charge Current", "mA", 0x1FC0, false,
         RangeLimits{128, 8128, QStringLiteral("Set to  128 mA Minimum"), QStringLiteral("Set to 8.128 A Maxmum")}},
        {RegisterId::ChargeVoltage, ChargeVoltage, "Charge Voltage", "mV", 0x7FF0, false,
         RangeLimits{1024, 19200, QStringLiteral("Set to 1.024 V Minimum"), QStringLiteral("Set to 19.200 V Maxmum")}},
        {RegisterId::InputCurrent, InputCurrent, "Input Current", "mA", 0x1F80, false,
         RangeLimits{128, 8064, QStringLiteral("Set to  128 mA Minimum"), QStringLiteral("Set to 8.064 A Maxmum")}},
        {RegisterId::ManufacturerId, ManufacturerId, "Manufacturer ID", "", 0, true, std::nullopt},
        {RegisterId::DeviceId, DeviceId, "Device ID", "", 0, true, std::nullopt},
    }};
    return table;
}

const Chip::Register &Chip::registerOf(RegisterId id)
{
    return registers()[std::size_t(id)];
}

const Chip::Register *Chip::registerAt(quint8 address)
{
    const auto &table = registers();
    const auto found =
        std::find_if(table.begin(), table.end(), [address](const Register &r) { return r.address == address; });
    return found == table.end() ? nullptr : &*found;
}
