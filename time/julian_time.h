// Julian times: a day number plus the seconds since midnight times 0.00001, in one double.
#pragma once

#include "qxw32/time.h"

namespace qxw32 {

// The julian time of the record's date and time of day.
double JulianTimeOf(const QXTime& t);

// Fills the record's date, time of day, weekday and yearDay from a julian time; daylight and
// millisecond are left alone. False, with the record untouched, for a julian time that is not
// finite or whose day number lies outside 32 bits.
bool FillFromJulianTime(double julian_time, QXTime* t);

}  // namespace qxw32
