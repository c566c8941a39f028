// The names of the status codes, for tools and diagnostics that show a status to a person.
#pragma once

#include <cstdint>

namespace qxw32 {

// "QXERR_LOCALE_NOT_FOUND" for 0x305; null for a number that is no status code.
const char* StatusName(int32_t status);

}  // namespace qxw32
