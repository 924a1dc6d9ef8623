/*
 * Builds the identification frame: two rows of sixteen bit cells with boxed hexadecimal values,
 * their captions, the expected part caption and a Read button. read() fetches the manufacturer
 * word and then the device word through readRegisterWord. Each word is painted into its value
 * label and its cells, green for a set bit and red for a clear one. Every position is given in
 * twips and converted by Twips::place.
 */
#include "panels/IdentificationPanel.h"

#include "chip/ChargerRegisters.h"
#include "chip/PartTable.h"
#include "panels/BitCell.h"
#include "panels/BitRow.h"
#include "panels/RegisterFrame.h"
#include "panels/RegisterRead.h"
#include "widgets/Twips.h"

#include <QLabel>
#include <QPushButton>

namespace {
// Creates a label owned by parent and placed in twips. The default alignment is left and
// vertically centred.
QLabel *makeLabel(const QString &text, QWidget &parent, int left, int top, int width, int height,
                  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter)
{
    auto *label = new QLabel(text, &parent);
    label->setAlignment(alignment);
    Twips::place(*label, left, top, width, height);
    return label;
}

QLabel *makeValueLabel(const QString &name, QWidget &parent, int top)
{
    // Both value boxes share the left edge at 9120 twips and fill their own background, so they
    // read as fields rather than plain text.
    QLabel *label = makeLabel(QString(), parent, 9120, top, 735, 285, Qt::AlignRight | Qt::AlignVCenter);
    label->setObjectName(name);
    label->setFrameShape(QFrame::Box);
    label->setBackgroundRole(QPalette::HighlightedText);
    label->setAutoFillBackground(true);
    return label;
}
} // namespace

IdentificationPanel::IdentificationPanel(ChipLink &link, MessageService &messages, QWidget *parent)
    : QGroupBox(QStringLiteral("Manufacturer and Device ID (Addr 0xFE-0xFF)"), parent)
    , m_link(link)
    , m_messages(messages)
{
    setObjectName(QStringLiteral("frmId"));
    Twips::place(*this, RegisterFrame::LeftTwips, 5880, RegisterFrame::WidthTwips, 1815);

    const Qt::Alignment titleAlignment = Qt::AlignRight | Qt::AlignVCenter;
    makeLabel(QStringLiteral("Manufacturer ID (0xFE)"), *this, 75, 360, 1215, 495, titleAlignment)->setWordWrap(true);
    makeLabel(QStringLiteral("           Device ID  (0xFF)"), *this, 0, 1080, 1215, 495, titleAlignment)
        ->setWordWrap(true);
    m_manufacturerBits = makeRow(QStringLiteral("lblManufId"), QStringLiteral("Manufacturer ID"), 360);
    m_deviceBits = makeRow(QStringLiteral("lblDevId"), QStringLiteral("Device ID"), 1080);

    m_manufacturerValue = makeValueLabel(QStringLiteral("lblManufIdValue"), *this, 480);
    m_deviceValue = makeValueLabel(QStringLiteral("lblDevIdValue"), *this, 1200);
    makeLabel(QStringLiteral("hex"), *this, 9900, 600, 495, 255);
    makeLabel(QStringLiteral("hex"), *this, 9900, 1200, 495, 255);
    // A little air after "hex", and room for the longest part caption in
    // today's wider fonts.
    makeLabel(QStringLiteral("0x005A"), *this, 10200, 600, 855, 255)->setIndent(Twips::toPixelsX(*this, 45));
    // Starts with the caption of the table's first part; showExpectedDevice replaces it later. The
    // label runs to the frame's right edge: 11295 - 10200 = 1095 twips.
    m_partNumber = makeLabel(QString::fromLatin1(PartTable::parts()[0].partNumberCaption), *this, 10200, 1320,
                             RegisterFrame::WidthTwips - 10200, 375);
    m_partNumber->setObjectName(QStringLiteral("lblPartNumber"));

    auto *readId = new QPushButton(QStringLiteral("Read"), this);
    readId->setObjectName(QStringLiteral("cmdReadId"));
    Twips::place(*readId, 10440, 840, 735, 375);
    connect(readId, &QPushButton::clicked, this, &IdentificationPanel::read);
}

IdentificationPanel::CellRow IdentificationPanel::makeRow(const QString &name, const QString &registerName,
                                                          int topTwips)
{
    CellRow row{};
    for (int bit = 0; bit < Word::BitCount; ++bit) {
        auto *cell = new BitCell(this);
        cell->setObjectName(QStringLiteral("%1_%2").arg(name).arg(bit));
        cell->setAccessibleName(QStringLiteral("%1 bit %2").arg(registerName).arg(bit));
        cell->setText(QStringLiteral("0"));
        // Bit 15 is leftmost. Bit 0 lands at 1320 + 480 * 15 = 8520 twips and bit 15 at 1320. The
        // cells are 495 wide on a 480 pitch, so neighbours overlap by 15 twips.
        Twips::place(*cell, 1320 + 480 * (15 - bit), topTwips, 495, 495);
        row[bit] = cell;
    }
    return row;
}

void IdentificationPanel::showExpectedDevice(const QString &caption)
{
    m_partNumber->setText(caption);
}

void IdentificationPanel::showWord(quint16 word, QLabel &value, const CellRow &row)
{
    // The value label and all sixteen cells are rewritten on every read, so nothing from an
    // earlier word survives.
    value.setText(Word::hexOf(word));
    for (int bit = 0; bit < Word::BitCount; ++bit) {
        const bool on = Word::bitOf(word, bit);
        row[bit]->setText(on ? QStringLiteral("1") : QStringLiteral("0"));
        row[bit]->setColour(on ? BitRow::Green : BitRow::Red);
    }
}

void IdentificationPanel::read()
{
    // If the manufacturer read fails, the device is not read and both rows keep their old
    // contents. If only the device read fails, the fresh manufacturer values sit beside the old
    // device ones.
    const auto manufacturer = readRegisterWord(m_link, m_messages, window(), Chip::ManufacturerId);
    if (!manufacturer)
        return;
    showWord(*manufacturer, *m_manufacturerValue, m_manufacturerBits);
    if (const auto device = readRegisterWord(m_link, m_messages, window(), Chip::DeviceId))
        showWord(*device, *m_deviceValue, m_deviceBits);
}
