#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

// The i2c-dev system calls that LinuxI2cAdapter makes. They sit behind this
// seam so that tests can check the exact transfers formed, and the handling of
// every error, without an adapter on the machine. Every call returns a negative
// errno on failure.
class I2cSystemCalls
{
public:
    // One message of a combined I2C transfer. flags are the kernel's I2C_M_*
    // bits; a read message's data is sized to the bytes wanted and filled in.
    struct Message
    {
        quint16 address = 0;
        quint16 flags = 0;
        QByteArray data;
    };

    virtual ~I2cSystemCalls() = default;

    // The file descriptor of the device node, opened for reading and writing.
    virtual int open(const QString &devicePath) = 0;
    virtual void close(int fd) = 0;
    // An advisory lock (flock) on the open node, so that one program at a
    // time drives an adapter; closing the node lets it go. -EWOULDBLOCK when
    // another holds it, and then holder names that one ("mz510x-evsw, process
    // 1234") when it can be found.
    virtual int lock(int fd, QString &holder) = 0;
    // I2C_FUNCS: the adapter's I2C_FUNC_* bits.
    virtual int functions(int fd, quint64 &functions) = 0;
    // I2C_TIMEOUT and I2C_RETRIES: how long the kernel lets one transfer take
    // and how often it repeats one that lost arbitration. i2c-dev sets both on
    // the adapter itself, so they hold for every user of it until it goes.
    virtual int setTimeout(int fd, int milliseconds) = 0;
    virtual int setRetries(int fd, int retries) = 0;
    // I2C_SLAVE: the 7-bit address of the following SMBus calls. It fails with
    // EBUSY when a kernel driver has bound the address.
    virtual int setAddress(int fd, quint8 address) = 0;
    // I2C_RDWR: all messages in one transaction, a repeated start between them
    // and a single stop at the end. Returns the number of messages moved.
    virtual int transfer(int fd, QList<Message> &messages) = 0;
    // SMBus word data at the address last set: the word (0 to 65535).
    virtual int smbusReadWord(int fd, quint8 command) = 0;
    virtual int smbusWriteWord(int fd, quint8 command, quint16 word) = 0;
    // A monotonic clock in milliseconds, to see how long a call took.
    virtual qint64 milliseconds() = 0;
    virtual void sleep(int milliseconds) = 0;
};
