/*
 * Picks the SMBus word traffic out of the fixture's transactions and reads a bit row's captions
 * from bit 15 down.
 */
#include "support/PanelProbe.h"

#include "panels/BitRow.h"

#include <QPushButton>

QList<QPair<int, quint16>> PanelProbe::wordWrites(const AppFixture &app)
{
    QList<QPair<int, quint16>> writes;
    for (const BusRecord &record : app.transactions()) {
        if (record.operation == BusOperation::SmbWriteWord)
            writes.append({record.reg.value_or(-1), record.word()});
    }
    return writes;
}

QList<int> PanelProbe::wordReads(const AppFixture &app)
{
    QList<int> reads;
    for (const BusRecord &record : app.transactions()) {
        if (record.operation == BusOperation::SmbReadWord)
            reads.append(record.reg.value_or(-1));
    }
    return reads;
}

QString PanelProbe::captions(const BitRow &row)
{
    QString text;
    // Joins each toggle's text, so a row showing 0xF902 gives "1111100100000010".
    for (int bit = 15; bit >= 0; --bit)
        text += row.toggle(bit)->text();
    return text;
}

BitRow &PanelProbe::row(const AppFixture &app, const QString &name)
{
    return *app.find<BitRow>(name);
}
