#pragma once

#include "chip/ChargerRegisters.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <array>
#include <optional>

// A register snapshot: the six registers of a board, kept in a plain text
// file that a person can read and diff. Three header lines name the format,
// the part and the time; then one register a line, its key, "=" and its value
// as the window's field shows it:
//
//     # mz510x register snapshot
//     # part: mz5101
//     # time: 2026-12-13T09:30:00+01:00
//     charge-option=F902
//     charge-current=2048
//     ...
//
// The window's File menu and the shell's snapshot commands both read and
// write this format.
struct RegisterSnapshot
{
    static inline const QString Magic = QStringLiteral("# mz510x register snapshot");
    // Larger files are refused unread: a snapshot is a few hundred bytes.
    static constexpr qint64 MaximumBytes = 64 * 1024;
    // The order in which a restore writes: the limits first and Charge Option,
    // which can start or inhibit charging, last. The IDs are never written.
    static constexpr std::array<Chip::RegisterId, 4> RestoreOrder{
        Chip::RegisterId::InputCurrent, Chip::RegisterId::ChargeVoltage, Chip::RegisterId::ChargeCurrent,
        Chip::RegisterId::ChargeOption};

    int partIndex = 0;
    QDateTime time;
    std::array<quint16, 6> words{}; // in the order of Chip::registers()

    quint16 word(Chip::RegisterId id) const { return words[std::size_t(id)]; }
    void setWord(Chip::RegisterId id, quint16 word) { words[std::size_t(id)] = word; }

    QByteArray toText() const;
    // The snapshot in a file's content; on a malformed or truncated one
    // returns nothing and names the line and the fault in error.
    static std::optional<RegisterSnapshot> parse(const QByteArray &content, QString &error);

    // The file, read and parsed; errors name the file.
    static std::optional<RegisterSnapshot> load(const QString &path, QString &error);
    // Writes the file whole or not at all (a full disk leaves an older file as it was).
    bool save(const QString &path, QString &error) const;
};

// A register whose words differ between two snapshots, and the bits that do.
struct RegisterDifference
{
    const Chip::Register *reg;
    quint16 first;
    quint16 second;
    quint16 bits;

    // "Charge Current (0x14): 2048 mA in FIRST, 1024 mA in SECOND; bits 11 (2048 mA), 10 (1024 mA)"
    QString describe(int partIndex, const QString &firstName, const QString &secondName) const;
};

// The registers that differ, in table order: the bits the chip keeps, all of an ID.
QList<RegisterDifference> compareSnapshots(const RegisterSnapshot &first, const RegisterSnapshot &second);
