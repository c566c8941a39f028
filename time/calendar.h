// The calendar arithmetic every date computation of the library shares: proleptic Gregorian day
// numbers (day 0 is 24 November 4714 BC), the date of a day number, and weekdays.
//
// The divisions truncate toward zero, as the day-number formulas are written for. They run in
// 64 bits: the exported conversions take 16-bit dates and 32-bit day numbers, for which 32 bits
// would do, but the engines pass whatever fields a caller's time record holds.
#pragma once

#include <cstdint>
#include <iterator>

namespace qxw32 {

struct CalendarDate {
  int64_t year;  // astronomical: 0 is 1 BC
  int64_t month;  // 1..12
  int64_t day;
};

// The day number of a Gregorian date; a day past its month's end counts on into the next.
constexpr int64_t DayNumber(int64_t year, int64_t month, int64_t day) {
  const int64_t a = (month - 14) / 12;
  return 1461 * (year + 4800 + a) / 4 + 367 * (month - 2 - 12 * a) / 12 - 3 * ((year + 4900 + a) / 100) / 4 + day -
         32075;
}

constexpr CalendarDate DateOfDayNumber(int64_t julian) {
  int64_t l = julian + 68569;
  const int64_t n = 4 * l / 146097;
  l = l - (146097 * n + 3) / 4;
  const int64_t i = 4000 * (l + 1) / 1461001;
  l = l - 1461 * i / 4 + 31;
  const int64_t j = 80 * l / 2447;
  const int64_t day = l - 2447 * j / 80;
  l = j / 11;
  return CalendarDate{100 * (n - 49) + i + l, j + 2 - 12 * l, day};
}

// 0 = Sunday ... 6 = Saturday; day 0 is a Monday.
constexpr int32_t WeekdayOfDayNumber(int64_t julian) {
  const int64_t r = (julian + 1) % 7;
  return static_cast<int32_t>(r < 0 ? r + 7 : r);
}

// Without branches: a run of records of random years would mispredict them.
constexpr bool IsLeapYear(int64_t year) { return (year % 4 == 0) & ((year % 100 != 0) | (year % 400 == 0)); }

// The days of a year before the first of month (1..12, or 13 for the year's end): with the day
// number of 1 January, the first of the month's without the day-number formula's divisions,
// for the years from kFirstTabledYear on (before, the formula rounds its divisions otherwise).
constexpr int64_t DaysBeforeMonth(int64_t year, int month) {
  constexpr int16_t kDaysBefore[13] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
  return kDaysBefore[month - 1] + (month > 2 && IsLeapYear(year) ? 1 : 0);
}
constexpr int64_t kFirstTabledYear = -4700;

// The day number of a year's 1 January, from a table for the years most records fall in: the
// formula's divisions cost more than the rest of completing a scanned date.
constexpr int64_t kFirstYearStart = 1900;
inline constexpr auto kYearStarts = [] {
  struct {
    int32_t day[256];
  } starts{};
  for (int64_t i = 0; i < 256; ++i) starts.day[i] = static_cast<int32_t>(DayNumber(kFirstYearStart + i, 1, 1));
  return starts;
}();
constexpr int64_t JanuaryFirst(int64_t year) {
  const uint64_t index = static_cast<uint64_t>(year - kFirstYearStart);
  return index < std::size(kYearStarts.day) ? kYearStarts.day[index] : DayNumber(year, 1, 1);
}

static_assert(DayNumber(1970, 1, 1) == 2440588);
static_assert(DayNumber(2000, 3, 1) == DayNumber(2000, 1, 1) + DaysBeforeMonth(2000, 3));
static_assert(DayNumber(1901, 1, 1) == DayNumber(1900, 1, 1) + DaysBeforeMonth(1900, 13));
static_assert(DayNumber(-4700, 12, 1) == DayNumber(-4700, 1, 1) + DaysBeforeMonth(-4700, 12));
static_assert(DayNumber(2000, 1, 1) == 2451545);
static_assert(DayNumber(1, 1, 1) == 1721426);
static_assert(JanuaryFirst(1900) == DayNumber(1900, 1, 1) && JanuaryFirst(2155) == DayNumber(2155, 1, 1));
static_assert(JanuaryFirst(2156) == DayNumber(2156, 1, 1) && JanuaryFirst(1899) == DayNumber(1899, 1, 1));
static_assert(WeekdayOfDayNumber(2451545) == 6);
static_assert(WeekdayOfDayNumber(-1) == 0 && WeekdayOfDayNumber(-2) == 6 && WeekdayOfDayNumber(-7) == 1);

}  // namespace qxw32
