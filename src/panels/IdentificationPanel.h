#pragma once

#include "chip/Word.h"

#include <QGroupBox>
#include <array>

class ChipLink;
class MessageService;
class QLabel;

// The Manufacturer ID (0xFE) and Device ID (0xFF) of the chip, each as a row
// of sixteen coloured bit labels and as four hexadecimal digits, beside the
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
    using LabelRow = std::array<QLabel *, Word::BitCount>;

    LabelRow makeRow(const QString &name, int topTwips);
    static void showWord(quint16 word, QLabel &value, const LabelRow &row);

    ChipLink &m_link;
    MessageService &m_messages;
    LabelRow m_manufacturerBits{};
    LabelRow m_deviceBits{};
    QLabel *m_manufacturerValue = nullptr;
    QLabel *m_deviceValue = nullptr;
    QLabel *m_partNumber = nullptr;
};
