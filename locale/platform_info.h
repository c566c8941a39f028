// The host identifier whose information a locale name or handle answers with.
#pragma once

#include <cstdint>

#include "qxw32/base.h"

namespace qxw32 {

// The identifier of the name's ISO letters ("de_AT"); 0 when the host has none.
uint32_t PlatformInfoLcid(const char* name);
// A platform locale's own host locale, else that of its name.
uint32_t PlatformInfoLcid(HLOCALE h);

}  // namespace qxw32
