#pragma once

#include "panels/ValueRegisterTable.h"

#include <array>

class ChargeOptionPanel;
class ValueRegisterPanel;

// The four charger register panels that the timed services write from, read
// into and fill, in register order: Charge Option, Charge Current, Charge
// Voltage, Input Current.
struct ChargerPanels
{
    ChargeOptionPanel &chargeOption;
    std::array<ValueRegisterPanel *, ValueRegisters::Count> values;
};
