// The daylight decision against glibc's localtime_r, for every hour of 2020 to 2030 in zones of
// both hemispheres, with and without daylight time, TZ naming each zone.
#include <gtest/gtest.h>
#include <time.h>

#include <string>
#include <vector>

#include "config/time_zone_string.h"
#include "library_fixture.h"
#include "test_support.h"
#include "time/daylight_time.h"

namespace qxw32 {
namespace {

using test_support::EnvironmentGuard;

QXTime RecordOf(const tm& local) {
  QXTime t{};
  t.second = local.tm_sec;
  t.minute = local.tm_min;
  t.hour = local.tm_hour;
  t.day = local.tm_mday;
  t.month = local.tm_mon;
  t.year = local.tm_year + 1900;
  t.weekday = local.tm_wday;
  t.yearDay = local.tm_yday;
  t.daylight = -1;
  return t;
}

bool SameWallClock(const tm& a, const tm& b) {
  return a.tm_year == b.tm_year && a.tm_yday == b.tm_yday && a.tm_hour == b.tm_hour && a.tm_min == b.tm_min;
}

class DaylightAgainstGlibc : public ::testing::Test {
 protected:
  // Destroyed after the guards below: the C library reads TZ again once it is back.
  struct ZoneReset {
    ~ZoneReset() { tzset(); }
  } reset_;
  EnvironmentGuard tz_{"TZ"};
  EnvironmentGuard registry_{"QX_REGISTRY"};
};

TEST_F(DaylightAgainstGlibc, EveryHourOf2020To2030) {
  struct Row {
    const char* zone;
    const char* rule_string;
    int ambiguous_hours;  // the hour repeated when daylight time ends, once a year
  };
  const Row rows[] = {
      {"America/New_York", "EST5:0:0EDT-1:0:0, M3.2.0/2:00, M11.1.0/2:00", 11},
      {"Europe/Berlin", "CET-1:0:0CES-1:0:0, M3.5.0/2:00, M10.5.0/3:00", 11},
      {"Europe/London", "GMT0:0:0BST-1:0:0, M3.5.0/1:00, M10.5.0/2:00", 11},
      {"Australia/Sydney", "AES-10:0:0AED-1:0:0, M10.1.0/2:00, M4.1.0/3:00", 11},
      {"Pacific/Auckland", "NZS-12:0:0NZD-1:0:0, M9.5.0/2:00, M4.1.0/3:00", 11},
      {"Asia/Tokyo", "JST-9:0:0", 0},
      {"America/Sao_Paulo", "-033:0:0", 0},
  };
  test_support::TempDir dir;
  setenv("QX_REGISTRY", dir.File("no-registry.reg").c_str(), 1);
  // 2020-01-01T00:00Z and 2031-01-01T00:00Z.
  constexpr time_t kFirst = 1577836800;
  constexpr time_t kEnd = 1924992000;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.zone);
    setenv("TZ", row.zone, 1);
    tzset();
    char rule_string[kTimeZoneStringSize];
    LoadTimeZoneString(rule_string);
    EXPECT_STREQ(rule_string, row.rule_string);
    int hours = 0, agreeing = 0, ambiguous = 0;
    for (time_t at = kFirst; at < kEnd; at += 3600) {
      tm local{};
      ASSERT_NE(localtime_r(&at, &local), nullptr);
      const QXTime t = RecordOf(local);
      ZoneResult z{};
      z.time = &t;
      ASSERT_EQ(IsDaylightTime(rule_string, &z), 0);
      ++hours;
      if (z.in_daylight == (local.tm_isdst > 0 ? 1 : 0)) {
        ++agreeing;
        continue;
      }
      // A local time that also stands an hour earlier or later has no one answer.
      tm before{}, after{};
      const time_t earlier = at - 3600, later = at + 3600;
      localtime_r(&earlier, &before);
      localtime_r(&later, &after);
      if (SameWallClock(local, before) || SameWallClock(local, after)) {
        ++ambiguous;
      } else {
        ADD_FAILURE() << "disagrees at " << at << ": " << local.tm_year + 1900 << "-" << local.tm_mon + 1 << "-"
                      << local.tm_mday << " " << local.tm_hour << ":00, glibc isdst " << local.tm_isdst;
      }
    }
    EXPECT_EQ(hours, 96432);
    EXPECT_EQ(ambiguous, row.ambiguous_hours);
    EXPECT_EQ(agreeing + ambiguous, hours);
  }
}

}  // namespace
}  // namespace qxw32
