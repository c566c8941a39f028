// qxw32 zone [--at 'YYYY-MM-DD HH:MM[:SS]']: the rule string the library builds from the host's
// time-zone settings, where the settings came from, and whether a local time (now, unless --at
// gives one) lies in daylight time, beside the C library's answer for the same zone.
#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <qxw32.h>

#include "config/time_zone_key.h"
#include "config/time_zone_string.h"
#include "options.h"
#include "platform/host_zone.h"
#include "platform/registry.h"
#include "report.h"
#include "subcommand.h"
#include "table.h"
#include "time/daylight_time.h"

namespace qxw32_tool {
namespace {

// Decides whether one local time is daylight time twice over, once through the library's rule
// string and once through the C library, and prints both answers in a table. RunZone takes the
// time from ParseLocalTime or the clock as a tm, which RecordOf turns into the library's QXTime.
// The zone key is read and formatted before IsDaylightTime is asked, and the source of that key
// goes through SourceText for display.
constexpr std::string_view kName = "zone";

std::string SourceText(qxw32::ZoneKeySource source) {
  switch (source) {
    case qxw32::ZoneKeySource::kRegistry:
      return std::string("the registry file ") + qxw32::host::RegistryFilePath();
    case qxw32::ZoneKeySource::kHostZone:
      // A set TZ is named in preference to the zone file, even when its value is empty, since
      // getenv returns null only for an unset variable.
      if (const char* tz = std::getenv("TZ")) return "TZ \"" + std::string(tz) + "\"";
      return qxw32::host::kLocalZoneFile;
    case qxw32::ZoneKeySource::kUtc:
      return "UTC: the host's zone cannot be read";
  }
  return "";
}

// "YYYY-MM-DD HH:MM[:SS]" as a local time; false for anything else.
bool ParseLocalTime(const char* text, tm* local) {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  char extra = 0;
  // The final %c catches text after the seconds: "2024-07-01 12:30:05Z" converts seven items and
  // is refused. Five items mean the seconds were left out, and they stay 0.
  const int n = std::sscanf(text, "%d-%d-%d %d:%d:%d%c", &year, &month, &day, &hour, &minute, &second, &extra);
  if (n != 5 && n != 6) return false;
  if (month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 || minute < 0 || minute > 59 ||
      second < 0 || second > 59) {
    return false;
  }
  *local = tm{};
  local->tm_year = year - 1900;
  local->tm_mon = month - 1;
  local->tm_mday = day;
  local->tm_hour = hour;
  local->tm_min = minute;
  local->tm_sec = second;
  // A negative value tells mktime to work out from the zone's rules whether daylight time applies.
  local->tm_isdst = -1;
  return true;
}

// Months stay zero-based in the record, as in tm, so 1 is added wherever a calendar month is
// needed: for QX_DateToJulian here and for the printed time in RunZone.
QXTime RecordOf(const tm& local) {
  QXTime t{};
  t.year = local.tm_year + 1900;
  t.month = local.tm_mon;
  t.day = local.tm_mday;
  t.hour = local.tm_hour;
  t.minute = local.tm_min;
  t.second = local.tm_sec;
  int32_t day = 0, january_first = 0;
  QX_DateToJulian(&day, static_cast<unsigned short>(t.year), static_cast<unsigned short>(t.month + 1),
                  static_cast<unsigned short>(t.day));
  QX_DateToJulian(&january_first, static_cast<unsigned short>(t.year), 1, 1);
  // The difference of two day numbers counts from zero: 1 January gives 0 and 1 February gives 31.
  t.yearDay = day - january_first;
  t.weekday = -1;
  t.daylight = -1;
  return t;
}

int RunZone(std::span<char* const> args) {
  const char* at = nullptr;
  Options options(kName, "[OPTION]...",
                  "Prints the rule string the library builds from the host's time-zone settings (the\n"
                  "registry file's TimeZoneInformation key, else TZ, else /etc/localtime), and whether a\n"
                  "local time, now unless --at gives one, lies in daylight time under it, beside the C\n"
                  "library's answer.");
  options.Value(0, "at", "'YYYY-MM-DD HH:MM[:SS]'", "the local time to decide for", &at);
  if (std::optional<int> exit = options.Parse(args)) return *exit;
  tm local{};
  bool c_daylight = false;
  if (at != nullptr) {
    if (!ParseLocalTime(at, &local)) return options.UsageError(std::string("not a local time: '") + at + "'");
    // mktime rewrites its argument, and may shift an hour that the clocks skip, so it works on a
    // copy and the table shows the time as typed.
    tm normalised = local;
    if (mktime(&normalised) != static_cast<time_t>(-1)) c_daylight = normalised.tm_isdst > 0;
  } else {
    const time_t now = time(nullptr);
    localtime_r(&now, &local);
    // A negative tm_isdst means the answer is unknown, so only a positive value counts as daylight
    // time.
    c_daylight = local.tm_isdst > 0;
  }

  qxw32::TimeZoneKey key{};
  qxw32::ZoneKeySource source = qxw32::ZoneKeySource::kRegistry;
  char rule_string[qxw32::kTimeZoneStringSize] = {};
  const bool complete = qxw32::ReadTimeZoneKey(&key, &source) == QXERR_OK;
  // When the key is incomplete the buffer keeps its zero fill, so the later calls still get a
  // terminated string.
  if (complete) qxw32::FormatTimeZoneString(key, rule_string);
  const QXTime t = RecordOf(local);
  qxw32::ZoneResult z{};
  // The result struct holds a pointer to t, so t must stay alive until IsDaylightTime returns.
  z.time = &t;
  const bool well_formed = qxw32::IsDaylightTime(rule_string, &z) == 0;

  char when[64];
  std::snprintf(when, sizeof when, "%04d-%02d-%02d %02d:%02d:%02d%s", t.year, t.month + 1, t.day, t.hour, t.minute,
                t.second, at == nullptr ? " (now)" : "");
  Table table({}, {Align::kLeft, Align::kLeft});
  table.AddRow({"rule string", std::string("\"") + rule_string + "\""});
  table.AddRow({"from", complete ? SourceText(source)
                                 : SourceText(source) + ", whose key lacks a value or holds one of the wrong size"});
  table.AddRow({"standard name", z.standard_name});
  table.AddRow({"daylight name", z.daylight_name[0] != '\0' ? z.daylight_name : "(none)"});
  table.AddRow({"local time", when});
  table.AddRow({"daylight time", !well_formed    ? "no: the rule string is malformed"
                                 : z.in_daylight ? "yes"
                                                 : "no"});
  table.AddRow({"C library", c_daylight ? "daylight time" : "standard time"});
  table.Print(stdout);
  return kExitOk;
}

const Registration kRegistration(kName, "print the time-zone rule string and whether a local time is daylight time",
                                 RunZone);

}  // namespace
}  // namespace qxw32_tool
