#include "resources/resource_tables.h"

namespace qxw32::resources {
namespace {

// Type 1002: one little-endian u16 string index per LDID.
const uint8_t kLdidToString[] = {
#include "resources/ldid_table.inc"
};

}  // namespace

const CustomEntry kCustom[] = {
    {1002, "LDIDTOSTRING", kLdidToString, sizeof(kLdidToString)},
};
const size_t kCustomCount = sizeof(kCustom) / sizeof(kCustom[0]);

}  // namespace qxw32::resources
