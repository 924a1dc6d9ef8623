#include "support/I2cDriverBehaviours.h"

#include <cerrno>
#include <linux/i2c.h>

const QList<I2cDriverBehaviour> &i2cDriverBehaviours()
{
    constexpr quint64 cp2112 = I2C_FUNC_I2C | I2C_FUNC_SMBUS_BYTE | I2C_FUNC_SMBUS_BYTE_DATA |
                               I2C_FUNC_SMBUS_WORD_DATA | I2C_FUNC_SMBUS_BLOCK_DATA | I2C_FUNC_SMBUS_I2C_BLOCK |
                               I2C_FUNC_SMBUS_PROC_CALL | I2C_FUNC_SMBUS_BLOCK_PROC_CALL;
    // i2c-tiny-usb hands on what the adapter's firmware reports; the usual firmware says this.
    constexpr quint64 tinyUsb = I2C_FUNC_I2C | I2C_FUNC_SMBUS_EMUL;
    constexpr quint64 mcp2221 = I2C_FUNC_I2C | I2C_FUNC_SMBUS_READ_BLOCK_DATA | I2C_FUNC_SMBUS_BLOCK_PROC_CALL |
                                (I2C_FUNC_SMBUS_EMUL & ~I2C_FUNC_SMBUS_PEC);
    constexpr quint64 ft260 = I2C_FUNC_I2C | I2C_FUNC_SMBUS_QUICK | I2C_FUNC_SMBUS_BYTE | I2C_FUNC_SMBUS_BYTE_DATA |
                              I2C_FUNC_SMBUS_WORD_DATA | I2C_FUNC_SMBUS_BLOCK_DATA | I2C_FUNC_SMBUS_I2C_BLOCK;
    // SMBus only: no I2C_FUNC_I2C.
    constexpr quint64 i801 = I2C_FUNC_SMBUS_QUICK | I2C_FUNC_SMBUS_BYTE | I2C_FUNC_SMBUS_BYTE_DATA |
                             I2C_FUNC_SMBUS_WORD_DATA | I2C_FUNC_SMBUS_BLOCK_DATA | I2C_FUNC_SMBUS_I2C_BLOCK;

    static const QList<I2cDriverBehaviour> table{
        // Every failed USB request is EIO, a missing acknowledge ENXIO; each USB request waits up to 2 s.
        {"i2c-tiny-usb", "i2c-tiny-usb", "i2c-tiny-usb at bus 001 device 004", "0403:c631", false, tinyUsb, ENXIO, EIO,
         2000, EIO, true},
        // A firmware that reports plain I2C alone: the kernel emulates the SMBus words.
        {"i2c-tiny-usb, plain I2C only", "i2c-tiny-usb", "i2c-tiny-usb at bus 001 device 005", "1c40:0534", false,
         I2C_FUNC_I2C, ENXIO, EIO, 2000, EIO, true},
        // A missing acknowledge comes back as a timeout; each HID answer is awaited 50 ms.
        {"CP2112 revision 2", "cp2112", "CP2112 SMBus Bridge on hidraw0", "10c4:ea90", true, cp2112, ETIMEDOUT, ENODEV,
         50, ETIMEDOUT, true},
        // Revision 1 has no repeated start: a write followed by a read is refused.
        {"CP2112 revision 1", "cp2112", "CP2112 SMBus Bridge on hidraw1", "10c4:ea90", true, cp2112, ETIMEDOUT, ENODEV,
         50, ETIMEDOUT, false},
        // Each answer report is awaited 4 s.
        {"MCP2221", "mcp2221", "MCP2221 usb-i2c bridge", "04d8:00dd", true, mcp2221, ENXIO, ESHUTDOWN, 4000, ETIMEDOUT,
         true},
        // Every bus error is EIO; a read report is awaited 5 s.
        {"FT260", "ft260", "FT260 usb-i2c bridge", "0403:6030", true, ft260, EIO, ENODEV, 5000, ETIMEDOUT, true},
        // The mainboard's SMBus waits for the adapter's timeout, 200 ms as its driver sets it.
        {"mainboard SMBus", "i801_smbus", "SMBus I801 adapter at efa0", "", false, i801, ENXIO, 0, 0, ETIMEDOUT, false,
         200},
    };
    return table;
}

QList<I2cDriverBehaviour> usbI2cDriverBehaviours()
{
    QList<I2cDriverBehaviour> usb;
    for (const I2cDriverBehaviour &driver : i2cDriverBehaviours()) {
        if (!driver.usbId.isEmpty())
            usb.append(driver);
    }
    return usb;
}
