// The numeric category's data block.
#pragma once

#include <cstddef>

#include "locale/variant.h"
#include "qxw32/locale.h"

namespace qxw32 {

constexpr size_t kGroupingSize = 10;

// Wide holds 16-bit text and Multibyte byte text, both in slots twice the Narrow size; the
// grouping is single-byte text in every variant. Every string is terminated inside its slot.
template <Variant V>
struct NumericData {
  using Unit = typename VariantTraits<V>::Unit;

  QXCategoryRecord record;
  Unit decimal_point[SlotUnits<V>(2)];
  Unit thousands_separator[SlotUnits<V>(2)];
  char grouping[kGroupingSize];
  Unit exponent_character[SlotUnits<V>(5)];
  Unit list_separator[SlotUnits<V>(5)];
};

// No padding: every slot lies at the offset a library's payload gives it.
static_assert(sizeof(NumericData<Variant::kNarrow>) == 94, "Narrow numeric layout");
static_assert(sizeof(NumericData<Variant::kWide>) == 108, "Wide numeric layout");
static_assert(sizeof(NumericData<Variant::kMulti>) == 108, "Multibyte numeric layout");

}  // namespace qxw32
