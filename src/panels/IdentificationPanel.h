#pragma once

#include "chip/Word.h"

#include <QGroupBox>
#include <array>

class BitCell;
class ChipLink;
class MessageService;
class QLabel;

// The Manufacturer ID (0xFE) and Device ID (0xFF) of the chip, each as a row
// of sixteen coloured bit cells and as four hexadecimal digits, beside the
// values the selected part should answer with. The user compares them by eye.
class IdentificationPanel : public QGroupBox
{
    Q_OBJECT

public:
    IdentificationPanel(ChipLink &link, MessageService &messages, QWidget *parent);

    // The expected device ID of the selected part.
    void showExpectedDevice(const QString &caption);

    void read();

private:
    using CellRow = std::array<BitCell *, Word::BitCount>;

    // registerName names the row's bits to accessibility.
    CellRow makeRow(const QString &name, const QString &registerName, int topTwips);
    static void showWord(quint16 word, QLabel &value, const CellRow &row);

    ChipLink &m_link;
    MessageService &m_messages;
    CellRow m_manufacturerBits{};
    CellRow m_deviceBits{};
    QLabel *m_manufacturerValue = nullptr;
    QLabel *m_deviceValue = nullptr;
    QLabel *m_partNumber = nullptr;
};
