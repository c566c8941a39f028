// A zone described in the POSIX TZ form ("CET-1CEST,M3.5.0,M10.5.0/3"), as the host writes its
// own zone's rule.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qxw32 {

constexpr size_t kPosixZoneNameSize = 16;  // longer abbreviations keep their first 15 characters

// When daylight time starts or ends, in the local time in effect before the change.
struct PosixTransition {
  enum class Kind : uint8_t {
    kMonthWeekDay,  // Mm.w.d: weekday d (0 = Sunday) of week w (5 = the last) of month m
    kJulianDay,     // Jn: day n (1..365) of a year in which 29 February is not counted
    kYearDay,       // n: day n (0..365) of the year
  };
  Kind kind = Kind::kMonthWeekDay;
  int month = 0;
  int week = 0;
  int weekday = 0;
  int day = 0;
  int32_t time = 2 * 3600;  // seconds; may be negative or beyond a day
};

struct PosixZone {
  char standard_name[kPosixZoneNameSize] = {};
  int32_t standard_offset = 0;  // seconds west of UTC
  bool has_daylight = false;
  char daylight_name[kPosixZoneNameSize] = {};
  int32_t daylight_offset = 0;
  PosixTransition start;
  PosixTransition end;
};

// False when text is not a complete rule. A daylight name without an offset is an hour ahead of
// standard time; without rules it follows the United States' rules, as the C library does.
bool ParsePosixZone(const char* text, PosixZone* zone);

}  // namespace qxw32
