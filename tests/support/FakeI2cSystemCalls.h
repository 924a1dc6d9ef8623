#pragma once

#include "adapter/I2cSystemCalls.h"

#include <QStringList>

// Stands in for the i2c-dev system calls: writes every call into a readable
// line ("address 0x09", "transfer 0x09 w 94 | 0x09 r 2", "read-word 0x12") and
// answers as preset. An errno field of 0 means success.
class FakeI2cSystemCalls : public I2cSystemCalls
{
public:
    static constexpr int Fd = 5;

    int openErrno = 0;
    int functionsErrno = 0;
    quint64 functionBits = 0; // set to every function the adapter needs by the constructor
    int addressErrno = 0;
    int busErrno = 0; // for the transfers and the SMBus word calls
    quint16 wordToRead = 0;
    QByteArray bytesToRead; // what read messages receive, in bus order
    QStringList calls;

    FakeI2cSystemCalls();

    int open(const QString &devicePath) override;
    void close(int fd) override;
    int functions(int fd, quint64 &functions) override;
    int setAddress(int fd, quint8 address) override;
    int transfer(int fd, QList<Message> &messages) override;
    int smbusReadWord(int fd, quint8 command) override;
    int smbusWriteWord(int fd, quint8 command, quint16 word) override;
};
