/*
 * Holds, for each part index of the part table, the captions that differ between parts: a name for
 * bit 1 of Test Mode 0, or none, and one of three sets of ten names for bits 15 to 6 of Trim 1,
 * bit 15 first. Several parts share a set by reference. forPart hands out a row and checks the
 * index against the table's bounds.
 */
#include "testmode/TestModeCaptions.h"

#include "chip/PartTable.h"

namespace {
using TrimSet = std::array<const char *, TestModeCaptions::TrimHighBits>;

const TrimSet SetX{"EN_INSTG2XGAIN", "EN_ACDRVOK",   "EN_INTSPUP",     "ILIMEN_CE", "EAOADJ_SET",
                   "EE_EAOADJ_EN",   "EE_ENZ_TURBO", "ENZ_BSTFIXRAMP", "EN5104",    "BST_HSYSYNC"};
const TrimSet SetY{
    "SPARE",      "EN_ACDRVOK",       "SPARE",         "SPARE", "EAOADJ_SET", "EAOADJ_EN", "EE_ENZ_TURBO",
    "PWMZ_NODLY", "BST_EXIT_10/5MSZ", "ENZ_BSTFIXRAMP"};
const TrimSet SetZ{"SET_TSHUT<1>", "SET_TSHUT<0>", "EE_ENZ_TURBO",   "ENZ_VDSLATCH", "EN_TGRADCOMP",
                   "EN_INTLOGIC",  "EN5120",       "EN_INSTG2XGAIN", "PWMZ_NODLY",   "ENZ_BSTFIXRAMP"};

constexpr const char *DisableTshut = "DISABLE_TSHUT";

// Rows in the order of the part table's indexes; the array's size ties their number to
// PartTable::PartCount.
const std::array<TestModeCaptions::PartCaptions, PartTable::PartCount> Parts{{
    {nullptr, SetX},
    {nullptr, SetY},
    {DisableTshut, SetZ},
    {nullptr, SetX},
    {DisableTshut, SetZ},
    {nullptr, SetX},
    {DisableTshut, SetZ},
    {nullptr, SetX},
}};
} // namespace

const TestModeCaptions::PartCaptions *TestModeCaptions::forPart(int part)
{
    // A negative or too large index gives nullptr, which the caller takes as nothing to rename.
    return part >= 0 && part < int(Parts.size()) ? &Parts[part] : nullptr;
}
