// Time formatting and scanning against the C library in the same run: QXN_FmtStrTime with
// "%A %d %B %Y %H:%M:%S" under the shipped de_DE.WIN1252 against strftime_l with the same format
// under glibc's compile of the same source and charmap (de_DE with CP1252, built into a
// temporary directory with the C library's localedef), and QXN_ScanStrTime of
// "%Y-%m-%d %H:%M:%S" against strptime on the same texts. The scan completes the daylight flag
// of a whole date from the host's zone settings, as the library must; the *_TimeOnly scans read
// no date and show the scanner without it. Runs need the shipped locales (a build with the
// tools).
//
// The settings the benchmark changes (TZ, QX_REGISTRY, LOCPATH) are in the environment the
// process starts with, as a server started with its zone has them: the program starts itself
// again with them when they are missing, so that its setenv calls replace entries in place.
// QXW32_BENCH_SETENV=1 leaves them out, and the first setenv moves the environment to memory of
// the C library's own, which the library's zone settings must then walk on every record.
#include <benchmark/benchmark.h>

#include <locale.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "allocation_count.h"
#include "bench_support.h"
#include "qxw32.h"

namespace {

// glibc hands a program's constructors its arguments.
__attribute__((constructor)) void StartWithSettingsInTheEnvironment(int, char** argv, char**) {
  if (std::getenv("QXW32_BENCH_SETENV") != nullptr) return;
  bool missing = false;
  for (const char* name : {"TZ", "QX_REGISTRY", "LOCPATH"}) {
    if (std::getenv(name) == nullptr) {
      setenv(name, "", 1);
      missing = true;
    }
  }
  if (missing) execv("/proc/self/exe", argv);
}

constexpr char kFormat[] = "%A %d %B %Y %H:%M:%S";
constexpr char kScanFormat[] = "%Y-%m-%d %H:%M:%S";

// The host's zone, with no registry file to take precedence.
void UseZone() {
  static const bool set = [] {
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    return true;
  }();
  benchmark::DoNotOptimize(set);
}

HLOCALE ShippedGerman() {
  static HLOCALE h = [] {
#ifdef QXW32_BUILT_DATA_REGISTRY
    setenv("QX_REGISTRY", QXW32_BUILT_DATA_REGISTRY, 1);
#endif
    UseZone();
    _QX_InitClient(1, 1, 1);
    HLOCALE opened = nullptr;
    if (QX_OpenLocale(&opened, QXC_TIME, "de_DE.WIN1252") != QXERR_OK) {
      std::fprintf(stderr, "the shipped de_DE.WIN1252 cannot be opened: build with the tools\n");
      std::exit(1);
    }
    // The zone settings as the benchmark's texts are read under: the built registry file has
    // no zone key, and the host's zone applies.
    return opened;
  }();
  return h;
}

locale_t GlibcGerman() {
  static locale_t g = [] {
    const std::string dir = std::filesystem::temp_directory_path() / "qxw32-time-bench";
    std::filesystem::create_directories(dir);
    const std::string command = "localedef -i de_DE -f CP1252 " + dir + "/de_DE.CP1252 >/dev/null 2>&1";
    const int status = std::system(command.c_str());
    (void)status;
    setenv("LOCPATH", dir.c_str(), 1);
    locale_t made = newlocale(LC_ALL_MASK, "de_DE.CP1252", static_cast<locale_t>(0));
    unsetenv("LOCPATH");
    if (made == static_cast<locale_t>(0)) {
      std::fprintf(stderr, "glibc's de_DE with CP1252 cannot be compiled (localedef)\n");
      std::exit(1);
    }
    return made;
  }();
  return g;
}

// 1024 random times between 1900 and 2100, as records and as tm.
struct Times {
  std::vector<QXTime> records;
  std::vector<tm> tms;
  std::vector<std::string> texts;  // as kScanFormat writes them
  std::vector<std::string> clock_texts;  // "%H:%M:%S"
};

const Times& RandomTimes() {
  static const Times times = [] {
    Times out;
    std::mt19937 random(15);
    int32_t first = 0, last = 0;
    QX_DateToJulian(&first, 1900, 1, 1);
    QX_DateToJulian(&last, 2100, 12, 31);
    std::uniform_int_distribution<int32_t> day(first, last);
    std::uniform_int_distribution<int32_t> second_of_day(0, 86399);
    for (int i = 0; i < 1024; ++i) {
      QXTime t{};
      const double julian_time = day(random) + second_of_day(random) * 0.00001;
      QX_JulianTimeToTime(&t, julian_time);
      t.millisecond = 0;
      out.records.push_back(t);
      tm g{};
      g.tm_sec = t.second;
      g.tm_min = t.minute;
      g.tm_hour = t.hour;
      g.tm_mday = t.day;
      g.tm_mon = t.month;
      g.tm_year = t.year - 1900;
      g.tm_wday = t.weekday;
      g.tm_yday = t.yearDay;
      out.tms.push_back(g);
      char text[64];
      std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month + 1, t.day, t.hour, t.minute,
                    t.second);
      out.texts.push_back(text);
      std::snprintf(text, sizeof text, "%02d:%02d:%02d", t.hour, t.minute, t.second);
      out.clock_texts.push_back(text);
    }
    return out;
  }();
  return times;
}

