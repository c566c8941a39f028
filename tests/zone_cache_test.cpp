// The rule string kept between uses: built anew when TZ or QX_REGISTRY changes, and when the
// registry file or the zone file behind it changes, once the files are examined again.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "config/time_zone_cache.h"
#include "config/time_zone_string.h"
#include "platform/environment_watch.h"
#include "time/daylight_time.h"
#include "library_fixture.h"
#include "test_support.h"

namespace qxw32 {
namespace {

using test_support::EnvironmentGuard;
using test_support::TempDir;

// A Pacific key as the host exports it, with the standard bias in minutes as given.
std::string Key(const char* bias) {
  return std::string("Windows Registry Editor Version 5.00\r\n\r\n"
                     "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\TimeZoneInformation]\r\n"
                     "\"ActiveTimeBias\"=dword:000001a4\r\n\"Bias\"=dword:") +
         bias +
         "\r\n\"DaylightBias\"=dword:ffffffc4\r\n"
         "\"DaylightName\"=\"Pacific Daylight Time\"\r\n"
         "\"DaylightStart\"=hex:00,00,04,00,00,00,01,00,02,00,00,00,00,00,00,00\r\n"
         "\"StandardBias\"=dword:00000000\r\n"
         "\"StandardName\"=\"Pacific Standard Time\"\r\n"
         "\"StandardStart\"=hex:00,00,0a,00,00,00,05,00,02,00,00,00,00,00,00,00\r\n";
}

class ZoneCache : public ::testing::Test {
 protected:
  void Write(const std::string& name, const std::string& text) { std::ofstream(dir_.File(name)) << text; }

  static std::string Cached(uint32_t recheck = kZoneFileRecheckMilliseconds) {
    char buffer[kTimeZoneStringSize];
    const size_t length = CachedTimeZoneString(buffer, recheck);
    EXPECT_EQ(length, std::strlen(buffer));
    return buffer;
  }

  static std::string Fresh() {
    char buffer[kTimeZoneStringSize];
    LoadTimeZoneString(buffer);
    return buffer;
  }

