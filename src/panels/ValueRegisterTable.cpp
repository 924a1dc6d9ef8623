#include "panels/ValueRegisterTable.h"

const std::array<ValueRegister, ValueRegisters::Count> &ValueRegisters::table()
{
    static const std::array<ValueRegister, Count> registers{{
        {0x14,
         QStringLiteral("Charge Current (Addr 0x14)"),
         QStringLiteral("mA"),
         0x1FC0,
         {128, 8128, QStringLiteral("Set to  128 mA Minimum"), QStringLiteral("Set to 8.128 A Maxmum")},
         {QStringLiteral("frmChargeCurrent"), QStringLiteral("chkChargeCurrent"), QStringLiteral("txtChargeCurrent"),
          QStringLiteral("cmdReadChargeCurrent"), QStringLiteral("cmdWriteChargeCurrent")},
         QStringLiteral("lblChargeCurrentOL"),
         QStringLiteral("0"),
         1560,
         false},
        {0x15,
         QStringLiteral("Charge Voltage (Addr 0x15)"),
         QStringLiteral("mV"),
         0x7FF0,
         {1024, 19200, QStringLiteral("Set to 1.024 V Minimum"), QStringLiteral("Set to 19.200 V Maxmum")},
         {QStringLiteral("frmChargeVoltage"), QStringLiteral("chkChargeVoltage"), QStringLiteral("txtChargeVoltage"),
          QStringLiteral("cmdReadChargeVoltage"), QStringLiteral("cmdWriteChargeVoltage")},
         QStringLiteral("lblChargeVoltageOl"),
         QStringLiteral("0"),
         3000,
         true},
        {0x3F,
         QStringLiteral("Input Current (Addr 0x3F)"),
         QStringLiteral("mA"),
         0x1F80,
         {128, 8064, QStringLiteral("Set to  128 mA Minimum"), QStringLiteral("Set to 8.064 A Maxmum")},
         {QStringLiteral("frmDPM"), QStringLiteral("chkInputCurrent"), QStringLiteral("txtInputCurrent"),
          QStringLiteral("cmdReadInputCurrent"), QStringLiteral("cmdWriteInputCurrent")},
         QStringLiteral("lblInputCurrentOl"),
         QStringLiteral("4096"),
         4440,
         true},
    }};
    return registers;
}
