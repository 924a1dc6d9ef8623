#pragma once

#include "chip/ChargerRegisters.h"

#include <QList>
#include <QString>
#include <optional>

// What mz510x read prints for the registers it read: per register its name,
// address, word, value, set bits by name, the bits the chip does not keep and
// the window's range warning; as text for people, csv or json for programs.
namespace ReadReport {
enum class Format { Text, Csv, Json };

struct Reading
{
    const Chip::Register *reg;
    quint16 word;
};

std::optional<Format> format(const QString &name);
QString render(const QList<Reading> &readings, int partIndex, Format format);
} // namespace ReadReport
