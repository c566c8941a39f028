#include "resources/resource_tables.h"

namespace qxw32::resources {
namespace {

// Type 1002: one little-endian u16 string index per LDID.
const uint8_t kLdidToString[] = {
#include "resources/ldid_table.inc"
};

// Type 1000 character-set blocks and type 1001 conversion classes, byte for byte as a locale
// library would carry them.
#include "resources/charset_blocks.inc"
#include "resources/conversion_classes.inc"

}  // namespace

const CustomEntry kCustom[] = {
    {1000, "DOS437", kDos437, sizeof(kDos437)},
    {1000, "DOS850", kDos850, sizeof(kDos850)},
    {1000, "WIN1252", kWin1252, sizeof(kWin1252)},
    {1001, "DEFAULT", kDefault, sizeof(kDefault)},
    {1001, "EXCLUDE", kExclude, sizeof(kExclude)},
    {1001, "REPLACEWITH", kReplaceWith, sizeof(kReplaceWith)},
    {1001, "BREAKWITHERROR", kBreakWithError, sizeof(kBreakWithError)},
    {1001, "ESCAPE", kEscape, sizeof(kEscape)},
    {1001, "SUBLATIN", kSubLatin, sizeof(kSubLatin)},
    {1002, "LDIDTOSTRING", kLdidToString, sizeof(kLdidToString)},
};
const size_t kCustomCount = sizeof(kCustom) / sizeof(kCustom[0]);

}  // namespace qxw32::resources
