// Time formatting of the shipped locales against strftime_l under glibc's compile of the same
// sources, directive by directive on random times between 1900 and 2100, and the round trip of
// the formatter's output through the scanner in every shipped locale. The test command runs a
// sample of locales and times; DISABLED_EveryLocale100000Times runs the whole measurement
// (--gtest_also_run_disabled_tests) and prints its figures.
#include <gtest/gtest.h>
#include <langinfo.h>
#include <locale.h>
#include <sys/wait.h>
#include <time.h>

#include <cstdio>
#include <cstring>
#include <future>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "ctype/utf8.h"
#include "library_fixture.h"
#include "locale/locale.h"
#include "qxw32.h"
#include "shipped_locales.h"
#include "test_support.h"
#include "time/calendar.h"
#include "tools/localedef/manifest.h"
#include "tools/localedef/time_format.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace qxw32 {
namespace {

#ifdef QXW32_BUILT_DATA_REGISTRY

using test_support::EnvironmentGuard;
using test_support::TempDir;

// The directives whose meaning glibc shares.
constexpr const char* kDirectives[] = {"%a", "%A", "%b", "%B", "%d", "%e", "%H", "%I", "%j", "%m", "%M",
                                       "%p", "%S", "%y", "%Y", "%U", "%W", "%w", "%u", "%%", "%c", "%x", "%X"};

// Draws a day number evenly from the whole range, both ends included, and derives year, month,
// day, weekday and yearDay from it, so the fields agree with each other. The fixed seed gives
// every locale and every run of one build the same times. Milliseconds stay 0.
std::vector<QXTime> RandomTimes(size_t n, uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int64_t> day(DayNumber(1900, 1, 1), DayNumber(2100, 12, 31));
  std::uniform_int_distribution<int32_t> second(0, 86399);
  std::vector<QXTime> times;
  for (size_t i = 0; i < n; ++i) {
    const int64_t julian = day(random);
    const CalendarDate date = DateOfDayNumber(julian);
    // One draw covers the whole day and is split up: 45296 gives hour 12, minute 34 and second 56.
    const int32_t s = second(random);
    QXTime t{};
    t.year = static_cast<int32_t>(date.year);
    t.month = static_cast<int32_t>(date.month - 1);
    t.day = static_cast<int32_t>(date.day);
    t.hour = s / 3600;
    t.minute = s / 60 % 60;
    t.second = s % 60;
    t.weekday = WeekdayOfDayNumber(julian);
    t.yearDay = static_cast<int32_t>(julian - DayNumber(date.year, 1, 1));
    t.daylight = 0;
    times.push_back(t);
  }
  return times;
}

// Needs an open handle, as the result of ToLocale is dereferenced without a test. Measure skips a
// locale whose handle is null before it gets here.
Variant VariantOf(HLOCALE h) { return ToLocale(h)->variant(); }

// Our text in glibc's encoding: the locale's bytes, or UTF-8 of Wide text.
std::string Ours(HLOCALE h, const std::u32string& format, const QXTime& t) {
  // Each code point of the format becomes one unit unchanged, so this serves formats of plain
  // characters such as directives and ASCII separators. The limit is 512 units here and sizeof out
  // below, where a unit is a byte.
  if (VariantOf(h) == Variant::kWide) {
    std::u16string f(format.begin(), format.end());
    char16_t out[512];
    QXW_FmtStrTime(h, out, f.c_str(), &t, 512);
    return utf8::FromUtf16(out);
  }
  std::string f(format.begin(), format.end());
  char out[512];
  if (VariantOf(h) == Variant::kMulti) {
    QXM_FmtStrTime(h, out, f.c_str(), &t, sizeof out);
  } else {
    QXN_FmtStrTime(h, out, f.c_str(), &t, sizeof out);
  }
  return out;
}

// strftime_l takes weekday and day of year as given and does not work them out, so both are
// copied. The month counts from 0 on both sides, but tm_year counts from 1900: 1994 becomes 94.
// tm_zone is set to match the UTC zone that the fixture gives our side for formats that print a
// zone.
std::string Theirs(locale_t g, const char* directive, const QXTime& t) {
  tm g_time{};
  g_time.tm_sec = t.second;
  g_time.tm_min = t.minute;
  g_time.tm_hour = t.hour;
  g_time.tm_mday = t.day;
  g_time.tm_mon = t.month;
  g_time.tm_year = t.year - 1900;
  g_time.tm_wday = t.weekday;
  g_time.tm_yday = t.yearDay;
  g_time.tm_zone = "UTC";
  char out[512];
  const size_t n = strftime_l(out, sizeof out, directive, &g_time, g);
  // A return of 0 can mean empty text, and it also leaves the buffer's contents unspecified when
  // the text did not fit, so the string is built from the count and not from the terminator.
  return std::string(out, n);
}

// The weekday of 1 January of the record's year, as the week-number formulas take it.
int FirstWeekday(const QXTime& t) { return static_cast<int>(((t.weekday - t.yearDay % 7) % 7 + 7) % 7); }

// Why ours and glibc's text differ, or "" when nothing explains it.
struct FormatNotes {
  bool translated_with_warnings = false;  // the compiler wrote the format differently
  bool eras_left_out = false;  // it holds E directives, and the compiler left the locale's eras out
};

// Compare calls this only for texts that differ. An empty result makes the difference a test
// failure, so each reason has to be as narrow as the known difference: on 1 January 2023, a
// Sunday, %U is 00 in ours and 01 in glibc's.
std::string Explained(const std::string& directive, const std::string& ours, const std::string& theirs,
                      const QXTime& t, const FormatNotes& notes) {
  const bool week = directive == "%U" || directive == "%W";
  // The checks of directive and length come first because std::stoi throws on text that does not
  // begin with a number; other directives may yield names.
  const bool one_less = week && ours.size() == 2 && theirs.size() == 2 && std::stoi(ours) + 1 == std::stoi(theirs);
  // FirstWeekday counts back from the record: 5 January 1994 has weekday 3 and yearDay 4, so 3 - 4
  // = -1 wraps to 6, a Saturday, and the exception does not apply to that year.
  if (directive == "%U" && one_less && FirstWeekday(t) == 0) return "U counts from 0 in years that begin on Sunday";
  if (directive == "%W" && one_less && FirstWeekday(t) <= 1) {
    return "W counts from 0 in years that begin on Sunday or Monday";
  }
  const bool nested = directive == "%c" || directive == "%x" || directive == "%X";
  if (nested && notes.translated_with_warnings) return "the compiler's translation of the format";
  // th_TH's Buddhist era begins in 543 BC, before any year the era table holds.
  if (nested && notes.eras_left_out) return "the era the compiler leaves out";
  return "";
}

// Collects the results of all measured locales under the same keys, so counts add up over locales.
// Measure fills the round trips and Compare the rest. The example sets are capped, but a set with
// even one entry makes Check fail.
struct Figures {
  std::map<std::string, std::pair<uint64_t, uint64_t>> agreeing;   // directive: identical, compared
  std::map<std::string, uint64_t> explained;                       // class: outputs
  std::map<std::string, std::set<std::string>> unexplained;        // directive: examples
  std::map<std::string, std::pair<uint64_t, uint64_t>> round_trips;  // format: whole, tried
  std::set<std::string> failed_round_trips;                          // examples
};

// The locale's item text as code points: Wide units, or the bytes of the others one by one.
std::u32string ItemPoints(HLOCALE h, uint16_t item) {
  union {
    char narrow[256];
    char16_t wide[256];
  } out;
  // Clearing first makes the text end within the array and come out empty if the call writes
  // nothing; its result is not looked at. The union lets one buffer take bytes or 16-bit units,
  // and the variant decides which member is read.
  std::memset(&out, 0, sizeof out);
  QX_GetLocaleItem(h, &out, item);
  std::u32string text;
  if (VariantOf(h) == Variant::kWide) {
    for (const char16_t* p = out.wide; *p != 0; ++p) text += *p;
  } else {
    for (const char* p = out.narrow; *p != 0; ++p) text += static_cast<unsigned char>(*p);
  }
  return text;
}

// One bit for each field, joined into a mask: "%Y-%m-%d %H:%M:%S" gives 1 + 2 + 4 + 8 + 16 + 32 =
// 63. The last four are halves of a field, and ReadBack turns them into a year or an hour when
// both halves are present.
enum Carried : unsigned {
  kYear = 1, kMonth = 2, kDay = 4, kHour = 8, kMinute = 16, kSecond = 32, kWeekday = 64, kYearDay = 128,
  kCentury = 256, kShortYear = 512, kTwelveHour = 1024, kAmPm = 2048,
};

// Whether the names of items first..last tell every value apart: none empty, no two alike. A
// code page that lacks a language's letters leaves its names empty.
bool NamesDistinct(HLOCALE h, uint16_t first, uint16_t last) {
  // Both ends of the range count. insert reports false in second for a name already there, so the
  // first repeat ends the search.
  std::set<std::u32string> names;
  for (uint16_t item = first; item <= last; ++item) {
    const std::u32string name = ItemPoints(h, item);
    if (name.empty() || !names.insert(name).second) return false;
  }
  return true;
}

// The fields a format writes so that they read back, its nested formats included.
unsigned CarriedFields(HLOCALE h, const std::u32string& format, int depth = 0) {
  unsigned carried = 0;
  // Formats can name each other or themselves. The outer format has depth 0 and three nested
  // levels are followed; anything deeper adds no field, which makes the round trip demand less and
  // cannot cause a false failure.
  if (depth > 3) return 0;
  for (const localedef::LibraryDirective& d : localedef::LibraryDirectives(format)) {
    auto nested = [&](uint16_t item) { carried |= CarriedFields(h, ItemPoints(h, item), depth + 1); };
    // The numbers are the library's items for the formats that the letters expand to, with 47 the
    // era date format. Years written with E add nothing, so they are not required to read back.
    // Names count only if they are distinct, since a scanner cannot tell two months with the same
    // name apart.
    switch (d.letter) {
      case 'c': d.era ? (nested(47), nested(45)) : nested(43); break;
      case 'x': nested(d.era ? 47 : 44); break;
      case 'X': nested(45); break;
      case 'r': nested(46); break;
      case 's': nested(115); break;
      case 'D': carried |= kMonth | kDay | kShortYear; break;
      case 'T': carried |= kHour | kMinute | kSecond; break;
      case 'Y': if (!d.era) carried |= kYear; break;
      case 'C': if (!d.era) carried |= kCentury; break;
      case 'y': if (!d.era) carried |= kShortYear; break;
      case 'm': carried |= kMonth; break;
      case 'b': case 'h': if (NamesDistinct(h, 15, 26)) carried |= kMonth; break;
      case 'B': if (NamesDistinct(h, 28, 39)) carried |= kMonth; break;
      case 'd': case 'e': carried |= kDay; break;
      case 'H': carried |= kHour; break;
      case 'I': carried |= kTwelveHour; break;
      case 'p': carried |= kAmPm; break;
      case 'M': carried |= kMinute; break;
      case 'S': carried |= kSecond; break;
      case 'a': if (NamesDistinct(h, 1, 7)) carried |= kWeekday; break;
      case 'A': if (NamesDistinct(h, 8, 14)) carried |= kWeekday; break;
      case 'u': case 'w': carried |= kWeekday; break;
      case 'j': carried |= kYearDay; break;
      default: break;
    }
  }
  return carried;
}

// Compares only fields the format carries, so a date with a two-digit year is checked for month
// and day but not for the year. Milliseconds and the daylight flag are not compared.
bool ReadBack(unsigned carried, bool am_pm_distinct, const QXTime& t, const QXTime& back) {
  // This has to come before the weekday rule, which tests kYear: century 19 and short year 94
  // together settle 1994. A twelve-hour value needs AM or PM, and the two names must differ, or 01
  // could be hour 1 or 13.
  if ((carried & kCentury) && (carried & kShortYear)) carried |= kYear;
  if ((carried & kTwelveHour) && (carried & kAmPm) && am_pm_distinct) carried |= kHour;
  // A complete date determines weekday and day of year, so the scanner is expected to fill in both
  // even when the format does not write them.
  if ((carried & kYear) && (carried & kMonth) && (carried & kDay)) carried |= kWeekday | kYearDay;
  return (!(carried & kYear) || back.year == t.year) && (!(carried & kMonth) || back.month == t.month) &&
         (!(carried & kDay) || back.day == t.day) && (!(carried & kHour) || back.hour == t.hour) &&
         (!(carried & kMinute) || back.minute == t.minute) && (!(carried & kSecond) || back.second == t.second) &&
         (!(carried & kWeekday) || back.weekday == t.weekday) && (!(carried & kYearDay) || back.yearDay == t.yearDay);
}

// Converts each char by value, which is right for ASCII only: a byte above 0x7F may be negative as
// a char and would widen to a wrong unit.
template <class Unit>
std::basic_string<Unit> UnitsOf(const std::string& ascii) {
  return std::basic_string<Unit>(ascii.begin(), ascii.end());
}

// Formats t in the locale's units and scans it back.
QXTime RoundTrip(HLOCALE h, const std::string& format, const QXTime& t) {
  QXTime back;
  if (VariantOf(h) == Variant::kWide) {
    const std::u16string f = UnitsOf<char16_t>(format);
    char16_t out[512];
    QXW_FmtStrTime(h, out, f.c_str(), &t, 512);
    // The scanner's return value is not used; ReadBack judges the round trip by the fields alone.
    QXW_ScanStrTime(h, out, f.c_str(), &back);
  } else if (VariantOf(h) == Variant::kMulti) {
    char out[512];
    QXM_FmtStrTime(h, out, format.c_str(), &t, sizeof out);
    QXM_ScanStrTime(h, out, format.c_str(), &back);
  } else {
    char out[512];
    QXN_FmtStrTime(h, out, format.c_str(), &t, sizeof out);
    QXN_ScanStrTime(h, out, format.c_str(), &back);
  }
  return back;
}

// The index into the manifest's list names both the directory that localedef writes and the locale
// that newlocale opens, so both uses have to pass the same index.
std::string GlibcName(size_t index) { return "peer" + std::to_string(index); }

// Each test calls Measure, which runs the round trips itself and hands the comparison with glibc
// to Compare, and then passes the figures to Check. Only the full run prints Report.
class ShippedTimeFormatting : public test_support::ShippedLocales {
 protected:
  void SetUp() override {
    ShippedLocales::SetUp();
    // With the zone at UTC our zone name agrees with the one Theirs puts into its record, wherever
    // the tests run.
    setenv("TZ", "UTC0", 1);
  }

