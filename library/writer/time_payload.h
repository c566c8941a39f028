// The time category's payload: the fixed part (names, AM/PM, formats, labels, the era flag and
// the two sizes), then the era table and the alternative digits.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "library/writer/slot_text.h"
#include "locale/variant.h"

namespace qxw32::writer {

struct EraPlan {
  uint16_t start_year = 0;
  uint8_t start_month = 1;  // 1..12
  uint8_t start_day = 1;
  uint16_t end_year = 0;
  uint8_t end_month = 12;
  uint8_t end_day = 31;
  SlotText name;
  SlotText second_name;
};

// Defaults are the built-in C/POSIX values.
struct TimePlan {
  std::array<SlotText, 7> abbreviated_day_names = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  std::array<SlotText, 7> day_names = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                       "Thursday", "Friday", "Saturday"};
  std::array<SlotText, 12> abbreviated_month_names = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  std::array<SlotText, 12> month_names = {"January", "February", "March",     "April",   "May",      "June",
                                          "July",    "August",   "September", "October", "November", "December"};
  SlotText am_string = "AM";
  SlotText pm_string = "PM";
  SlotText date_time_format = "%a %b %d %X %Z %Y";
  SlotText date_format = "%a %b %d";
  SlotText time_format = "%I:%M:%S";
  SlotText twelve_hour_time_format = "%I:%M:%S %p";
  SlotText era_date_format;
  SlotText era_year_format;
  SlotText short_date_format;
  SlotText before_eras_label;
  SlotText after_eras_label;
  uint8_t era_years_from_january = 0;
  // Newest first. Eras beyond what a 16-bit table size holds are left out.
  std::vector<EraPlan> eras;
  // Entry n stands for the number n, each written terminated; entries that would take the list
  // beyond 16-bit size are left out.
  std::vector<SlotText> alt_digits;
};

// Bytes of the fixed part: 1237 Narrow, 2469 Wide and Multibyte. The era table size and the
// alternative-digit size are its last four bytes.
size_t TimeFixedPartSize(Variant variant);
// 40 Narrow, 72 Wide and Multibyte.
size_t EraRecordSize(Variant variant);

std::vector<uint8_t> BuildTimePayload(Variant variant, const TimePlan& plan);

}  // namespace qxw32::writer
