/*
 * Holds the fixed description of each test-mode panel and builds control names from it. members()
 * returns one function-local static table, built on the first call and kept for the life of the
 * program, so the const Member references that panels keep stay valid; each name function only
 * joins its prefix to the row's nameSuffix.
 */
#include "testmode/TestRegisters.h"

namespace {
// Written into caption rows as it stands, so an unnamed bit shows this text on its box.
constexpr const char *Empty = "<empty>"; // the literal caption of a bit without a name
}

// Columns follow Member: register, frame left and width, caption, name suffix, start text, forced
// bits, text left, font, then captions from bit 15 down. In the first row forcedBits 0x8000 is bit
// 15, whose caption comes first (TMOD_LOCKED[1]); the other rows force nothing, start from an
// empty text and keep the window's font.
const std::array<TestRegisters::Member, TestRegisters::Count> &TestRegisters::members()
{
    // clang-format off: one row per panel reads better than one field per line
    static const std::array<Member, Count> table{{
        {0x01,
         240,
         1960,
         "0x01 Test Mode 0",
         "TestMode0",
         "8000",
         0x8000,
         1080,
         {"Microsoft Sans Serif", 8.25},
         {"TMOD_LOCKED[1]", "TMOD_LOCKED[0]", "TMOD_BG", "TMOD_LINREG", "TMOD_IBAT", "en_ext_clk", "en_soft_trim",
          "en_dg_byp", "TMOD_HIZ", "SPARE", "TM_SPEEDUP", "TMOD_TSHUT", "TMOD_QUIET", "TMOD_DAC", "SPARE", "TMOD_SBS"}},
        {0x02,
         2760,
         1960,
         "0x02 Test Mode 1",
         "TestMode1",
         "",
         0,
         1080,
         {},
         {Empty, Empty, Empty, Empty, "force_sda", "SPARE", "SPARE", "TMOD_EEREAD", "TMOD_EEBURN", "TEST_MUX_OUT[6]",
          "TEST_MUX_OUT[5]", "TEST_MUX_OUT[4]", "TEST_MUX_OUT[3]", "TEST_MUX_OUT[2]", "TEST_MUX_OUT[1]",
          "TEST_MUX_OUT[0]"}},
        {0x04,
         5280,
         2020,
         "0x04 Trim 0",
         "TestMode2",
         "",
         0,
         1110,
         {},
         {Empty, Empty, "FSELECT[1]", "FSELECT[0]", "EE_TRIM_RDIV[2]", "EE_TRIM_RDIV[1]", "EE_TRIM_RDIV[0]",
          "EE_TRIM_ICONST[2]", "EE_TRIM_ICONST[1]", "EE_TRIM_ICONST[0]", "EE_TRIM_BG[3]", "EE_TRIM_BG[2]",
          "EE_TRIM_BG[1]", "EE_TRIM_BG[0]", "TESTID[1]", "TESTID[0]"}},
        {0x08,
         7920,
         2100,
         "0x08 Trim 1",
         "Trim0",
         "",
         0,
         1110,
         {},
         {"EN_INSTG2XGAIN", "EN_ACDRVOK", "EN_INTSPUP", "ILIMEN_CE", "EAOADJ_SET", "EE_EAOADJ_EN", "EE_ENZ_TURBO",
          "ENZ_BSTFIXRAMP", "EN_5104", "BST_HSSYNC", "EN_OCP", "EN_UCP", "EE_LS_BLANKTIME", "EE_HS_BLANKTIME",
          "EE_LSLAT_EN", "EE_HSLAT_EN"}},
        {0x20,
         10440,
         1935,
         "0x20 Trim 2",
         "Trim1",
         "",
         0,
         1110,
         {},
         {Empty, Empty, Empty, Empty, Empty, Empty, Empty, Empty, Empty, Empty, Empty, Empty, Empty, Empty,
          "Copy_eprom", "Soft_reset"}},
    }};
    // clang-format on
    return table;
}

QString TestRegisters::checkBoxName(const Member &member)
{
    // For the Trim 0 row, whose suffix is TestMode2, this gives chkTestMode2.
    return QStringLiteral("chk") + QLatin1String(member.nameSuffix);
}

QString TestRegisters::textName(const Member &member)
{
    return QStringLiteral("txt") + QLatin1String(member.nameSuffix);
}

QString TestRegisters::readName(const Member &member)
{
    return QStringLiteral("cmdRead") + QLatin1String(member.nameSuffix);
}

QString TestRegisters::writeName(const Member &member)
{
    return QStringLiteral("cmdWrite") + QLatin1String(member.nameSuffix);
}
