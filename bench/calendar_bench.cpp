// The calendar functions against glibc: a julian time made into a local time record, which reads
// the host's zone settings anew on every call as the library's time records must, beside
// localtime_r, which keeps the zone tzset read; and the daylight decision on its own.
#include <benchmark/benchmark.h>
#include <time.h>

#include <cstdlib>

#include "config/time_zone_string.h"
#include "qxw32.h"
#include "time/daylight_time.h"

namespace {

// The host's zone, with no registry file to take precedence.
void UseZone() {
  static const bool set = [] {
    setenv("QX_REGISTRY", "/nonexistent/registry.reg", 1);
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    return true;
  }();
  benchmark::DoNotOptimize(set);
}

void BM_QX_JulianTimeToTime(benchmark::State& state) {
  UseZone();
  QXTime t{};
  double julian_time = 2460507.432;  // 15 July 2024, noon
  for (auto _ : state) {
    QX_JulianTimeToTime(&t, julian_time);
    benchmark::DoNotOptimize(t);
  }
}
BENCHMARK(BM_QX_JulianTimeToTime);

void BM_glibc_localtime_r(benchmark::State& state) {
  UseZone();
  tm local{};
  time_t at = 1721037600;  // 15 July 2024, 10:00 UTC
  for (auto _ : state) {
    localtime_r(&at, &local);
    benchmark::DoNotOptimize(local);
  }
}
BENCHMARK(BM_glibc_localtime_r);

void BM_LoadTimeZoneString(benchmark::State& state) {
  UseZone();
  char rule_string[qxw32::kTimeZoneStringSize];
  for (auto _ : state) {
    benchmark::DoNotOptimize(qxw32::LoadTimeZoneString(rule_string));
  }
}
BENCHMARK(BM_LoadTimeZoneString);

void BM_IsDaylightTime(benchmark::State& state) {
  QXTime t{};
  t.year = 2024;
  t.month = 6;
  t.day = 15;
  t.hour = 12;
  t.yearDay = 196;
  qxw32::ZoneResult z{};
  z.time = &t;
  for (auto _ : state) {
    benchmark::DoNotOptimize(qxw32::IsDaylightTime("CET-1:0:0CES-1:0:0, M3.5.0/2:00, M10.5.0/3:00", &z));
  }
}
BENCHMARK(BM_IsDaylightTime);

void BM_QX_DateToJulian(benchmark::State& state) {
  int32_t julian = 0;
  unsigned short day = 1;
  for (auto _ : state) {
    QX_DateToJulian(&julian, 2024, 7, day);
    day = static_cast<unsigned short>(day % 28 + 1);
    benchmark::DoNotOptimize(julian);
  }
}
BENCHMARK(BM_QX_DateToJulian);

}  // namespace
