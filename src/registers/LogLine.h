#pragma once

#include "chip/ChargerRegisters.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <array>
#include <optional>

// The lines of mz510x log in each of its formats: what the log writes as it
// samples, and what runs export writes from a stored run, byte for byte.
namespace LogLine {
enum class Format { Classic, Csv, Jsonl };
// The registers of a sample, in the order of its fields.
inline constexpr Chip::RegisterId Registers[] = {Chip::RegisterId::ChargeOption, Chip::RegisterId::ChargeCurrent,
                                                 Chip::RegisterId::ChargeVoltage, Chip::RegisterId::InputCurrent};

// The format a --format value names (empty: classic).
Format formatNamed(const QString &name);
// Empty for JSON lines, which have no header.
QByteArray header(Format format);

struct Sample
{
    qint64 number = 0;
    QDateTime time;        // local
    qint64 startMsecs = 0; // the first sample's time
    qint64 elapsedMs = 0;  // since the first sample, by a steady clock
    qint64 periodMs = 0;
    // Charge Option, Charge Current, Charge Voltage, Input Current; nothing
    // for a register that could not be read.
    std::array<std::optional<quint16>, 4> words;
};
QByteArray line(Format format, const Sample &sample);
} // namespace LogLine
