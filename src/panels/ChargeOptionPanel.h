#pragma once

#include "chip/PartTable.h"
#include "panels/RegisterFrame.h"

class ChipLink;
class MessageService;

// The Charge Option register (0x12): a row whose sixteen bits are all in use
// in its own flows, a four-digit hexadecimal field, Read and Write. The part
// decides which bits mean what and which are grey: every flow that changes
// the row ends by asking the window, through partDressingNeeded(), to dress
// itself for the selected part.
class ChargeOptionPanel : public RegisterFrame
{
    Q_OBJECT

public:
    static constexpr int TopTwips = 240;

    ChargeOptionPanel(ChipLink &link, PanelState &state, MessageService &messages, QWidget *parent);

    // Tool tips and grey bits of a part; states and captions stay.
    void applyPart(const PartTable::Part &part);

    void ReadChargeOption();
    void write();

    // What the timed services ask of the panel. A word the log read: every bit
    // in colour but bit 4, which the log marks as not in use whatever the part.
    void showLoggedWord(quint16 word);
    // Writes the word the row shows; the link's status.
    qint32 writeRow();
    // Shows a word from the input file and writes it; the link's status.
    qint32 showAndWrite(quint16 word);

signals:
    // The row changed: the window dresses it for the selected part again.
    void partDressingNeeded();

private:
    void onBitClicked();
    void showWord(quint16 word);
};
