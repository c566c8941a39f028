#include "time/julian_time.h"

#include <cmath>

#include "time/calendar.h"

namespace qxw32 {
namespace {

// The seconds are scaled in extended precision, so that noon adds exactly what 0.432 does.
constexpr long double kSecondScale = 1e-5L;
constexpr double kSecondsPerUnit = 100000.0;

// A double near 2451545 resolves a fraction only to about 5e-5 s, and the double nearest to
// 2451545.432 lies above it: taking every fraction up to the next whole second, as a reader of
// 43199.99999 needs, would make that noon 12:00:01. So a fraction this close to a whole second
// is that second, and only a real part of a second is taken up.
constexpr double kWholeSecondTolerance = 1e-3;

int32_t SecondsOfFraction(double seconds) {
  const double nearest = std::round(seconds);
  if (std::fabs(seconds - nearest) <= kWholeSecondTolerance) return static_cast<int32_t>(nearest);
  return static_cast<int32_t>(std::ceil(seconds));
}

}  // namespace

double JulianTimeOf(const QXTime& t) {
  const long double seconds = static_cast<long double>(t.hour) * 3600 + static_cast<long double>(t.minute) * 60 +
                              static_cast<long double>(t.second);
  const int64_t day = DayNumber(t.year, static_cast<int64_t>(t.month) + 1, t.day);
  return static_cast<double>(seconds * kSecondScale + static_cast<long double>(day));
}

bool FillFromJulianTime(double julian_time, QXTime* t) {
  // Both bounds are exact doubles; anything between them truncates into 32 bits.
  if (!(julian_time > -2147483649.0 && julian_time < 2147483648.0)) return false;
  const int32_t julian = static_cast<int32_t>(julian_time);
  const int32_t seconds = SecondsOfFraction((julian_time - julian) * kSecondsPerUnit);
  const CalendarDate date = DateOfDayNumber(julian);
  t->hour = seconds / 3600;
  t->minute = seconds % 3600 / 60;
  t->second = seconds % 60;
  t->year = static_cast<int32_t>(date.year);
  t->month = static_cast<int32_t>(date.month - 1);
  t->day = static_cast<int32_t>(date.day);
  t->yearDay = static_cast<int32_t>(julian - DayNumber(date.year, 1, 1));
  t->weekday = WeekdayOfDayNumber(julian);
  return true;
}

}  // namespace qxw32
