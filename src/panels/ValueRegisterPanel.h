#pragma once

#include "panels/RegisterFrame.h"
#include "panels/ValueRegisterTable.h"

// One of the value registers (Charge Current, Charge Voltage, Input Current):
// its row, its five-digit decimal field and its range warning, with the
// toggle click, Read and Write flows.
class ValueRegisterPanel : public RegisterFrame
{
    Q_OBJECT

public:
    ValueRegisterPanel(const ValueRegister &reg, ChipLink &link, PanelState &state, MessageService &messages,
                       QWidget *parent);

    const ValueRegister &definition() const { return m_register; }

    void read();
    void write();

    // What the timed services ask of the panel: shows a word the log read;
    // writes the word the row shows; shows a value from the input file with
    // its warning under the given limits and writes it. Writes give the
    // link's status.
    void showLoggedWord(quint16 word);
    qint32 writeRow();
    qint32 showAndWrite(qint32 value, const RangeLimits &limits);

private:
    void onBitClicked();
    // Shows the warning for a number, or hides the label when it is in range.
    void showRangeWarning(int number, const RangeLimits &limits);

    const ValueRegister &m_register;
    QLabel *m_warning = nullptr;
};
