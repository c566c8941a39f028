/*
 * Builds the string table, whose entries must stay sorted by id.
 */
#include "resources/resource_tables.h"

namespace qxw32::resources {

const StringEntry kStrings[] = {
#include "resources/string_table.inc"
};
const size_t kStringCount = sizeof(kStrings) / sizeof(kStrings[0]);

}  // namespace qxw32::resources
