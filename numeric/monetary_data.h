// The monetary category's data block.
#pragma once

#include <cstdint>

#include "numeric/numeric_data.h"

namespace qxw32 {

// A byte field that holds this has no value.
constexpr uint8_t kMonetaryNotAvailable = 255;

// Sign positions.
constexpr uint8_t kSignParentheses = 0;
constexpr uint8_t kSignBeforeAll = 1;
constexpr uint8_t kSignAfterAll = 2;
constexpr uint8_t kSignBeforeSymbol = 3;
constexpr uint8_t kSignAfterSymbol = 4;

// Text slots as in NumericData.
template <Variant V>
struct MonetaryData {
  using Unit = typename VariantTraits<V>::Unit;

  QXCategoryRecord record;
  Unit international_currency_symbol[SlotUnits<V>(5)];
  Unit currency_symbol[SlotUnits<V>(5)];
  Unit monetary_decimal_point[SlotUnits<V>(2)];
  Unit monetary_thousands_separator[SlotUnits<V>(2)];
  char monetary_grouping[kGroupingSize];
  Unit positive_sign[SlotUnits<V>(5)];
  Unit negative_sign[SlotUnits<V>(5)];
  uint8_t international_fraction_digits;
  uint8_t fraction_digits;
  uint8_t positive_symbol_precedes;
  uint8_t positive_separated_by_space;
  uint8_t negative_symbol_precedes;
  uint8_t negative_separated_by_space;
  uint8_t positive_sign_position;
  uint8_t negative_sign_position;
};

// No padding: every slot lies at the offset a library's payload gives it.
static_assert(sizeof(MonetaryData<Variant::kNarrow>) == 112, "Narrow monetary layout");
static_assert(sizeof(MonetaryData<Variant::kWide>) == 136, "Wide monetary layout");
static_assert(sizeof(MonetaryData<Variant::kMulti>) == 136, "Multibyte monetary layout");

}  // namespace qxw32
