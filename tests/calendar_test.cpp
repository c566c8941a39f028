// The exported calendar functions: day numbers against the proleptic Gregorian count of the C++
// library, julian times and their rounding, and the records they fill.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>

#include "qxw32.h"
#include "test_support.h"

namespace qxw32 {
namespace {

using test_support::EnvironmentGuard;

// The registry names no zone and TZ names one without daylight time, so that the daylight
// flag the conversions set is known.
class CalendarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("QX_REGISTRY", "/nonexistent/registry.reg", 1);
    setenv("TZ", "UTC0", 1);
  }

  EnvironmentGuard registry_{"QX_REGISTRY"};
  EnvironmentGuard tz_{"TZ"};
};

// month is stored as given and counts from 0. The -1 fields and the 123 milliseconds are markers
// that show which fields a conversion writes and which it leaves alone.
QXTime Record(int year, int month, int day, int hour, int minute, int second) {
  QXTime t{};
  t.year = year;
  t.month = month;
  t.day = day;
  t.hour = hour;
  t.minute = minute;
  t.second = second;
  t.weekday = -1;
  t.yearDay = -1;
  t.daylight = -1;
  t.millisecond = 123;
  return t;
}

TEST_F(CalendarTest, EveryDayOfYears1To9999RoundTripsAndCountsAsTheGregorianCalendar) {
  using namespace std::chrono;
  // 1 January 1970 is day 2440588.
  constexpr int64_t kEpochDay = 2440588;
  int mismatches = 0;
  // Walks 3652059 days, from day 1721426 to day 5373484, so leap years and century years are all
  // met rather than sampled.
  for (sys_days d = sys_days(year{1} / January / 1); d <= sys_days(year{9999} / December / 31); d += days{1}) {
    const year_month_day ymd(d);
    const auto y = static_cast<unsigned short>(static_cast<int>(ymd.year()));
    const auto m = static_cast<unsigned short>(static_cast<unsigned>(ymd.month()));
    const auto dd = static_cast<unsigned short>(static_cast<unsigned>(ymd.day()));
    int32_t julian = 0;
    ASSERT_EQ(QX_DateToJulian(&julian, y, m, dd), QXERR_OK);
    unsigned short back_y = 0, back_m = 0, back_d = 0;
    ASSERT_EQ(QX_JulianToDate(julian, &back_y, &back_m, &back_d), QXERR_OK);
    // chrono counts days from 1 January 1970, so 1 January 2000 is 10957 + 2440588 = 2451545.
    const bool ok = julian == d.time_since_epoch().count() + kEpochDay && back_y == y && back_m == m && back_d == dd;
    // Only the first five mismatches are printed in full. The counter goes on, and the check after
    // the loop reports the total.
    if (!ok && ++mismatches <= 5) ADD_FAILURE() << y << "-" << m << "-" << dd << " gives " << julian;
  }
  EXPECT_EQ(mismatches, 0);
}

TEST_F(CalendarTest, DayNumbersOfKnownDates) {
  struct Row {
    unsigned short year, month, day;
    int32_t julian;
  };
  // 29 February 2000 exists because 2000 divides by 400: 2451545 + 59 = 2451604. The 1900 row is
  // the day after a 28-day February.
  const Row rows[] = {{1970, 1, 1, 2440588}, {2000, 1, 1, 2451545}, {1, 1, 1, 1721426}, {2000, 2, 29, 2451604},
                      {1900, 3, 1, 2415080}, {9999, 12, 31, 5373484}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.julian);
    int32_t julian = 0;
    EXPECT_EQ(QX_DateToJulian(&julian, row.year, row.month, row.day), QXERR_OK);
    EXPECT_EQ(julian, row.julian);
  }
  // Day 0 lies in 4714 BC, year -4713 counted astronomically, returned in 16 bits.
  unsigned short y = 0, m = 0, d = 0;
  EXPECT_EQ(QX_JulianToDate(0, &y, &m, &d), QXERR_OK);
  // The unsigned result holds 65536 - 4713 = 60823, and the cast turns it back into the signed
  // year.
  EXPECT_EQ(static_cast<int16_t>(y), -4713);
  EXPECT_EQ(m, 11);
  EXPECT_EQ(d, 24);
  // A day past the month's end counts on.
  int32_t julian = 0;
  EXPECT_EQ(QX_DateToJulian(&julian, 2001, 2, 29), QXERR_OK);
  EXPECT_EQ(julian, 2451970);  // 1 March 2001
}

