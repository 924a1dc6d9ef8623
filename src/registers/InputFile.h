#pragma once

#include <QByteArray>
#include <QString>

// The input file: four comma- or line-separated items, Charge Option in
// hexadecimal and Charge Current, Charge Voltage and Input Current in decimal,
// as in "F902,2048,16800,4096". Blanks and line breaks before an item are
// skipped, an item ends at a comma or at the end of its line, a quoted item
// loses its quotes, an empty item counts as 0, and whatever follows the fourth
// item is not read.
namespace InputFile {
inline constexpr const char *FileName = "mz5101InputData.txt";
inline constexpr int ItemCount = 4;
// The four items sit at the start: no more of a file is read, however long it
// is (a log written into it by mistake, a link to a device that never ends).
inline constexpr qint64 MaximumBytes = 64 * 1024;

// The last values taken from the file; the start values serve until the
// first file has been read.
struct Values
{
    QString ChargeOptionText = QStringLiteral("F902");
    qint32 ChargeCurrentValue = 0;
    qint32 ChargeVoltageValue = 0;
    qint32 InputCurrentValue = 4096;
};

struct ReadResult
{
    int itemsRead = 0; // items that replaced their value, in order
    QString problem;   // why the reading stopped early; empty when all four were read
    QString warning;   // what was taken all the same but is likely a typing error ("F9O2")
    bool complete() const { return itemsRead == ItemCount; }
    // The file ended before its fourth item, rather than holding a bad one.
    bool cutShort = false;
};

// Reads the items in order into values. An item that is missing or not valid
// stops the reading; the items before it have replaced their values. A Charge
// Option item with text after its hexadecimal digits is taken by those digits
// ("F9O2" as 00F9), with a warning.
ReadResult read(const QByteArray &content, Values &values);

// The number formed by the leading hexadecimal digits of a Charge Option text
// (0 when there are none), as a 16-bit word.
quint16 chargeOptionWord(const QString &text);
} // namespace InputFile
