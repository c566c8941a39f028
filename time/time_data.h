// The time category's data block: day and month names, AM/PM strings, formats, and the era table
// and alternative digits of a loaded locale.
#pragma once

#include <cstddef>
#include <cstdint>

#include "locale/locale.h"
#include "locale/variant.h"
#include "qxw32/locale.h"

namespace qxw32 {

constexpr size_t kTimeShortSlot = 16;  // Narrow bytes of a short name, AM/PM or era name
constexpr size_t kTimeLongSlot = 32;   // Narrow bytes of a full name, format or label

// One era of the era table, newest first. Wide names are 16-bit text.
template <Variant V>
struct EraRecord {
  using Unit = typename VariantTraits<V>::Unit;

  uint16_t start_year;
  uint8_t start_month;  // 1..12
  uint8_t start_day;
  uint16_t end_year;
  uint8_t end_month;
  uint8_t end_day;
  Unit name[SlotUnits<V>(kTimeShortSlot)];
  Unit second_name[SlotUnits<V>(kTimeShortSlot)];
};

static_assert(sizeof(EraRecord<Variant::kNarrow>) == 40, "Narrow era record layout");
static_assert(sizeof(EraRecord<Variant::kWide>) == 72, "Wide era record layout");
static_assert(sizeof(EraRecord<Variant::kMulti>) == 72, "Multibyte era record layout");

// Wide holds 16-bit text and Multibyte byte text, both in slots twice the Narrow size. Every
// string is terminated inside its slot.
template <Variant V>
struct TimeData {
  using Unit = typename VariantTraits<V>::Unit;
  static constexpr size_t kShort = SlotUnits<V>(kTimeShortSlot);
  static constexpr size_t kLong = SlotUnits<V>(kTimeLongSlot);

  QXCategoryRecord record;
  Unit abbreviated_day_names[7][kShort];  // Sunday first
  Unit day_names[7][kLong];
  Unit abbreviated_month_names[12][kShort];  // January first
  Unit month_names[12][kLong];
  Unit am_string[kShort];
  Unit pm_string[kShort];
  Unit date_time_format[kLong];        // %c
  Unit date_format[kLong];             // %x
  Unit time_format[kLong];             // %X
  Unit twelve_hour_time_format[kLong]; // %r
  Unit era_date_format[kLong];         // %Ex, %Ec
  Unit era_year_format[kLong];         // %EY
  Unit short_date_format[kLong];       // %s
  Unit before_eras_label[kLong];
  Unit after_eras_label[kLong];
  uint8_t era_years_from_january;  // 1: era years after the first begin on 1 January
  uint16_t era_table_size;         // bytes; 0: no eras. Loaded data holds whole records only
  uint16_t alt_digits_size;        // bytes; 0: none
  // One owned buffer holds the era table and, right behind it, the alternative digits: a run of
  // terminated strings, entry n standing for the number n; an empty string ends it early.
  // Loaded digits are followed by two zero units inside the buffer, so the last string is
  // terminated and an empty entry ends the list whatever the file held.
  EraRecord<V>* era_table;
  Unit* alt_digits;
};

// Copies text (at most text_units units, terminated or not) into out (out_units units), always
// terminated; a longer text is cut.
template <class Unit>
void CopyTimeText(Unit* out, size_t out_units, const Unit* text, size_t text_units) {
  if (out_units == 0) return;
  size_t i = 0;
  for (; i + 1 < out_units && i < text_units && text[i] != 0; ++i) out[i] = text[i];
  out[i] = 0;
}

template <Variant V>
constexpr size_t EraCount(const TimeData<V>& data) {
  return data.era_table != nullptr ? data.era_table_size / sizeof(EraRecord<V>) : 0;
}

// The locale's time data, in the layout of its variant.
template <Variant V>
const TimeData<V>& TimeDataOf(const CLocale& locale) {
  return *static_cast<const TimeData<V>*>(locale.category_data[kTime]);
}

}  // namespace qxw32
