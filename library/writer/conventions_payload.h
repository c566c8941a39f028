// The numeric and monetary payloads: text slots of the variant, groupings as single-byte text
// in every variant, and the monetary byte fields.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "library/writer/slot_text.h"
#include "locale/variant.h"

namespace qxw32::writer {

// Defaults are the built-in C/POSIX values.
struct NumericPlan {
  SlotText decimal_point = ".";
  SlotText thousands_separator;
  std::string grouping;  // bytes, e.g. "\x03\x02"
  SlotText exponent_character = "E";
  SlotText list_separator;
};

// A byte field that holds this has no value.
constexpr uint8_t kNotAvailable = 255;

struct MonetaryPlan {
  SlotText international_currency_symbol;
  SlotText currency_symbol;
  SlotText monetary_decimal_point;
  SlotText monetary_thousands_separator;
  std::string monetary_grouping;
  SlotText positive_sign;
  SlotText negative_sign;
  uint8_t international_fraction_digits = kNotAvailable;
  uint8_t fraction_digits = kNotAvailable;
  uint8_t positive_symbol_precedes = kNotAvailable;
  uint8_t positive_separated_by_space = kNotAvailable;
  uint8_t negative_symbol_precedes = kNotAvailable;
  uint8_t negative_separated_by_space = kNotAvailable;
  uint8_t positive_sign_position = kNotAvailable;
  uint8_t negative_sign_position = kNotAvailable;
};

// 24 bytes Narrow, 38 Wide and Multibyte.
std::vector<uint8_t> BuildNumericPayload(Variant variant, const NumericPlan& plan);
// 42 bytes Narrow, 66 Wide and Multibyte.
std::vector<uint8_t> BuildMonetaryPayload(Variant variant, const MonetaryPlan& plan);

}  // namespace qxw32::writer
