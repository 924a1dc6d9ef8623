#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// Turns the program's device addresses into 7-bit bus addresses.
//
// The program's device addresses are the 8-bit (write) form of a bus address:
// 18 is the standard charger address 0x09 shifted left by one, so device
// address N goes out as N >> 1. The test-mode I2C device has device address 1,
// which would be the reserved address 0x00: its bus address comes from the
// settings key TestAddressKey instead (a 7-bit address, "0x42" or "66").
// Reserved bus addresses (0x00 to 0x07, 0x78 to 0x7F) are never sent to.
class I2cAddressMap
{
public:
    static inline const QString TestAddressKey = QStringLiteral("I2C Test Address");

    // setting is the key's text (empty when unset); settingsFile names the
    // file in the messages that say what to change.
    explicit I2cAddressMap(const QString &setting = {}, QString settingsFile = {});

    // The bus address, or nothing when it would be reserved or is unknown.
    std::optional<quint8> busAddress(qint16 deviceAddress) const;
    // Why busAddress gave nothing, and which setting to change.
    QString refusal(qint16 deviceAddress) const;

    static bool isReserved(int busAddress) { return busAddress < 0x08 || busAddress > 0x77; }
    // "0x09": how messages write a bus address.
    static QString hex(int busAddress);

private:
    QString m_setting;
    QString m_settingsFile;
    std::optional<int> m_testAddress; // parsed from the setting, 0 to 0x7F
};