// Runs body(i) for the items in turn and records the counters.
template <class Body>
void Run(benchmark::State& state, size_t n, Body body) {
  bench_support::AllocationCount allocations;
  size_t i = 0;
  for (auto _ : state) {
    body(i);
    if (++i == n) i = 0;
  }
  allocations.Finish(state);
  state.SetItemsProcessed(state.iterations());
}

void BM_QXN_FmtStrTime(benchmark::State& state) {
  HLOCALE h = ShippedGerman();
  const Times& times = RandomTimes();
  char out[128];
  Run(state, times.records.size(), [&](size_t i) {
    benchmark::DoNotOptimize(QXN_FmtStrTime(h, out, kFormat, &times.records[i], sizeof out));
    benchmark::ClobberMemory();
  });
}
BENCHMARK(BM_QXN_FmtStrTime);

void BM_strftime_l(benchmark::State& state) {
  locale_t g = GlibcGerman();
  const Times& times = RandomTimes();
  char out[128];
  Run(state, times.tms.size(), [&](size_t i) {
    benchmark::DoNotOptimize(strftime_l(out, sizeof out, kFormat, &times.tms[i], g));
    benchmark::ClobberMemory();
  });
}
BENCHMARK(BM_strftime_l);

void BM_QXW_FmtStrTime(benchmark::State& state) {
  HLOCALE h = ShippedGerman();
  HLOCALE w = nullptr;
  if (QX_OpenLocale(&w, QXC_TIME, "de_DE.Unicode") != QXERR_OK) {
    state.SkipWithError("the shipped de_DE.Unicode cannot be opened");
    return;
  }
  (void)h;
  const Times& times = RandomTimes();
  char16_t out[128];
  Run(state, times.records.size(), [&](size_t i) {
    benchmark::DoNotOptimize(QXW_FmtStrTime(w, out, u"%A %d %B %Y %H:%M:%S", &times.records[i], 128));
    benchmark::ClobberMemory();
  });
  QX_CloseLocale(&w);
}
BENCHMARK(BM_QXW_FmtStrTime);

void BM_QXN_ScanStrTime(benchmark::State& state) {
  HLOCALE h = ShippedGerman();
  const Times& times = RandomTimes();
  QXTime t;
  Run(state, times.texts.size(), [&](size_t i) {
    benchmark::DoNotOptimize(QXN_ScanStrTime(h, times.texts[i].c_str(), kScanFormat, &t));
    benchmark::DoNotOptimize(t);
  });
}
BENCHMARK(BM_QXN_ScanStrTime);

void BM_strptime(benchmark::State& state) {
  ShippedGerman();
  const Times& times = RandomTimes();
  tm g{};
  Run(state, times.texts.size(), [&](size_t i) {
    benchmark::DoNotOptimize(strptime(times.texts[i].c_str(), kScanFormat, &g));
    benchmark::DoNotOptimize(g);
  });
}
BENCHMARK(BM_strptime);

void BM_QXN_ScanStrTime_TimeOnly(benchmark::State& state) {
  HLOCALE h = ShippedGerman();
  const Times& times = RandomTimes();
  QXTime t;
  Run(state, times.clock_texts.size(), [&](size_t i) {
    benchmark::DoNotOptimize(QXN_ScanStrTime(h, times.clock_texts[i].c_str(), "%H:%M:%S", &t));
    benchmark::DoNotOptimize(t);
  });
}
BENCHMARK(BM_QXN_ScanStrTime_TimeOnly);

void BM_strptime_TimeOnly(benchmark::State& state) {
  ShippedGerman();
  const Times& times = RandomTimes();
  tm g{};
  Run(state, times.clock_texts.size(), [&](size_t i) {
    benchmark::DoNotOptimize(strptime(times.clock_texts[i].c_str(), "%H:%M:%S", &g));
    benchmark::DoNotOptimize(g);
  });
}
BENCHMARK(BM_strptime_TimeOnly);

}  // namespace