TEST_F(CalendarTest, NullPointersAreRefused) {
  // Only the addresses are passed on, so the three stay uninitialised. Each call below has just
  // one null pointer, which ties the refusal to that argument.
  unsigned short y, m, d;
  double julian_time = 0;
  QXTime t = Record(2000, 0, 1, 0, 0, 0);
  EXPECT_EQ(QX_DateToJulian(nullptr, 2000, 1, 1), QXERR_INVALID_ARGUMENT);
  EXPECT_EQ(QX_JulianToDate(2451545, nullptr, &m, &d), QXERR_INVALID_ARGUMENT);
  EXPECT_EQ(QX_JulianToDate(2451545, &y, nullptr, &d), QXERR_INVALID_ARGUMENT);
  EXPECT_EQ(QX_JulianToDate(2451545, &y, &m, nullptr), QXERR_INVALID_ARGUMENT);
  EXPECT_EQ(QX_TimeToJulianTime(nullptr, &t), QXERR_INVALID_ARGUMENT);
  EXPECT_EQ(QX_TimeToJulianTime(&julian_time, nullptr), QXERR_INVALID_ARGUMENT);
  EXPECT_EQ(QX_JulianTimeToTime(nullptr, 2451545.0), QXERR_INVALID_ARGUMENT);
}

TEST_F(CalendarTest, JulianTimesOfRecords) {
  struct Row {
    QXTime t;
    double julian_time;
  };
  // The fraction is the seconds since midnight over 100000. One minute gives .0006, and 25:00:00
  // gives 90000 seconds, or .9, with the day number unchanged.
  const Row rows[] = {
      {Record(2000, 0, 1, 12, 0, 0), 2451545.432},
      {Record(2000, 0, 1, 0, 0, 0), 2451545.0},
      {Record(2000, 0, 1, 23, 59, 59), 2451545.86399},
      {Record(1970, 0, 1, 0, 0, 1), 2440588.00001},
      // The month counts from 0; a time of day beyond 24 hours is not folded into days.
      {Record(2000, 11, 31, 0, 1, 0), 2451910.0006},
      {Record(2000, 0, 1, 25, 0, 0), 2451545.9},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.julian_time);
    double julian_time = 0;
    EXPECT_EQ(QX_TimeToJulianTime(&julian_time, &row.t), QXERR_OK);
    // The doubles are compared exactly, so the function's rounding must land on the same value as
    // the decimal literal.
    EXPECT_EQ(julian_time, row.julian_time);
  }
}

TEST_F(CalendarTest, RecordsOfJulianTimes) {
  struct Row {
    double julian_time;
    int year, month, day, hour, minute, second, weekday, year_day;
  };
  // For .4319999 the seconds are 43199.99 and for .432005 they are 43200.5; both go up, to
  // 12:00:00 and 12:00:01. weekday counts from Sunday as 0 and year_day from 0, so 31 December of
  // a leap year is 365.
  const Row rows[] = {
      {2451545.86399, 2000, 0, 1, 23, 59, 59, 6, 0},
      {2451545.432, 2000, 0, 1, 12, 0, 0, 6, 0},
      // Slightly below a whole second still reads as that second.
      {2451545.43199999999, 2000, 0, 1, 12, 0, 0, 6, 0},
      {2451545.4319999, 2000, 0, 1, 12, 0, 0, 6, 0},
      // A real part of a second is taken up to the next one.
      {2451545.432005, 2000, 0, 1, 12, 0, 1, 6, 0},
      {2451545.0, 2000, 0, 1, 0, 0, 0, 6, 0},
      {2451910.0006, 2000, 11, 31, 0, 1, 0, 0, 365},
      {2440588.0, 1970, 0, 1, 0, 0, 0, 4, 0},
      {2451604.5, 2000, 1, 29, 13, 53, 20, 2, 59},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.julian_time);
    // weekday, yearDay and daylight start at -1, so they match a row only once the call has set
    // them.
    QXTime t = Record(1, 1, 1, 1, 1, 1);
    ASSERT_EQ(QX_JulianTimeToTime(&t, row.julian_time), QXERR_OK);
    EXPECT_EQ(t.year, row.year);
    EXPECT_EQ(t.month, row.month);
    EXPECT_EQ(t.day, row.day);
    EXPECT_EQ(t.hour, row.hour);
    EXPECT_EQ(t.minute, row.minute);
    EXPECT_EQ(t.second, row.second);
    EXPECT_EQ(t.weekday, row.weekday);
    EXPECT_EQ(t.yearDay, row.year_day);
    EXPECT_EQ(t.daylight, 0);
    EXPECT_EQ(t.millisecond, 123) << "not touched";
  }
}