  // Compiles the locales' sources with glibc, eight at a time, and measures every locale whose
  // base name is in only (all when only is empty).
  Figures Measure(size_t n_times, const std::set<std::string>& only) {
    localedef::Diagnostics diagnostics;
    std::vector<localedef::LocaleBuild> builds;
    EXPECT_TRUE(localedef::ReadManifest(QXW32_SOURCE_DATA_DIR "/locales.manifest", diagnostics, &builds));
    // Holds indices and not copies, because the index also keys compiled and names the compiled
    // locale.
    std::vector<size_t> chosen;
    for (size_t i = 0; i < builds.size(); ++i) {
      if (only.empty() || only.count(builds[i].base_name) != 0) chosen.push_back(i);
    }
    TempDir dir;
    std::map<size_t, bool> compiled;
    for (size_t first = 0; first < chosen.size(); first += 8) {
      std::vector<std::pair<size_t, std::future<bool>>> batch;
      // A batch spans eight positions of the chosen list, so it starts fewer than eight
      // compilations when Multibyte locales are among them.
      for (size_t k = first; k < chosen.size() && k < first + 8; ++k) {
        const size_t i = chosen[k];
        if (builds[i].variant == Variant::kMulti) continue;  // strftime has no double-byte peer here
        // The task borrows dir and the build by reference and takes the index by value, as the
        // index ends with this turn of the loop. Both borrowed objects outlive it, since every
        // future is waited for before the next batch, and builds must not grow meanwhile.
        batch.emplace_back(i, std::async(std::launch::async, [&dir, &b = builds[i], i] {
                             std::string command = "localedef -i " + b.source + " -f " + b.charmap + " " +
                                                   dir.File(GlibcName(i)) + " >/dev/null 2>&1";
                             int status = std::system(command.c_str());
                             // localedef exits with 1 when it gave warnings but still wrote its
                             // output, so that counts as compiled. A higher status means there is
                             // no locale to compare with.
                             return status == 0 || (WIFEXITED(status) && WEXITSTATUS(status) == 1);
                           }));
      }
      // Waiting here limits the number of processes running at once, and only this thread writes
      // to the map.
      for (auto& [i, f] : batch) compiled[i] = f.get();
    }
    EnvironmentGuard locpath("LOCPATH");
    // glibc looks for compiled locales here, so it has to be set before newlocale is called, and
    // dir has to last until the measurement ends.
    setenv("LOCPATH", dir.File("").c_str(), 1);

    Figures figures;
    const std::vector<QXTime> times = RandomTimes(n_times, 15);
    const std::string round_trip_formats[] = {"%Y-%m-%d %H:%M:%S", "%x", "%X", "%c", "%A %d %B %Y"};
    for (size_t i : chosen) {
      const localedef::LocaleBuild& b = builds[i];
      SCOPED_TRACE(b.base_name);
      HLOCALE h = nullptr;
      EXPECT_EQ(QX_OpenLocale(&h, QXC_TIME, b.base_name.c_str()), QXERR_OK);
      if (h == nullptr) continue;
      // The round trip, in every variant.
      const bool am_pm_distinct = ItemPoints(h, 41) != ItemPoints(h, 42) && !ItemPoints(h, 41).empty() &&
                                  !ItemPoints(h, 42).empty();
      std::map<std::string, int> failures_shown;
      for (const std::string& format : round_trip_formats) {
        // Worked out once for each format, as it depends on the locale's names and formats and not
        // on the time.
        const unsigned carried = CarriedFields(h, std::u32string(format.begin(), format.end()));
        auto& [whole, tried] = figures.round_trips[format];
        for (const QXTime& t : times) {
          // The reference is to the entry shared by all locales, so tried grows to locales times
          // times for each format.
          ++tried;
          if (ReadBack(carried, am_pm_distinct, t, RoundTrip(h, format, t))) {
            ++whole;
          } else if (figures.failed_round_trips.size() < 40 && ++failures_shown[b.base_name + format] <= 2) {
            // Shows at most two examples for a locale and format, and 40 in all, so that one
            // broken locale does not crowd out the others. Those left out still count as tried but
            // not whole.
            figures.failed_round_trips.insert(b.base_name + " " + format + " on " + Ours(h, U"%Y-%m-%d %H:%M:%S", t) +
                                              ": \"" + Ours(h, std::u32string(format.begin(), format.end()), t) + "\"");
          }
        }
      }
      // The agreement, for Narrow and Wide locales glibc compiles.
      if (compiled.count(i) != 0 && compiled[i]) {
#if defined(__SANITIZE_ADDRESS__)
        __lsan_disable();  // glibc keeps the search path it splits out of LOCPATH
#endif
        locale_t g = newlocale(LC_ALL_MASK, GlibcName(i).c_str(), static_cast<locale_t>(0));
#if defined(__SANITIZE_ADDRESS__)
        __lsan_enable();
#endif
        EXPECT_NE(g, static_cast<locale_t>(0));
        if (g != static_cast<locale_t>(0)) Compare(h, g, times, b.base_name, &figures);
        // Freed only after Compare returns, because the texts Compare gets from nl_langinfo_l
        // belong to this locale.
        if (g != static_cast<locale_t>(0)) freelocale(g);
      }
      EXPECT_EQ(QX_CloseLocale(&h), QXERR_OK);
    }
    return figures;
  }

