#pragma once

#include <QtGlobal>

// State that the register panels and the timed services share. Form2 owns one
// and hands it down by reference.
struct PanelState
{
    // While set, the click logic of the bit toggles does nothing: every flow
    // that changes toggles from code sets it first and clears it afterwards.
    bool SuppressBitEvents = false;
    // Index of the selected part in the part table.
    qint16 SelectedPart = 0;
};
