#pragma once

#include "simulated/ChipModel.h"

#include <QByteArray>
#include <QtGlobal>
#include <optional>

// The simulated charger as a USB adapter's firmware sees it: I2C messages to
// 7-bit bus addresses, each a write or a read, ended with a stop or followed
// by a repeated start. The messages are put back together into the
// operations of the chip model, the same model the program's simulated board
// runs, so that a register behaves alike on both:
//  - at the charger's bus address (the program's device address 18): a write
//    of register and two bytes is an SMBus word write (an I2C block write for
//    the test-mode register, which SMBus does not reach), register and one
//    byte an I2C byte write; register then a two-byte read with a repeated
//    start is an SMBus word read, a one-byte read an I2C byte read;
//  - at the test address (device address 1), which answers only in test
//    mode: the same shapes as I2C block and byte transfers.
// A message that the model refuses, or one to an address without a chip, is
// not acknowledged.
class ChipOnBus
{
public:
    static constexpr quint8 ChargerBusAddress = 0x09;

    // failureRate and seed: as the simulated board's fail= and seed=.
    ChipOnBus(quint16 deviceId, quint8 testBusAddress, double failureRate = 0.0, quint32 seed = 0);

    // A write message. With stop false a read follows with a repeated start:
    // the bytes are the register for that read. Returns the acknowledge.
    bool write(quint8 busAddress, const QByteArray &bytes, bool stop);
    // A read message of count bytes after the last write to the same
    // address; data gets count bytes (0xFF where nothing answered).
    bool read(quint8 busAddress, int count, QByteArray &data);
    // A new transfer starts: a pending register is forgotten.
    void reset() { m_pending.reset(); }

    ChipModel &model() { return m_model; }

private:
    // The program's device address for a bus address, 0 when no chip answers there.
    qint16 deviceAddress(quint8 busAddress) const;
    bool writeWordOrBytes(qint16 device, const QByteArray &bytes);

    struct Pending
    {
        quint8 busAddress;
        QByteArray bytes;
    };

    ChipModel m_model;
    quint8 m_testBusAddress;
    std::optional<Pending> m_pending;
};

// What both responders take on their command line.
struct ResponderOptions
{
    QString serial = QStringLiteral("MZ0001");
    quint8 testBusAddress = 0x42;
    quint16 deviceId = 0x000B;
    double failureRate = 0.0;
    quint32 seed = 0;
    bool verbose = false;
};

// Parses --serial S, --test-address A (0x42 or 66), --part NAME (a part of
// the part table, mz5101 by default), --fail-rate R and --seed N (the chip
// fails each transfer with probability R, as on "--adapter sim,fail=R,seed=N")
// and --verbose; prints the usage and exits on anything else.
ResponderOptions parseResponderOptions(int argc, char **argv, const char *usage);
