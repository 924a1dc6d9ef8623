/*
 * Holds the fixed description of each value-register frame, one entry per ValueRegisters::Index in
 * the same order, so table()[ChargeVoltage] is the Charge Voltage entry.
 */
#include "panels/ValueRegisterTable.h"

const std::array<ValueRegister, ValueRegisters::Count> &ValueRegisters::table()
{
    // A function-local static is built on the first call and shared by every later caller. Each
    // entry lists, in field order, the chip register id, the caption, the object names of the
    // frame's widgets, the warning label's name, the field's starting text, topTwips and
    // failedReadHidesWarning.
    static const std::array<ValueRegister, Count> registers{{
        {Chip::RegisterId::ChargeCurrent,
         QStringLiteral("Charge Current (Addr 0x14)"),
         {QStringLiteral("frmChargeCurrent"), QStringLiteral("chkChargeCurrent"), QStringLiteral("txtChargeCurrent"),
          QStringLiteral("cmdReadChargeCurrent"), QStringLiteral("cmdWriteChargeCurrent")},
         QStringLiteral("lblChargeCurrentOL"),
         QStringLiteral("0"),
         1560,
         false},
        {Chip::RegisterId::ChargeVoltage,
         QStringLiteral("Charge Voltage (Addr 0x15)"),
         {QStringLiteral("frmChargeVoltage"), QStringLiteral("chkChargeVoltage"), QStringLiteral("txtChargeVoltage"),
          QStringLiteral("cmdReadChargeVoltage"), QStringLiteral("cmdWriteChargeVoltage")},
         QStringLiteral("lblChargeVoltageOl"),
         QStringLiteral("0"),
         3000,
         true},
        {Chip::RegisterId::InputCurrent,
         QStringLiteral("Input Current (Addr 0x3F)"),
         {QStringLiteral("frmDPM"), QStringLiteral("chkInputCurrent"), QStringLiteral("txtInputCurrent"),
          QStringLiteral("cmdReadInputCurrent"), QStringLiteral("cmdWriteInputCurrent")},
         QStringLiteral("lblInputCurrentOl"),
         QStringLiteral("4096"),
         4440,
         true},
    }};
    return registers;
}
