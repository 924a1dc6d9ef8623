/*
 * Records each i2c-dev call as a text line in calls and answers from the public fields. The
 * transfer and the SMBus word calls first check the supported functions, then share onBus(), which
 * advances clock and returns the preset bus error. play() copies a driver row's functions,
 * repeated-start support and timeout.
 */
#include "support/FakeI2cSystemCalls.h"

#include <cerrno>
#include <linux/i2c.h>

namespace {
// Gives upper-case hex padded with zeros, e.g. 9 with 2 digits gives "09".
QString hex(int value, int digits)
{
    return QString::number(value, 16).toUpper().rightJustified(digits, QLatin1Char('0'));
}
} // namespace

FakeI2cSystemCalls::FakeI2cSystemCalls()
    : functionBits(I2C_FUNC_I2C | I2C_FUNC_SMBUS_READ_WORD_DATA | I2C_FUNC_SMBUS_WRITE_WORD_DATA)
{
}

void FakeI2cSystemCalls::play(const I2cDriverBehaviour &driver)
{
    functionBits = driver.functions;
    writeThenRead = driver.writeThenRead;
    timeoutMs = driver.timeoutMs;
}

int FakeI2cSystemCalls::open(const QString &devicePath)
{
    calls << QStringLiteral("open ") + devicePath;
    if (onOpen)
        onOpen();
    // A nonzero openErrno fails with its negation; otherwise the fixed descriptor Fd is returned.
    return openErrno ? -openErrno : Fd;
}

void FakeI2cSystemCalls::close(int fd)
{
    calls << QStringLiteral("close %1").arg(fd);
}

int FakeI2cSystemCalls::lock(int, QString &holder)
{
    calls << QStringLiteral("lock");
    holder = lockHolder;
    return lockHolder.isEmpty() ? 0 : -EWOULDBLOCK;
}

int FakeI2cSystemCalls::functions(int, quint64 &functions)
{
    calls << QStringLiteral("functions");
    const bool fails = functionsFailures > 0;
    // Only the first functionsFailures reads fail, each using one up; a failed read also reports
    // no functions.
    functionsFailures -= fails ? 1 : 0;
    functions = fails ? 0 : functionBits;
    return fails ? -functionsErrno : 0;
}

int FakeI2cSystemCalls::setTimeout(int, int milliseconds)
{
    calls << QStringLiteral("timeout %1 ms").arg(milliseconds);
    if (timeoutErrno)
        return -timeoutErrno;
    // Only a successful set changes the timeout that AdapterTimeout bus calls take.
    timeoutMs = milliseconds;
    return 0;
}

int FakeI2cSystemCalls::setRetries(int, int retries)
{
    calls << QStringLiteral("retries %1").arg(retries);
    return 0;
}

int FakeI2cSystemCalls::setAddress(int, quint8 address)
{
    calls << QStringLiteral("address 0x") + hex(address, 2);
    return -addressErrno;
}

int FakeI2cSystemCalls::onBus()
{
    // AdapterTimeout charges the adapter's current timeoutMs, e.g. 200 ms after playing the
    // mainboard row.
    clock += busMs == AdapterTimeout ? timeoutMs : busMs;
    return -busErrno;
}

int FakeI2cSystemCalls::transfer(int, QList<Message> &messages)
{
    QStringList parts;
    for (const Message &message : std::as_const(messages)) {
        QString part = QStringLiteral("0x") + hex(message.address, 2);
        // A read shows its length; a write shows its bytes after "w" or after its flags, giving
        // e.g. "0x09 w 94 | 0x09 r 2".
        if (message.flags == I2C_M_RD) {
            part += QStringLiteral(" r %1").arg(message.data.size());
        } else {
            part += message.flags ? QStringLiteral(" flags %1").arg(message.flags) : QStringLiteral(" w");
            for (const char byte : message.data)
                part += QLatin1Char(' ') + hex(quint8(byte), 2);
        }
        parts << part;
    }
    calls << QStringLiteral("transfer ") + parts.join(QStringLiteral(" | "));
    // The kernel refuses what the driver cannot do before anything reaches the bus.
    if (!(functionBits & I2C_FUNC_I2C) || (messages.size() > 1 && !writeThenRead))
        return -EOPNOTSUPP;
    if (const int error = onBus())
        return error;
    for (Message &message : messages) {
        // Each read message receives the leading bytes of bytesToRead cut to its length, or fewer
        // when bytesToRead is shorter.
        if (message.flags == I2C_M_RD)
            message.data = bytesToRead.left(message.data.size());
    }
    // A negative movedMessages reports every message as moved.
    return movedMessages >= 0 ? movedMessages : int(messages.size());
}

int FakeI2cSystemCalls::smbusReadWord(int, quint8 command)
{
    calls << QStringLiteral("read-word 0x") + hex(command, 2);
    // Either plain I2C or the word function alone passes, as when the kernel emulates SMBus words
    // over I2C.
    if (!(functionBits & (I2C_FUNC_I2C | I2C_FUNC_SMBUS_READ_WORD_DATA)))
        return -EOPNOTSUPP;
    const int error = onBus();
    return error ? error : wordToRead;
}

int FakeI2cSystemCalls::smbusWriteWord(int, quint8 command, quint16 word)
{
    calls << QStringLiteral("write-word 0x%1 %2").arg(hex(command, 2), hex(word, 4));
    if (!(functionBits & (I2C_FUNC_I2C | I2C_FUNC_SMBUS_WRITE_WORD_DATA)))
        return -EOPNOTSUPP;
    return onBus();
}