  static void Compare(HLOCALE h, locale_t g, const std::vector<QXTime>& times, const std::string& name,
                      Figures* figures) {
    for (const char* directive : kDirectives) {
      // Our formatter gets the directive translated into the library's own notation, while glibc
      // gets it as written; the two may differ for the same meaning.
      const std::u32string translated =
          localedef::TranslateTimeFormat(std::u32string(directive, directive + std::strlen(directive))).format;
      // The format %c, %x or %X expands, as glibc holds it, and whether the compiler had to
      // write it differently.
      FormatNotes notes;
      // For directives other than these three the item falls to T_FMT and is not used, because the
      // test below skips them and the notes stay false.
      const nl_item item = directive[1] == 'c' ? D_T_FMT : directive[1] == 'x' ? D_FMT : T_FMT;
      if (directive[1] == 'c' || directive[1] == 'x' || directive[1] == 'X') {
        const char* held = nl_langinfo_l(item, g);
        std::u32string points;
        for (const char* p = held; *p != '\0'; ++p) points += static_cast<unsigned char>(*p);
        notes.translated_with_warnings = !localedef::TranslateTimeFormat(points).warnings.empty();
        // All three must hold: glibc's format uses an E directive, glibc's locale has eras, and
        // item 49 of our locale is empty. Without the last one, a real fault in era formatting
        // would be taken for an explained difference.
        notes.eras_left_out =
            std::strstr(held, "%E") != nullptr && *nl_langinfo_l(ERA, g) != '\0' && ItemPoints(h, 49).empty();
      }
      auto& [identical, compared] = figures->agreeing[directive];
      for (const QXTime& t : times) {
        const std::string ours = Ours(h, translated, t);
        const std::string theirs = Theirs(g, directive, t);
        ++compared;
        if (ours == theirs) {
          ++identical;
          continue;
        }
        const std::string why = Explained(directive, ours, theirs, t, notes);
        // Every explained difference is counted, but of the others only five examples for each
        // directive are kept over all locales.
        if (!why.empty()) {
          ++figures->explained[std::string(directive) + ": " + why];
        } else if (figures->unexplained[directive].size() < 5) {
          figures->unexplained[directive].insert(name + ": \"" + ours + "\" / glibc \"" + theirs + "\"");
        }
      }
    }
  }

