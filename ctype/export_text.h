// What the exported text operations share: a null text reads as the empty string, so that no
// pointer argument faults.
#pragma once

#include <cstddef>
#include <cstdint>

#include "locale/variant.h"

namespace qxw32::export_text {

constexpr Variant kN = Variant::kNarrow;
constexpr Variant kW = Variant::kWide;
constexpr Variant kM = Variant::kMulti;
constexpr size_t kUnlimited = SIZE_MAX;

inline const char* Text(const char* s) {
  static const char kEmpty[1] = {0};
  return s != nullptr ? s : kEmpty;
}
inline const char16_t* Text(const char16_t* s) {
  static const char16_t kEmptyWide[1] = {0};
  return s != nullptr ? s : kEmptyWide;
}

}  // namespace qxw32::export_text
