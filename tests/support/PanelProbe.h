#pragma once

#include "adapter/BusRecord.h"
#include "support/AppFixture.h"

#include <QList>
#include <QPair>

class BitRow;

// Reading the register panels of a started fixture the way a user sees them.
namespace PanelProbe {
// (register, word) of every SMBus word write in the fixture's journal.
QList<QPair<int, quint16>> wordWrites(const AppFixture &app);
// Registers of the SMBus word reads, in order, failed attempts included.
QList<int> wordReads(const AppFixture &app);
// The captions of a row, bit 15 first ("1111100100000010" for 0xF902).
QString captions(const BitRow &row);
BitRow &row(const AppFixture &app, const QString &name);
} // namespace PanelProbe