  TempDir dir_;
  EnvironmentGuard registry_{"QX_REGISTRY"};
  EnvironmentGuard tz_{"TZ"};
};

TEST_F(ZoneCache, FollowsTheEnvironmentAtOnce) {
  setenv("QX_REGISTRY", dir_.File("none.reg").c_str(), 1);
  for (const char* tz : {"UTC0", "EST5EDT,M3.2.0,M11.1.0", "JST-9", "UTC0"}) {
    SCOPED_TRACE(tz);
    setenv("TZ", tz, 1);
    EXPECT_EQ(Cached(), Fresh());
  }
  unsetenv("TZ");
  EXPECT_EQ(Cached(), Fresh());
  Write("pacific.reg", Key("000001e0"));
  setenv("QX_REGISTRY", dir_.File("pacific.reg").c_str(), 1);
  EXPECT_EQ(Cached(), "PST8:0:0PDT-1:0:0, M4.1.0/2:00, M10.5.0/2:00");
}

TEST_F(ZoneCache, ARewrittenRegistryFileShowsWhenExaminedAgain) {
  setenv("TZ", "UTC0", 1);
  Write("registry.reg", Key("000001e0"));
  setenv("QX_REGISTRY", dir_.File("registry.reg").c_str(), 1);
  const std::string pacific = "PST8:0:0PDT-1:0:0, M4.1.0/2:00, M10.5.0/2:00";
  EXPECT_EQ(Cached(0), pacific);
  Write("registry.reg", Key("0000012c"));  // five hours: another size of the same file
  EXPECT_EQ(Cached(), pacific) << "within the recheck time the files are trusted";
  EXPECT_EQ(Cached(0), "PST5:0:0PDT-1:0:0, M4.1.0/2:00, M10.5.0/2:00");
  std::remove(dir_.File("registry.reg").c_str());
  EXPECT_EQ(Cached(0), "UTC0:0:0") << "without the file, the host zone of TZ";
}

// A version 1 zone file of one local time type: name (three letters), utoff seconds east.
std::vector<uint8_t> OldZoneFile(const char* name, int32_t utoff) {
  std::vector<uint8_t> file;
  const auto put = [&file](std::initializer_list<uint8_t> bytes) {
    for (uint8_t byte : bytes) file.push_back(byte);
  };
  put({'T', 'Z', 'i', 'f', 0});
  for (int i = 0; i < 15; ++i) file.push_back(0);
  for (uint8_t count : {0, 0, 0, 0, 1, 4}) put({0, 0, 0, count});
  const auto u = static_cast<uint32_t>(utoff);
  put({static_cast<uint8_t>(u >> 24), static_cast<uint8_t>(u >> 16), static_cast<uint8_t>(u >> 8),
       static_cast<uint8_t>(u), 0, 0});
  for (int i = 0; i < 3; ++i) file.push_back(static_cast<uint8_t>(name[i]));
  file.push_back(0);
  return file;
}

TEST_F(ZoneCache, ARewrittenZoneFileShowsWhenExaminedAgain) {
  setenv("QX_REGISTRY", dir_.File("none.reg").c_str(), 1);
  const std::string zone = dir_.Write("zone", OldZoneFile("ABC", -7200));
  setenv("TZ", zone.c_str(), 1);
  EXPECT_EQ(Cached(0), "ABC2:0:0");
  dir_.Write("zone", OldZoneFile("XYZ", -10800));
  EXPECT_EQ(Cached(), "ABC2:0:0") << "within the recheck time the files are trusted";
  EXPECT_EQ(Cached(0), "XYZ3:0:0");
}

TEST_F(ZoneCache, ServesManyThreadsAtOnce) {
  setenv("QX_REGISTRY", dir_.File("none.reg").c_str(), 1);
  setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
  const std::string expected = Fresh();
  std::vector<std::thread> threads;
  std::vector<int> mismatches(4, 0);
  for (size_t i = 0; i < mismatches.size(); ++i) {
    threads.emplace_back([&, i] {
      for (int n = 0; n < 2000; ++n) mismatches[i] += Cached(n % 7 == 0 ? 0 : kZoneFileRecheckMilliseconds) != expected;
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

// The rules a thread keeps between calls follow every way the environment can change under it:
// an entry replaced, one appended, the entries shifted by a removal before or after TZ.
TEST_F(ZoneCache, TheRulesOfEachThreadFollowTheEnvironmentAtOnce) {
  setenv("QX_REGISTRY", dir_.File("none.reg").c_str(), 1);
  EnvironmentGuard before{"QXW32_TEST_BEFORE"};
  EnvironmentGuard after{"QXW32_TEST_AFTER"};
  unsetenv("TZ");
  setenv("QXW32_TEST_BEFORE", "1", 1);
  const auto rules_now = [] {
    ZoneRules rules{};
    CachedZoneRules(&rules);
    return std::string(rules.standard_name) + "/" + rules.daylight_name;
  };
  const auto fresh = [] {
    ZoneRules rules{};
    ParseZoneRules(Fresh().c_str(), &rules);
    return std::string(rules.standard_name) + "/" + rules.daylight_name;
  };
  struct Step {
    const char* what;
    void (*change)();
  };
  const Step steps[] = {
      {"TZ set while unset", [] { setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1); }},
      {"TZ replaced", [] { setenv("TZ", "JST-9", 1); }},
      {"a variable appended after TZ", [] { setenv("QXW32_TEST_AFTER", "1", 1); }},
      {"TZ replaced again", [] { setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1); }},
      {"a variable before TZ removed", [] { unsetenv("QXW32_TEST_BEFORE"); }},
      {"TZ replaced after the shift", [] { setenv("TZ", "NZST-12NZDT,M9.5.0,M4.1.0/3", 1); }},
      {"TZ removed", [] { unsetenv("TZ"); }},
      {"a variable removed and TZ set, as many entries as before",
       [] {
         unsetenv("QXW32_TEST_AFTER");
         setenv("TZ", "PST8PDT,M3.2.0,M11.1.0", 1);
       }},
      {"TZ removed again", [] { unsetenv("TZ"); }},
      {"TZ put back by putenv", [] { putenv(const_cast<char*>("TZ=AKST9AKDT,M3.2.0,M11.1.0")); }},
      {"the registry named anew", [] { setenv("QX_REGISTRY", "/nonexistent/other.reg", 1); }},
  };
  EXPECT_EQ(rules_now(), fresh());
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    EXPECT_EQ(rules_now(), fresh());
  }
  unsetenv("TZ");
}

// The same in a process whose environment is still the list it started with, which the rules
// of a thread watch through the entries of TZ and QX_REGISTRY alone: each change made in place
// (an entry replaced, one removed before or after TZ, TZ removed) shows at once, and so does the
// setenv that moves the list away to add TZ again. The steps run in a process started anew with
// the variables in its environment.
TEST_F(ZoneCache, TheRulesFollowEachChangeOfTheEnvironmentTheProcessStartedWith) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EnvironmentGuard before{"QXW32_TEST_BEFORE"};
  EnvironmentGuard after{"QXW32_TEST_AFTER"};
  // In the process started anew the variables are there already, and nothing here adds one.
  setenv("QX_REGISTRY", dir_.File("none.reg").c_str(), 1);
  if (std::getenv("QXW32_TEST_BEFORE") == nullptr || std::getenv("QXW32_TEST_AFTER") == nullptr ||
      std::getenv("TZ") == nullptr) {
    unsetenv("TZ");
    setenv("QXW32_TEST_BEFORE", "1", 1);
    setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
    setenv("QXW32_TEST_AFTER", "1", 1);
  }
  const auto follows = [] {
    ZoneRules kept{}, fresh{};
    CachedZoneRules(&kept);
    char buffer[kTimeZoneStringSize];
    LoadTimeZoneString(buffer);
    ParseZoneRules(buffer, &fresh);
    return std::string(kept.standard_name) + "/" + kept.daylight_name ==
           std::string(fresh.standard_name) + "/" + fresh.daylight_name;
  };
  struct Step {
    const char* what;
    void (*change)();
    bool in_place;
  };
  static const Step steps[] = {
      {"TZ replaced", [] { setenv("TZ", "JST-9", 1); }, true},
      {"a variable after TZ removed", [] { unsetenv("QXW32_TEST_AFTER"); }, true},
      {"TZ replaced again", [] { setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1); }, true},
      {"a variable before TZ removed", [] { unsetenv("QXW32_TEST_BEFORE"); }, true},
      {"TZ replaced after the shift", [] { setenv("TZ", "NZST-12NZDT,M9.5.0,M4.1.0/3", 1); }, true},
      {"TZ replaced by putenv", [] { putenv(const_cast<char*>("TZ=AKST9AKDT,M3.2.0,M11.1.0")); }, true},
      {"the registry named anew", [] { setenv("QX_REGISTRY", "/nonexistent/other.reg", 1); }, true},
      {"TZ removed", [] { unsetenv("TZ"); }, true},
      {"TZ set while unset", [] { setenv("TZ", "PST8PDT,M3.2.0,M11.1.0", 1); }, false},
  };
  EXPECT_EXIT(
      {
        if (!host::InInitialBlock(environ)) {
          std::fprintf(stderr, "the environment is not the one the process started with\n");
          std::_Exit(1);
        }
        if (!follows()) std::_Exit(2);
        for (const Step& step : steps) {
          step.change();
          if (step.in_place != host::InInitialBlock(environ) || !follows()) {
            std::fprintf(stderr, "after \"%s\"\n", step.what);
            std::_Exit(3);
          }
        }
        std::_Exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

// The daylight flag of a record, as the scanner and the calendar complete it, is the rule
// string's decision in every year: those whose spans a thread keeps and those around them. A
// setting too long to keep comes between two that are kept, so that spans kept for one are
// never taken for another.
TEST_F(ZoneCache, TheDaylightFlagAgreesWithTheRulesInEveryYear) {
  setenv("QX_REGISTRY", dir_.File("none.reg").c_str(), 1);
  const std::string too_long_to_keep = "NZST-12NZDT,M9.5.0,M4.1.0/3" + std::string(600, ' ');
  for (const std::string& tz : {std::string("EST5EDT,M3.2.0,M11.1.0"), too_long_to_keep,
                                std::string("EST5EDT,M3.2.0,M11.1.0"), std::string("NZST-12NZDT,M9.5.0,M4.1.0/3"),
                                std::string("ABC5DEF,J60/1:30:15,J300")}) {
    setenv("TZ", tz.c_str(), 1);
    const std::string rule_string = Fresh();
    for (int32_t year : {-5000, 1, 1899, 1900, 1901, 2024, 2100, 2155, 2156, 2400, 100000}) {
      for (int32_t year_day : {0, 59, 72, 150, 300, 320, 364}) {
        for (int32_t hour : {0, 1, 2, 3}) {
          const QXTime t{0, 30, hour, 1, 0, year, 0, year_day, -1, 0};
          ZoneResult z{};
          z.time = &t;
          ASSERT_EQ(IsDaylightTime(rule_string.c_str(), &z), 0);
          ASSERT_EQ(HostDaylightFlag(t), z.in_daylight) << tz << " " << year << " day " << year_day << " " << hour;
        }
      }
    }
  }
}

}  // namespace
}  // namespace qxw32
