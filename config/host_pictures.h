// The host's date and time pictures ("dddd, MMMM dd, yyyy", "HH:mm:ss") made from the strftime
// formats of the C library's locale, and what the host reports about them.
#pragma once

#include <cstddef>

#include "platform/host_locale.h"

namespace qxw32 {

constexpr size_t kPictureSize = 128;

struct DatePicture {
  int order = 0;                    // 0 month-day-year, 1 day-month-year, 2 year-month-day
  bool century = false;             // four-digit years
  bool day_leading_zero = false;
  bool month_leading_zero = false;
};

struct TimePicture {
  char picture[kPictureSize] = {};  // the time picture
  char separator[8] = {};           // between hours and minutes
  bool twenty_four_hours = true;
  bool leading_zero = true;
  bool mark_first = false;          // the AM/PM mark before the hours
};

// The locale's date format as a picture; the long one is its date-time format without the
// time, with names spelled out.
void ShortDatePicture(const host::HostLocale* locale, char* picture, size_t size);
void LongDatePicture(const host::HostLocale* locale, char* picture, size_t size);
TimePicture DescribeTimeFormat(const host::HostLocale* locale);

// What a strftime date format, or a host picture, says of its fields.
DatePicture DescribeDateFormat(const char* format);
DatePicture DescribePicture(const char* picture);

}  // namespace qxw32
