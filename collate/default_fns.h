// The collation functions a locale starts with, chosen by its collation method.
#pragma once

#include <cstdint>

#include "locale/locale.h"

namespace qxw32 {

// Fills fns for method 1 (character compare) or 2 (collating compare); any other method leaves
// them unchanged.
void InstallDefaultCollateFns(Variant variant, uint16_t method, CollateFns* fns);

}  // namespace qxw32