TEST_F(CalendarTest, EveryWholeSecondOfADayRoundTrips) {
  // Near this day number a double moves in steps of about 4.7e-10, or 0.00005 seconds on this
  // scale, so a stored fraction can lie slightly below its true second. Plain truncation would
  // then come back one second short.
  for (int32_t s = 0; s < 86400; ++s) {
    QXTime t = Record(2024, 1, 29, s / 3600, s % 3600 / 60, s % 60);
    double julian_time = 0;
    ASSERT_EQ(QX_TimeToJulianTime(&julian_time, &t), QXERR_OK);
    QXTime back = Record(0, 0, 0, 0, 0, 0);
    ASSERT_EQ(QX_JulianTimeToTime(&back, julian_time), QXERR_OK);
    ASSERT_EQ(back.hour * 3600 + back.minute * 60 + back.second, s) << julian_time;
    // Catches a late second of the day being carried into 1 March.
    ASSERT_EQ(back.day, 29);
  }
}

TEST_F(CalendarTest, JulianTimesWithoutADayNumberAreRefused) {
  // NaN compares false with any bound, so the range test has to be written in a way that still
  // rejects it. 2147483648 and -2147483649 are the first whole numbers outside 32 bits.
  const double rows[] = {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                         -std::numeric_limits<double>::infinity(), 2147483648.0, -2147483649.0, 1e300};
  for (double julian_time : rows) {
    SCOPED_TRACE(julian_time);
    QXTime t = Record(1999, 5, 6, 7, 8, 9);
    EXPECT_EQ(QX_JulianTimeToTime(&t, julian_time), QXERR_INVALID_ARGUMENT);
    EXPECT_EQ(t.year, 1999) << "untouched";
  }
  QXTime t = Record(0, 0, 0, 0, 0, 0);
  // Both are accepted because dropping the fraction leaves the largest and the smallest 32-bit
  // number. Rounding the second one down would leave the range.
  EXPECT_EQ(QX_JulianTimeToTime(&t, 2147483647.5), QXERR_OK);
  EXPECT_EQ(QX_JulianTimeToTime(&t, -2147483648.5), QXERR_OK);
}

TEST_F(CalendarTest, TheDaylightFlagComesFromTheHostZone) {
  // Replaces the zone set by SetUp. Daylight time now runs from the second Sunday in March to the
  // first Sunday in November.
  setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
  QXTime t = Record(0, 0, 0, 0, 0, 0);
  int32_t july = 0, january = 0;
  ASSERT_EQ(QX_DateToJulian(&july, 2024, 7, 15), QXERR_OK);
  ASSERT_EQ(QX_DateToJulian(&january, 2024, 1, 15), QXERR_OK);
  // Adding .432 asks for noon, well away from the hour at which the zone switches. The same record
  // serves both dates, so the January call must bring the flag back to 0.
  ASSERT_EQ(QX_JulianTimeToTime(&t, july + 0.432), QXERR_OK);
  EXPECT_EQ(t.daylight, 1);
  ASSERT_EQ(QX_JulianTimeToTime(&t, january + 0.432), QXERR_OK);
  EXPECT_EQ(t.daylight, 0);
}

}  // namespace
}  // namespace qxw32
