#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

enum class BusOperation {
    List,
    Open,
    Close,
    SmbReadWord,
    SmbWriteWord,
    WriteStatus,
    I2CReadByte,
    I2CWriteByte,
    I2CReadBlock,
    I2CWriteBlock,
};

// One operation of an adapter as it crossed the adapter control: what the
// simulated board keeps in its journal and what the bus trace writes.
struct BusRecord
{
    BusOperation operation = BusOperation::List;
    std::optional<int> address;
    std::optional<int> reg;
    // The data bytes in bus order: an SMBus word LSB first, an I2C byte, or the
    // bytes of a block transfer.
    QByteArray data;
    QString names; // adapter names (list, open)
    std::optional<int> status;

    static BusRecord of(BusOperation operation, std::optional<int> address = std::nullopt,
                        std::optional<int> reg = std::nullopt, QByteArray data = QByteArray());

    // The SMBus word of an SMBus record (data LSB first).
    quint16 word() const;

    static QString operationName(BusOperation operation);
    // "<ms> <OPERATION> addr=<decimal> reg=0x<hex> data=<hex> status=<decimal>",
    // leaving out the fields that the operation lacks.
    QString traceLine(qint64 elapsedMs) const;
    // The same line in UTF-8, appended to `out` (no line end).
    void appendTraceLine(QByteArray &out, qint64 elapsedMs) const;
};
