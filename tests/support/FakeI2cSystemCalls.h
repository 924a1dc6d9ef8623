#pragma once

#include "i2cdev/I2cSystemCalls.h"
#include "support/I2cDriverBehaviours.h"

#include <QStringList>
#include <functional>

// Stands in for the i2c-dev system calls: writes every call into a readable
// line ("address 0x09", "transfer 0x09 w 94 | 0x09 r 2", "read-word 0x12") and
// answers as preset, or as a driver of the behaviour table would. An errno
// field of 0 means success. Each call that reaches the bus advances a clock.
class FakeI2cSystemCalls : public I2cSystemCalls
{
public:
    static constexpr int Fd = 5;
    // busMs for a driver that waits for the adapter's timeout (I2C_TIMEOUT).
    static constexpr int AdapterTimeout = -1;

    int openErrno = 0;
    QString lockHolder; // not empty: another program holds the lock
    int functionsErrno = 0;
    int functionsFailures = 0; // the first reads of the functions fail: with functionsErrno, or answering 0
    quint64 functionBits = 0;  // set to every function the adapter needs by the constructor
    bool writeThenRead = true; // false: a transfer of more than one message is not supported
    int timeoutErrno = 0;      // for I2C_TIMEOUT
    int addressErrno = 0;
    int busErrno = 0;       // for the transfers and the SMBus word calls
    int busMs = 1;          // how long each of them takes
    int movedMessages = -1; // when not negative, how many messages a transfer reports moved
    quint16 wordToRead = 0;
    QByteArray bytesToRead; // what read messages receive, in bus order
    int timeoutMs = 1000;   // the adapter's timeout: the kernel's default until set
    qint64 clock = 0;
    std::function<void()> onOpen;  // runs when the node is opened, to pull the adapter meanwhile
    std::function<void()> onSleep; // runs after each sleep of the adapter, to pull it meanwhile
    QStringList calls;

    FakeI2cSystemCalls();

    // Takes the driver's functions and transfer limits.
    void play(const I2cDriverBehaviour &driver);

    int open(const QString &devicePath) override;
    void close(int fd) override;
    int lock(int fd, QString &holder) override;
    int functions(int fd, quint64 &functions) override;
    int setTimeout(int fd, int milliseconds) override;
    int setRetries(int fd, int retries) override;
    int setAddress(int fd, quint8 address) override;
    int transfer(int fd, QList<Message> &messages) override;
    int smbusReadWord(int fd, quint8 command) override;
    int smbusWriteWord(int fd, quint8 command, quint16 word) override;
    qint64 milliseconds() override { return clock; }
    void sleep(int milliseconds) override
    {
        clock += milliseconds;
        if (onSleep)
            onSleep();
    }

private:
    // The time that a call on the bus takes, and its error: 0, or a negative errno.
    int onBus();
};
