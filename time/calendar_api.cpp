// The exported calendar functions: thin forwards to the calendar arithmetic and julian times.
#include "qxw32/time.h"
#include "time/calendar.h"
#include "time/daylight_time.h"
#include "time/julian_time.h"

using namespace qxw32;

extern "C" {

QXW32_API int32_t QXAPI QX_DateToJulian(int32_t* julian, unsigned short year, unsigned short month,
                                        unsigned short day) {
  // The month counts from 1 here and goes to DayNumber as given, whereas a QXTime record counts
  // months from 0.
  if (julian == nullptr) return QXERR_INVALID_ARGUMENT;
  *julian = static_cast<int32_t>(DayNumber(year, month, day));
  return QXERR_OK;
}

QXW32_API int32_t QXAPI QX_JulianToDate(int32_t julian, unsigned short* year, unsigned short* month,
                                        unsigned short* day) {
  // All three pointers are tested before any is written, so a refused call leaves the caller's
  // values as they were.
  if (year == nullptr || month == nullptr || day == nullptr) return QXERR_INVALID_ARGUMENT;
  const CalendarDate date = DateOfDayNumber(julian);
  *year = static_cast<unsigned short>(date.year);
  *month = static_cast<unsigned short>(date.month);
  *day = static_cast<unsigned short>(date.day);
  return QXERR_OK;
}

QXW32_API int32_t QXAPI QX_TimeToJulianTime(double* julianTime, const QXTime* t) {
  if (julianTime == nullptr || t == nullptr) return QXERR_INVALID_ARGUMENT;
  *julianTime = JulianTimeOf(*t);
  return QXERR_OK;
}

QXW32_API int32_t QXAPI QX_JulianTimeToTime(QXTime* t, double julianTime) {
  if (t == nullptr) return QXERR_INVALID_ARGUMENT;
  // Work on a copy: FillFromJulianTime does not set millisecond, so the caller's value has to come
  // along, and *t changes only once the whole record is ready.
  QXTime filled = *t;
  if (!FillFromJulianTime(julianTime, &filled)) return QXERR_INVALID_ARGUMENT;
  // This must follow the fill, since the flag is worked out from the new year, yearDay and time of
  // day. It is 0 when the host's zone rules cannot be read.
  filled.daylight = HostDaylightFlag(filled);
  *t = filled;
  return QXERR_OK;
}

}  // extern "C"