  static std::string Report(const Figures& figures) {
    std::string out = "directive: identical / compared\n";
    // snprintf cuts a longer line instead of overrunning the buffer. The counts are cast because
    // %llu expects unsigned long long, which need not be the type behind uint64_t.
    char line[160];
    for (const auto& [directive, counts] : figures.agreeing) {
      std::snprintf(line, sizeof line, "  %-3s %10llu / %llu\n", directive.c_str(),
                    static_cast<unsigned long long>(counts.first), static_cast<unsigned long long>(counts.second));
      out += line;
    }
    out += "explained differences:\n";
    for (const auto& [why, count] : figures.explained) out += "  " + std::to_string(count) + "  " + why + "\n";
    out += "round trips: whole / tried\n";
    for (const auto& [format, counts] : figures.round_trips) {
      std::snprintf(line, sizeof line, "  %-20s %10llu / %llu\n", format.c_str(),
                    static_cast<unsigned long long>(counts.first), static_cast<unsigned long long>(counts.second));
      out += line;
    }
    return out;
  }

  // Explained differences do not fail the test; a directive with any unexplained example does.
  // ADD_FAILURE lets the loop go on, so one run names every directive concerned and the lost round
  // trips too.
  static void Check(const Figures& figures) {
    for (const auto& [directive, examples] : figures.unexplained) {
      std::string all;
      for (const std::string& e : examples) all += "\n  " + e;
      ADD_FAILURE() << directive << " differs from glibc without explanation:" << all;
    }
    std::string failed;
    for (const std::string& e : figures.failed_round_trips) failed += "\n  " + e;
    EXPECT_TRUE(figures.failed_round_trips.empty()) << "round trips that lost a field:" << failed;
  }

