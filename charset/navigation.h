// The per-variant character navigation that a locale installs.
#pragma once

#include "locale/locale.h"
#include "locale/variant.h"

namespace qxw32 {

NavigationFns NavigationFnsFor(Variant variant);

inline bool IsLeadByte(const CLocale* locale, uint8_t byte) {
  return locale->lead_byte_map != nullptr && (locale->lead_byte_map[byte >> 3] >> (byte & 7)) & 1;
}

}  // namespace qxw32
