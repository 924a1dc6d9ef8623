#include "support/FakeI2cSystemCalls.h"

#include <linux/i2c.h>

namespace {
QString hex(int value, int digits)
{
    return QString::number(value, 16).toUpper().rightJustified(digits, QLatin1Char('0'));
}
} // namespace

FakeI2cSystemCalls::FakeI2cSystemCalls()
    : functionBits(I2C_FUNC_I2C | I2C_FUNC_SMBUS_READ_WORD_DATA | I2C_FUNC_SMBUS_WRITE_WORD_DATA)
{
}

int FakeI2cSystemCalls::open(const QString &devicePath)
{
    calls << QStringLiteral("open ") + devicePath;
    return openErrno ? -openErrno : Fd;
}

void FakeI2cSystemCalls::close(int fd)
{
    calls << QStringLiteral("close %1").arg(fd);
}

int FakeI2cSystemCalls::functions(int, quint64 &functions)
{
    calls << QStringLiteral("functions");
    functions = functionBits;
    return -functionsErrno;
}

int FakeI2cSystemCalls::setAddress(int, quint8 address)
{
    calls << QStringLiteral("address 0x") + hex(address, 2);
    return -addressErrno;
}

int FakeI2cSystemCalls::transfer(int, QList<Message> &messages)
{
    QStringList parts;
    for (Message &message : messages) {
        QString part = QStringLiteral("0x") + hex(message.address, 2);
        if (message.flags == I2C_M_RD) {
            part += QStringLiteral(" r %1").arg(message.data.size());
            if (!busErrno)
                message.data = bytesToRead.left(message.data.size());
        } else {
            part += message.flags ? QStringLiteral(" flags %1").arg(message.flags) : QStringLiteral(" w");
            for (const char byte : std::as_const(message.data))
                part += QLatin1Char(' ') + hex(quint8(byte), 2);
        }
        parts << part;
    }
    calls << QStringLiteral("transfer ") + parts.join(QStringLiteral(" | "));
    return -busErrno;
}

int FakeI2cSystemCalls::smbusReadWord(int, quint8 command)
{
    calls << QStringLiteral("read-word 0x") + hex(command, 2);
    return busErrno ? -busErrno : wordToRead;
}

int FakeI2cSystemCalls::smbusWriteWord(int, quint8 command, quint16 word)
{
    calls << QStringLiteral("write-word 0x%1 %2").arg(hex(command, 2), hex(word, 4));
    return -busErrno;
}
