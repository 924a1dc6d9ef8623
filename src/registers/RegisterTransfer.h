#pragma once

#include "chip/ChargerRegisters.h"
#include "registers/RegisterSnapshot.h"

#include <QList>
#include <QString>
#include <optional>

class ChipLink;

// Whole registers to and from the chip for the snapshot commands of the window
// and the shell's read, write and snapshot commands: the same reads, writes,
// read-back checks and messages for both. Each call that fails leaves the
// reason in error().
class RegisterTransfer
{
public:
    explicit RegisterTransfer(ChipLink &link);

    std::optional<quint16> read(const Chip::Register &reg);
    // Writes the word; with verify reads it back and compares the bits the
    // chip keeps. Fails on a failed transaction or a mismatch.
    bool write(const Chip::Register &reg, quint16 word, bool verify);

    // The six registers, or nothing when one cannot be read.
    std::optional<RegisterSnapshot> snapshot(int partIndex, const QDateTime &time);
    // Writes the four charger registers in RegisterSnapshot::RestoreOrder and
    // stops at the first failure; written lists those that went through.
    bool restore(const RegisterSnapshot &snapshot, bool verify, QList<const Chip::Register *> &written);

    QString error() const { return m_error; }
    // The status of the last transaction that failed.
    qint32 status() const { return m_status; }
    // Whether the last write reached the chip, even when its check failed.
    bool sent() const { return m_sent; }
    // What the last verified write read back.
    std::optional<quint16> readBack() const { return m_readBack; }
    void setPartIndex(int partIndex) { m_partIndex = partIndex; }

private:
    bool send(const Chip::Register &reg, quint16 word);
    bool readsBack(const Chip::Register &reg, quint16 word);
    bool failed(const QString &what, const Chip::Register &reg, qint32 status);

    ChipLink &m_link;
    QString m_error;
    qint32 m_status = 0;
    bool m_sent = false;
    std::optional<quint16> m_readBack;
    int m_partIndex = 0; // names the Charge Option bits of a mismatch
};
