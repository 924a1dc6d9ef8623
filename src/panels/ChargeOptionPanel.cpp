/*
 * Drives the Charge Option register panel: its bit row, its four-digit hexadecimal field, its Read
 * and Write buttons, and the entry points the timed services call. Reads and writes go through
 * RegisterFrame's readWord and writeWord at the register's address. Every flow that sets toggles
 * from code holds a BitEventBlocker on the shared PanelState, so the row's click logic stays
 * quiet. Flows that go through showWord, and user clicks on a bit, end by emitting
 * partDressingNeeded so the window can grey the part's unused bits again.
 */
#include "panels/ChargeOptionPanel.h"

#include "chip/ChargerRegisters.h"
#include "common/Miscellaneous.h"
#include "link/ChipLink.h"
#include "panels/BitRow.h"
#include "panels/PanelState.h"
#include "widgets/Twips.h"

#include <QLineEdit>
#include <QPushButton>

namespace {
// The log marks Charge Option bit 4 as not in use, whatever the part.
constexpr int LogGreyBit = 4;
} // namespace

ChargeOptionPanel::ChargeOptionPanel(ChipLink &link, PanelState &state, MessageService &messages, QWidget *parent)
    : RegisterFrame({QStringLiteral("frmChargeOption"), QStringLiteral("chkChargeOption"),
                     QStringLiteral("txtChargeOption"), QStringLiteral("cmdReadChargeOption"),
                     QStringLiteral("cmdWriteChargeOption")},
                    QStringLiteral("Charge Option (Addr 0x12)"), QStringLiteral("hex"), 4, Miscellaneous::FilterHexKey,
                    Chip::ChargeOption, link, state, messages, parent)
{
    // Each bit starts with the tip for the start-up state. The field text and the row are then set
    // to the same word, F902, because Write sends what the field says.
    Twips::place(*this, LeftTwips, TopTwips, WidthTwips, HeightTwips);
    for (int bit = 0; bit < Word::BitCount; ++bit)
        row().setBitToolTip(bit, PartTable::chargeOptionStartTip(bit));
    field().setText(QStringLiteral("F902"));
    row().SetRowFromWord(0xF902);

    connect(&row(), &BitRow::bitClicked, this, &ChargeOptionPanel::onBitClicked);
    connect(&readButton(), &QPushButton::clicked, this, &ChargeOptionPanel::ReadChargeOption);
    connect(&writeButton(), &QPushButton::clicked, this, &ChargeOptionPanel::write);
}

void ChargeOptionPanel::applyPart(const PartTable::Part &part)
{
    for (int bit = 0; bit < Word::BitCount; ++bit) {
        const auto tip = PartTable::chargeOptionTip(part, bit);
        row().setBitToolTip(bit, tip.value_or(QLatin1String(PartTable::NotInUse)));
        row().setActive(bit, tip.has_value());
    }
}

void ChargeOptionPanel::showWord(quint16 word)
{
    const BitRow::Batch batch(row()); // the window greys the part's unused bits again before anything is repainted
    // Every bit is made active first, so the whole word shows. Without this, bits greyed for an
    // earlier part would stay grey until the window dresses the row again.
    row().setActiveMask(0xFFFF);
    row().SetRowFromWord(word);
    emit partDressingNeeded();
}

void ChargeOptionPanel::onBitClicked()
{
    // A click rewrites the field from the row's value as four hexadecimal digits. This keeps field
    // and row agreeing for the next Write.
    field().setText(Word::hexOf(row().RowValue()));
    emit partDressingNeeded();
}

void ChargeOptionPanel::ReadChargeOption()
{
    const BitEventBlocker blocker(state());
    // A failed read changes nothing on screen; readWord has already told the user.
    if (const auto word = readWord()) {
        field().setText(Word::hexOf(*word));
        showWord(*word);
    }
}

void ChargeOptionPanel::write()
{
    const QString text = field().text();
    // An empty field writes nothing and gives no message.
    if (text.isEmpty())
        return;
    const auto word = Word::parseHexField(text);
    if (!word) {
        refuse(QStringLiteral("Charge Option: %1 is not a hexadecimal number of up to four digits; nothing was "
                              "written.")
                   .arg(Miscellaneous::Quoted(text)));
        return;
    }
    {
        const BitEventBlocker blocker(state());
        // Short input is padded on the left, so "2" reads 0002, and the row is set to the parsed
        // word before anything is sent.
        field().setText(Word::padHexField(text));
        showWord(*word);
    }
    // The write runs after the blocker is released. A failure only reaches the status bar, and the
    // screen keeps showing the word.
    writeAndTell(*word);
}

void ChargeOptionPanel::showLoggedWord(quint16 word)
{
    const BitEventBlocker blocker(state());
    showInField(Word::hexOf(word));
    const BitRow::Batch batch(row()); // bit 4 is grey again before anything is repainted
    row().setActiveMask(0xFFFF);
    row().SetRowFromWord(word);
    // Bit 4 is greyed after the whole word is set, and no partDressingNeeded is emitted. The log's
    // greying therefore stays instead of the part's.
    row().setActive(LogGreyBit, false);
}

qint32 ChargeOptionPanel::writeRow()
{
    return writeWord(row().RowValue());
}

qint32 ChargeOptionPanel::showAndWrite(quint16 word)
{
    {
        const BitEventBlocker blocker(state());
        showInField(Word::hexOf(word));
        showWord(word);
    }
    // Unlike write(), a failure here is not shown in the status bar; the status goes back to the
    // caller.
    return writeWord(word);
}
