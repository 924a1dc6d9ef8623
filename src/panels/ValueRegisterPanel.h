#pragma once

#include "panels/RegisterFrame.h"
#include "panels/ValueRegisterTable.h"

class Communication;
class MessageService;

// One of the value registers (Charge Current, Charge Voltage, Input Current):
// its row, its five-digit decimal field and its range warning, with the
// toggle click, Read and Write flows.
class ValueRegisterPanel : public RegisterFrame
{
    Q_OBJECT

public:
    ValueRegisterPanel(const ValueRegister &reg, Communication &communication, PanelState &state,
                       MessageService &messages, QWidget *parent);

    const ValueRegister &definition() const { return m_register; }
    QLineEdit &numberField() const { return field(); }

    // Shows the warning for a number, or hides the label when it is in range.
    void showRangeWarning(int number) { showRangeWarning(number, m_register.limits); }
    void showRangeWarning(int number, const RangeLimits &limits);

    void read();
    void write();

private:
    void onBitClicked();

    const ValueRegister &m_register;
    Communication &m_communication;
    PanelState &m_state;
    MessageService &m_messages;
    QLabel *m_warning = nullptr;
};
