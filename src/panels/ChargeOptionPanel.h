#pragma once

#include "panels/PartTable.h"
#include "panels/RegisterFrame.h"

#include <functional>

class Communication;
class MessageService;

// The Charge Option register (0x12): a row whose sixteen bits are all in use
// in its own flows, a four-digit hexadecimal field, Read and Write. The part
// decides which bits mean what and which are grey: every flow that changes
// the row ends by asking the window to dress itself for the selected part.
class ChargeOptionPanel : public RegisterFrame
{
    Q_OBJECT

public:
    static constexpr quint8 Command = 0x12;
    static constexpr int TopTwips = 240;

    ChargeOptionPanel(Communication &communication, PanelState &state, MessageService &messages,
                      std::function<void()> changePartNumber, QWidget *parent);

    QLineEdit &hexField() const { return field(); }

    // Tool tips and grey bits of a part; states and captions stay.
    void applyPart(const PartTable::Part &part);

    void ReadChargeOption();
    void write();

private:
    void onBitClicked();
    void showWord(quint16 word);

    Communication &m_communication;
    PanelState &m_state;
    MessageService &m_messages;
    std::function<void()> m_changePartNumber;
};
