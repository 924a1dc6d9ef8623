#pragma once

#include "chip/RangeLimits.h"

#include <QString>
#include <QtGlobal>
#include <array>
#include <optional>

// Where the chip is reached and what its registers are: each address and
// mask is defined here once, for the window, the command line and the
// simulated board alike.
namespace Chip {
// Device addresses as the program passes them to the adapter (the 8-bit
// write form of the bus address): the charger answers SMBus at 18; in test
// mode the test and trim registers, and the charger registers over I2C, sit
// at 1.
inline constexpr qint16 SmbusAddress = 18;
inline constexpr qint16 TestModeAddress = 1;

// Writing TestModeEnterWord to this I2C register at the SMBus address puts the
// chip into test mode; TestModeLeaveWord at the test-mode address takes it out.
inline constexpr quint8 TestModeRegister = 0x01;
inline constexpr quint16 TestModeEnterWord = 0x8000;
inline constexpr quint16 TestModeLeaveWord = 0x0000;

// The test and trim registers, reached over I2C at the test-mode address.
inline constexpr std::array<quint8, 5> TestRegisters{0x01, 0x02, 0x04, 0x08, 0x20};

// A two-byte I2C read arrives with bit 7 of the register set.
inline constexpr quint8 I2CReadWordFlag = 0x80;

enum class RegisterId { ChargeOption, ChargeCurrent, ChargeVoltage, InputCurrent, ManufacturerId, DeviceId };

struct Register
{
    RegisterId id;
    quint8 address;
    const char *name; // "Charge Current"
    const char *key;  // "charge-current": its name on the command line and in a snapshot
    const char *unit; // "mA", "mV"; empty for a register shown in hex
    quint16 keptBits; // the bits the chip keeps on a write; 0: read-only
    bool hex;         // shown and entered as four hexadecimal digits
    std::optional<RangeLimits> limits;
};

inline constexpr quint8 ChargeOption = 0x12;
inline constexpr quint8 ChargeCurrent = 0x14;
inline constexpr quint8 ChargeVoltage = 0x15;
inline constexpr quint8 InputCurrent = 0x3F;
inline constexpr quint8 ManufacturerId = 0xFE;
inline constexpr quint8 DeviceId = 0xFF;

inline constexpr quint16 ManufacturerIdValue = 0x005A;
// Charge Option bit 2 reads back as the boost indication, whatever was written.
inline constexpr quint16 ChargeOptionKeptBits = 0xFFFB;

// The six registers in the order the log and a snapshot list them.
const std::array<Register, 6> &registers();
const Register &registerOf(RegisterId id);
// The register at an address, or nothing.
const Register *registerAt(quint8 address);
// The register by its key ("charge-current") or its address in hexadecimal
// ("0x14"), or nothing.
const Register *registerNamed(const QString &keyOrAddress);
// Whether the chip takes writes to the register.
inline bool isWritable(const Register &reg)
{
    return reg.keptBits != 0;
}
} // namespace Chip
