/*
 * Declares the implementation of I2cSystemCalls that works against the running kernel and libi2c
 * rather than a test double.
 */
#pragma once

#include "i2cdev/I2cSystemCalls.h"

// The real i2c-dev calls: open(2), ioctl(2) and the SMBus word functions of
// libi2c.
class KernelI2cSystemCalls : public I2cSystemCalls
{
public:
    int open(const QString &devicePath) override;
    void close(int fd) override;
    int lock(int fd, QString &holder) override;
    int functions(int fd, quint64 &functions) override;
    int setTimeout(int fd, int milliseconds) override;
    int setRetries(int fd, int retries) override;
    int setAddress(int fd, quint8 address) override;
    // The data of read messages is filled in place in the caller's list.
    int transfer(int fd, QList<Message> &messages) override;
    int smbusReadWord(int fd, quint8 command) override;
    int smbusWriteWord(int fd, quint8 command, quint16 word) override;
    // Read from the steady clock, so durations hold when the system's time is set.
    qint64 milliseconds() override;
    void sleep(int milliseconds) override;
};
