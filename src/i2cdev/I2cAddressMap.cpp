/*
 * Parses the test-address setting once, at construction, and maps device addresses to 7-bit bus
 * addresses. refusal rebuilds from the same inputs the reason why busAddress gave nothing, so the
 * two must stay in step.
 */
#include "i2cdev/I2cAddressMap.h"

#include "chip/ChargerRegisters.h"
#include "common/Miscellaneous.h"

namespace {
std::optional<int> parseAddress(const QString &text)
{
    bool ok = false;
    int value = -1;
    // The prefix is matched case-insensitively, so "0X42" reads as hexadecimal and "66" as
    // decimal; "0x" alone gives an empty number and fails.
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = text.mid(2).toInt(&ok, 16);
    else
        value = text.toInt(&ok, 10);
    // Reserved addresses still pass here; busAddress refuses them later, and refusal can then say
    // that the value was reserved rather than unparsable.
    if (!ok || value < 0 || value > 0x7F)
        return std::nullopt;
    return value;
}
} // namespace

QString I2cAddressMap::hex(int busAddress)
{
    // Example: 9 becomes "9", is padded to "09" and gives "0x09"; 74 gives "0x4A".
    return QStringLiteral("0x%1").arg(QString::number(busAddress, 16).toUpper().rightJustified(2, QLatin1Char('0')));
}

I2cAddressMap::I2cAddressMap(const QString &setting, QString settingsFile)
    : m_setting(setting.trimmed())
    , m_settingsFile(std::move(settingsFile))
    , m_testAddress(parseAddress(m_setting))
{
}

std::optional<quint8> I2cAddressMap::busAddress(qint16 deviceAddress) const
{
    int address = -1;
    if (deviceAddress == Chip::TestModeAddress) {
        // An unset or unparsable setting gives 0, which is reserved, so nothing is returned.
        address = m_testAddress.value_or(0);
    } else if (deviceAddress >= 0 && deviceAddress <= 0xFF) {
        // Example: 18 gives 9 (0x09); 19 also gives 9, because the low bit is dropped.
        address = deviceAddress >> 1;
    }
    if (address < 0 || isReserved(address))
        return std::nullopt;
    return quint8(address);
}

QString I2cAddressMap::refusal(qint16 deviceAddress) const
{
    // Meaningful only after busAddress gave nothing: any other address is then either out of the
    // 8-bit range or maps to a reserved address.
    if (deviceAddress != Chip::TestModeAddress) {
        if (deviceAddress < 0 || deviceAddress > 0xFF)
            return QStringLiteral("Device address %1 is not an 8-bit address.").arg(deviceAddress);
        return QStringLiteral("Device address %1 maps to the reserved I2C address %2; nothing was sent.")
            .arg(deviceAddress)
            .arg(hex(deviceAddress >> 1));
    }
    const QString where = QStringLiteral("\"%1\" in section [system] of %2").arg(TestAddressKey, m_settingsFile);
    const QString what = QStringLiteral("the chip's 7-bit test-mode I2C address (0x08 to 0x77)");
    // The three remaining cases are told apart: the setting is unset, it does not parse, or it
    // parses to a reserved address.
    if (m_setting.isEmpty())
        return QStringLiteral("The test-mode I2C device has no bus address (device address 1 would be the reserved "
                              "address 0x00): set %1 to %2.")
            .arg(where, what);
    if (!m_testAddress)
        return QStringLiteral("%1 is %2, not a 7-bit address: set it to %3.")
            .arg(where, Miscellaneous::Quoted(m_setting), what);
    return QStringLiteral("%1 is %2, a reserved I2C address: set it to %3.").arg(where, hex(*m_testAddress), what);
}