  // Constructed with the fixture, and so before SetUp changes the variable.
  EnvironmentGuard tz_guard_{"TZ"};
};

TEST_F(ShippedTimeFormatting, ASampleAgreesWithGlibcAndReadsBack) {
  // The names must match the manifest's base names exactly, as an unknown one is passed over
  // without a message.
  const Figures figures = Measure(300, {"de_DE.WIN1252", "en_US.DOS437", "cs_CS.WIN1250", "fr_FR.Unicode",
                                        "ja_JP.Unicode", "ja_JP.WIN932", "zh_TW.WIN950", "ru_SU.DOS866",
                                        "th_TH.Unicode", "hu_HU.Unicode"});
  Check(figures);
  // Check passes when nothing was compared, for example where localedef cannot be run. This line
  // catches that: at throws if no locale reached Compare, and the count must exceed 0.
  EXPECT_GT(figures.agreeing.at("%a").second, 0u);
}

TEST_F(ShippedTimeFormatting, DISABLED_EveryLocale100000Times) {
  // The empty set selects every locale in the manifest.
  const Figures figures = Measure(100000, {});
  // Printed before the check, so the figures appear when it fails as well.
  std::printf("%s", Report(figures).c_str());
  Check(figures);
}

#endif  // QXW32_BUILT_DATA_REGISTRY

}  // namespace
}  // namespace qxw32
