// The time-zone rules: reading a rule string, the daylight decision, the rule string of the
// registry key, and the key the library synthesises from the host's own zone.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "config/posix_zone.h"
#include "config/time_zone_key.h"
#include "config/time_zone_string.h"
#include "config/zone_rules.h"
#include "library_fixture.h"
#include "platform/host.h"
#include "platform/host_zone.h"
#include "test_support.h"
#include "time/calendar.h"
#include "time/daylight_time.h"

namespace qxw32 {
namespace {

using test_support::EnvironmentGuard;
using test_support::TempDir;

// Standard time is 8 hours west of UT; the offset behind PDT is relative to standard time, so -1
// is one hour ahead of it. A transition is month.week.weekday/time, with Sunday as 0 and week 5 as
// the last. The string serves both as input to the decision and as the expected text of the
// formatter.
constexpr char kPacific[] = "PST8:0:0PDT-1:0:0, M4.1.0/2:00, M10.5.0/2:00";

// A local time record with its day of the year filled, as the calendar functions fill it.
QXTime At(int year, int month, int day, int hour = 12, int minute = 0, int second = 0) {
  QXTime t{};
  t.year = year;
  // The record counts months from 0, while the parameters and DayNumber count them from 1.
  t.month = month - 1;
  t.day = day;
  t.hour = hour;
  t.minute = minute;
  t.second = second;
  // Counted from 0: 1 January gives 0, 15 July 1995 gives 195.
  t.yearDay = static_cast<int32_t>(DayNumber(year, month, day) - DayNumber(year, 1, 1));
  t.weekday = WeekdayOfDayNumber(DayNumber(year, month, day));
  t.daylight = -1;
  return t;
}

struct Decision {
  int32_t status;
  std::string standard_name;
  std::string daylight_name;
  int in_daylight;
};

// Runs IsDaylightTime on a result filled with values it should never return, x in the names and 7
// for the decision, so a field it leaves unset fails the comparison.
Decision Decide(const std::string& rule_string, const QXTime& t) {
  ZoneResult z{};
  std::memset(z.standard_name, 'x', sizeof(z.standard_name));
  std::memset(z.daylight_name, 'x', sizeof(z.daylight_name));
  z.in_daylight = 7;
  z.time = &t;
  int32_t status = IsDaylightTime(rule_string.c_str(), &z);
  // strnlen keeps the copy within the array even if a name came back without a terminator.
  return {status, std::string(z.standard_name, strnlen(z.standard_name, sizeof(z.standard_name))),
          std::string(z.daylight_name, strnlen(z.daylight_name, sizeof(z.daylight_name))), z.in_daylight};
}

// --- reading a rule string ---

TEST(ZoneRules, SlotsOfTheTable) {
  ZoneRules r;
  ASSERT_EQ(ParseZoneRules("GMT0BST-1,M3.4.0/02:00,M10.4.0/02:00", &r), 0);
  EXPECT_STREQ(r.standard_name, "GMT");
  EXPECT_STREQ(r.daylight_name, "BST");
  // rules[0] holds the standard offset and the start of daylight time, rules[1] the daylight
  // offset and the end. In the second, "BST-1" gives hours 1 in the first slot and the sign as 1
  // in the fourth; "M10.4.0/02:00" then gives month 10, week 4, weekday 0 and hours 2.
  const uint16_t start[kZoneRuleSlots] = {0, 0, 0, 0, 3, 4, 0, 2, 0, 0, 0};
  const uint16_t end[kZoneRuleSlots] = {1, 0, 0, 1, 10, 4, 0, 2, 0, 0, 0};
  for (int slot = 0; slot < kZoneRuleSlots; ++slot) {
    SCOPED_TRACE(slot);
    EXPECT_EQ(r.rules[0][slot], start[slot]);
    EXPECT_EQ(r.rules[1][slot], end[slot]);
  }
  // The minus is repeated before the minutes, yet the slots hold plain amounts, 5 and 30, with one
  // flag for the sign.
  ASSERT_EQ(ParseZoneRules("IST-5:-30:0", &r), 0);
  EXPECT_EQ(r.rules[0][kOffsetHours], 5);
  EXPECT_EQ(r.rules[0][kOffsetMinutes], 30);
  EXPECT_EQ(r.rules[0][kOffsetNegative], 1);
  ASSERT_EQ(ParseZoneRules("ABC5DEF,J60/1:30:15,J300", &r), 0);
  EXPECT_EQ(r.rules[0][kRuleYearDay], 60);
  EXPECT_EQ(r.rules[0][kRuleHours], 1);
  EXPECT_EQ(r.rules[0][kRuleMinutes], 30);
  EXPECT_EQ(r.rules[0][kRuleSeconds], 15);
  EXPECT_EQ(r.rules[1][kRuleYearDay], 300);
  // A number too large for its 16-bit slot stops at 0xFFFF; cut to 16 bits, 999999 would have
  // become 16959, which looks like any other value.
  ASSERT_EQ(ParseZoneRules("ABC5DEF,M1.1.1/999999", &r), 0);
  EXPECT_EQ(r.rules[0][kRuleHours], 0xFFFF);
}

TEST(ZoneRules, NamesThatBeginLikeRulesOrOffsets) {
  struct Row {
    const char* rule_string;
    const char* standard_name;
    const char* daylight_name;
  };
  // M and J also open a transition rule and a sign also opens an offset, so the position in the
  // string has to decide. A name takes three characters: "-043:0:0-03-1:0:0" reads as "-04",
  // 3:0:0, "-03", -1:0:0. A string that ends early, even within the name, is no error.
  const Row rows[] = {
      {"MST7:0:0MDT-1:0:0, M3.2.0/2:00, M11.1.0/2:00", "MST", "MDT"},
      {"MST7MDT,M3.2.0,M11.1.0", "MST", "MDT"},
      {"JST-9JDT", "JST", "JDT"},
      {"-043:0:0-03-1:0:0, M9.1.6/24:00, M4.1.6/24:00", "-04", "-03"},
      {"+12-12:-45:0+13-1:0:0, M9.5.0/2:45, M4.1.0/3:45", "+12", "+13"},
      // A sign after a ':' belongs to the offset's field, not to a name.
      {"ACS-9:-30:0ACD-1:0:0, M10.1.0/2:00, M4.1.0/3:00", "ACS", "ACD"},
      {"EST5", "EST", ""},
      {"", "", ""},
      {"ES", "ES", ""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.rule_string);
    // A fresh table for each row, so no name of the row before can pass for this one's.
    ZoneRules r;
    EXPECT_EQ(ParseZoneRules(row.rule_string, &r), 0);
    EXPECT_STREQ(r.standard_name, row.standard_name);
    EXPECT_STREQ(r.daylight_name, row.daylight_name);
  }
}

TEST(ZoneRules, MalformedStrings) {
  const char* rows[] = {
      "EST5,EDT4",                 // the second zone name after a ','
      "EST5EDT4XYZ",               // a name where the daylight offset goes on
      "EST5EDT,M3.2.0.1.2.3.4.5",  // more slots than the table has
      "EST5EDT,M3.2.0/2:00x",
  };
  for (const char* rule_string : rows) {
    SCOPED_TRACE(rule_string);
    // A date in July, so that the last row, but for its stray x, would be in daylight time; the 0
    // below comes from the error.
    Decision d = Decide(rule_string, At(2024, 7, 15));
    EXPECT_EQ(d.status, -1);
    EXPECT_EQ(d.in_daylight, 0);
    // The standard name read before the error is still handed out; it is "EST" in these rows.
    EXPECT_EQ(d.standard_name, std::string(rule_string).substr(0, 3));
  }
}

// --- the daylight decision ---

TEST(DaylightTime, PacificTimeOf1995) {
  struct Row {
    QXTime t;
    int in_daylight;
  };
  // In 1995 the first Sunday of April is the 2nd and the last of October the 29th. The start
  // belongs to daylight time and the end does not: 2:00:00 on 2 April gives 1, 2:00:00 on 29
  // October gives 0. Times are compared as the clock shows them, the end in daylight time.
  const Row rows[] = {
      {At(1995, 4, 2, 1, 59, 59), 0}, {At(1995, 4, 2, 2, 0, 0), 1},     {At(1995, 10, 29, 1, 59, 59), 1},
      {At(1995, 10, 29, 2, 0, 0), 0}, {At(1995, 7, 15), 1},             {At(1995, 1, 15), 0},
      {At(1995, 4, 1, 23, 59, 59), 0}, {At(1995, 10, 30, 0, 0, 0), 0}, {At(1995, 12, 31, 23, 59, 59), 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.t.month + 1 << "/" << row.t.day << " " << row.t.hour << ":"
                                    << row.t.minute << ":" << row.t.second);
    Decision d = Decide(kPacific, row.t);
    EXPECT_EQ(d.status, 0);
    EXPECT_EQ(d.standard_name, "PST");
    EXPECT_EQ(d.daylight_name, "PDT");
    EXPECT_EQ(d.in_daylight, row.in_daylight);
  }
}

TEST(DaylightTime, TransitionsAtOtherTimesOfDay) {
  struct Row {
    const char* rule_string;
    QXTime t;
    int in_daylight;
  };
  const Row rows[] = {
      // minutes of a transition time
      {"PST8PDT,M4.1.0/02:30,M10.5.0", At(1995, 4, 2, 2, 29, 59), 0},
      {"PST8PDT,M4.1.0/02:30,M10.5.0", At(1995, 4, 2, 2, 30, 0), 1},
      // 24 hours: midnight at the end of the rule's day (Santiago, 7 September 2024)
      {"-043:0:0-03-1:0:0, M9.1.6/24:00, M4.1.6/24:00", At(2024, 9, 7, 23, 59, 59), 0},
      {"-043:0:0-03-1:0:0, M9.1.6/24:00, M4.1.6/24:00", At(2024, 9, 8, 0, 0, 0), 1},
      // 50 hours: two days and two hours on (Gaza: Thursday 28 March 2024, then Saturday)
      {"EET-2:0:0EES-1:0:0, M3.4.4/50:00, M10.4.4/50:00", At(2024, 3, 29, 12, 0, 0), 0},
      {"EET-2:0:0EES-1:0:0, M3.4.4/50:00, M10.4.4/50:00", At(2024, 3, 30, 1, 59, 59), 0},
      {"EET-2:0:0EES-1:0:0, M3.4.4/50:00, M10.4.4/50:00", At(2024, 3, 30, 2, 0, 0), 1},
      // the last weekday of a month with five of them, and one with four
      {"CET-1:0:0CES-1:0:0, M3.5.0/2:00, M10.5.0/3:00", At(2024, 3, 31, 2, 0, 0), 1},
      {"CET-1:0:0CES-1:0:0, M3.5.0/2:00, M10.5.0/3:00", At(2024, 3, 30, 23, 0, 0), 0},
      {"CET-1:0:0CES-1:0:0, M3.5.0/2:00, M10.5.0/3:00", At(2026, 3, 29, 2, 0, 0), 1},
      {"CET-1:0:0CES-1:0:0, M3.5.0/2:00, M10.5.0/3:00", At(2026, 3, 28, 2, 0, 0), 0},
      // rules that match no day
      {"EST5EDT", At(1995, 7, 15), 0},
      {"EST5EDT,M13.1.0,M11.1.0", At(1995, 7, 15), 0},
      {"EST5EDT,M3.0.0,M11.1.0", At(1995, 7, 15), 0},
      {"EST5EDT,M3.2.7,M11.1.0", At(1995, 7, 15), 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.rule_string << " " << row.t.month + 1 << "/" << row.t.day << " "
                                    << row.t.hour << ":" << row.t.minute);
    Decision d = Decide(row.rule_string, row.t);
    // A rule that matches no day is not an error, unlike a malformed string. In the last three
    // rows 15 July lies before a valid end in November, so the 0 comes from the start that never
    // happens.
    EXPECT_EQ(d.status, 0);
    EXPECT_EQ(d.in_daylight, row.in_daylight);
  }
}

TEST(DaylightTime, SouthernHemisphere) {
  // Sydney: daylight time from the first Sunday of October at 2:00 to the first Sunday of April
  // at 3:00, so across the turn of the year.
  const char kSydney[] = "AES-10:0:0AED-1:0:0, M10.1.0/2:00, M4.1.0/3:00";
  struct Row {
    QXTime t;
    int in_daylight;
  };
  // The start lies later in the year than the end, so daylight time is what falls outside the
  // stretch from 7 April 3:00 to 6 October 2:00. Both the last second and the first of the year
  // are therefore inside it.
  const Row rows[] = {
      {At(2024, 1, 15), 1},           {At(2024, 12, 31, 23, 59, 59), 1}, {At(2024, 1, 1, 0, 0, 0), 1},
      {At(2024, 4, 7, 2, 59, 59), 1}, {At(2024, 4, 7, 3, 0, 0), 0},      {At(2024, 7, 15), 0},
      {At(2024, 10, 6, 1, 59, 59), 0}, {At(2024, 10, 6, 2, 0, 0), 1},   {At(2024, 10, 7), 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.t.month + 1 << "/" << row.t.day << " " << row.t.hour << ":"
                                    << row.t.minute << ":" << row.t.second);
    EXPECT_EQ(Decide(kSydney, row.t).in_daylight, row.in_daylight);
  }
}

TEST(DaylightTime, WithoutADayOfTheYearTheDateCounts) {
  QXTime july = At(1995, 7, 15);
  // Taken as a day, -1 would lie before the start in April and give 0. The July date thus shows
  // that month and day are used instead; the January date shows that the answer is not simply 1.
  july.yearDay = -1;
  EXPECT_EQ(Decide(kPacific, july).in_daylight, 1);
  QXTime january = At(1995, 1, 15);
  january.yearDay = -1;
  EXPECT_EQ(Decide(kPacific, january).in_daylight, 0);
}

TEST(DaylightTime, NoDaylightNameNoDaylightTime) {
  // The date is in July, so the missing daylight name, not the season, is what gives 0.
  for (const char* rule_string : {"EST5", "", "UTC0:0:0"}) {
    SCOPED_TRACE(rule_string);
    Decision d = Decide(rule_string, At(1995, 7, 15));
    EXPECT_EQ(d.status, 0);
    EXPECT_EQ(d.daylight_name, "");
    EXPECT_EQ(d.in_daylight, 0);
  }
  EXPECT_EQ(Decide("EST5", At(1995, 7, 15)).standard_name, "EST");
}

// --- the rule string of the key ---

TimeZoneKey PacificKey() {
  TimeZoneKey key{};
  // Biases are minutes west of UT: 480 is 8 hours. The daylight bias is added to it, 480 - 60 =
  // 420.
  key.bias = 480;
  key.active_time_bias = 420;
  key.daylight_bias = -60;
  std::strcpy(key.standard_name, "Pacific Standard Time");
  std::strcpy(key.daylight_name, "Pacific Daylight Time");
  // The fields run year, month, weekday, day, hour, minute, second, millisecond. With year 0 the
  // day is the week of the month, so 4, 0, 1, 2 means the first Sunday of April at 2:00. The rule
  // string puts the week before the weekday: M4.1.0/2:00.
  key.daylight_start = SystemTime{0, 4, 0, 1, 2, 0, 0, 0};
  key.standard_start = SystemTime{0, 10, 0, 5, 2, 0, 0, 0};
  return key;
}

TEST(TimeZoneString, PacificSettings) {
  char buffer[kTimeZoneStringSize];
  EXPECT_EQ(FormatTimeZoneString(PacificKey(), buffer), std::strlen(kPacific));
  EXPECT_STREQ(buffer, kPacific);
}

TEST(TimeZoneString, NamesBiasesAndTimes) {
  struct Row {
    const char* what;
    TimeZoneKey key;
    const char* rule_string;
  };
  TimeZoneKey india{};
  // 5 hours 30 minutes east. Hours and minutes both carry the sign, which gives "-5:-30:0". The
  // daylight name and the starts stay zero, and the string ends after the offset.
  india.bias = -330;
  std::strcpy(india.standard_name, "India Standard Time");
  TimeZoneKey short_names = PacificKey();
  // A name is shortened to its first character and the one after each space: "Pacific Standard
  // Time" gives PST, a single word gives one letter. In "Summer  Time " the second space follows
  // the first, so it is taken as well, and the result is "S T".
  std::strcpy(short_names.standard_name, "Greenwich");
  std::strcpy(short_names.daylight_name, "Summer  Time ");
  TimeZoneKey minutes = PacificKey();
  minutes.standard_start.minute = 45;
  const Row rows[] = {
      {"a zone without daylight time", india, "IST-5:-30:0"},
      {"one-word and oddly spaced names", short_names, "G8:0:0S T-1:0:0, M4.1.0/2:00, M10.5.0/2:00"},
      {"a transition with minutes", minutes, "PST8:0:0PDT-1:0:0, M4.1.0/2:00, M10.5.0/2:45"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    char buffer[kTimeZoneStringSize];
    FormatTimeZoneString(row.key, buffer);
    EXPECT_STREQ(buffer, row.rule_string);
  }
  TimeZoneKey extreme = PacificKey();
  // -2147483648 minutes are -35791394 hours and -8 minutes. The value has no positive counterpart
  // in 32 bits, so the formatter cannot negate it there before dividing.
  extreme.bias = INT32_MIN;
  extreme.daylight_bias = INT32_MIN;
  extreme.daylight_start = SystemTime{0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF};
  extreme.standard_start = extreme.daylight_start;
  char buffer[kTimeZoneStringSize];
  // The longest rule string a key can give still fits.
  const size_t length = FormatTimeZoneString(extreme, buffer);
  EXPECT_EQ(length, std::strlen(buffer));
  // Two names with offsets of 17 characters each and two transitions of 32, their comma and space
  // included: 34 + 64. The buffer needs one more for the terminator.
  EXPECT_EQ(length, 98u);
  EXPECT_STREQ(buffer, "PST-35791394:-8:0PDT-35791394:-8:0, M65535.65535.65535/65535:65535, "
                       "M65535.65535.65535/65535:65535");
}

// --- the key from the registry file ---

class TimeZoneRegistry : public ::testing::Test {
 protected:
  // Names a file that does not exist until WriteRegistry creates it. The guards are members, so
  // they are constructed before this changes the variable.
  void SetUp() override { setenv("QX_REGISTRY", dir_.File("registry.reg").c_str(), 1); }

  void WriteRegistry(const std::string& body) {
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // before Load reads it. Opening it empties the file, so a second call replaces the first one's
    // text.
    std::ofstream(dir_.File("registry.reg")) << "Windows Registry Editor Version 5.00\r\n\r\n" << body;
  }

  // The fill of x shows a missing terminator, and the length returned must be that of the text
  // without it.
  std::string Load() {
    char buffer[kTimeZoneStringSize];
    std::memset(buffer, 'x', sizeof(buffer));
    const size_t length = LoadTimeZoneString(buffer);
    EXPECT_EQ(length, std::strlen(buffer));
    return buffer;
  }

  // Declared first and so destroyed last: the directory outlasts both guards.
  TempDir dir_;
  EnvironmentGuard registry_{"QX_REGISTRY"};
  EnvironmentGuard tz_{"TZ"};
};

// As the host exports the key.
constexpr char kPacificKey[] =
    "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\TimeZoneInformation]\r\n"
    "\"ActiveTimeBias\"=dword:000001a4\r\n"
    "\"Bias\"=dword:000001e0\r\n"
    "\"DaylightBias\"=dword:ffffffc4\r\n"
    "\"DaylightName\"=\"Pacific Daylight Time\"\r\n"
    "\"DaylightStart\"=hex:00,00,04,00,00,00,01,00,02,00,00,00,00,00,00,00\r\n"
    "\"StandardBias\"=dword:00000000\r\n"
    "\"StandardName\"=\"Pacific Standard Time\"\r\n"
    "\"StandardStart\"=hex:00,00,0a,00,00,00,05,00,02,00,00,00,00,00,00,00\r\n";

TEST_F(TimeZoneRegistry, TheKeyOfTheRegistryFile) {
  // A different zone from the key's, so the Pacific rules can come from the registry file alone.
  setenv("TZ", "JST-9", 1);
  // dword 1e0 is 480 and ffffffc4, read as signed, is -60. The starts are eight 16-bit fields, low
  // byte first, so 04,00 is month 4.
  WriteRegistry(kPacificKey);
  EXPECT_EQ(Load(), kPacific);
}

// A key that is there but incomplete does not fall back to the host's zone; that happens when the
// key or the file is absent, as the next test shows.
TEST_F(TimeZoneRegistry, AKeyWithAValueMissingOrWrongGivesTheEmptyString) {
  struct Row {
    const char* what;
    const char* replaced;
    const char* by;
  };
  // PacificKey sets no standard bias and still formats to the same string, yet the value has to be
  // present here. The short start has 15 bytes for 16. "hex:e0,01" is 480 too, so its size is what
  // rules it out. The quote before Bias keeps that row from matching ActiveTimeBias.
  const Row rows[] = {
      {"no StandardBias", "\"StandardBias\"=dword:00000000\r\n", ""},
      {"no ActiveTimeBias", "\"ActiveTimeBias\"=dword:000001a4\r\n", ""},
      {"a short start", "01,00,02,00,00,00,00,00,00,00\r\n", "01,00,02,00,00,00,00,00,00\r\n"},
      {"a bias of two bytes", "\"Bias\"=dword:000001e0", "\"Bias\"=hex:e0,01"},
      {"a name that is no text", "\"DaylightName\"=\"Pacific Daylight Time\"", "\"DaylightName\"=dword:00000001"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    std::string body = kPacificKey;
    // If a row's text were not in the key, find would return npos and replace would throw, so a
    // row cannot pass unnoticed on the unchanged key.
    body.replace(body.find(row.replaced), std::strlen(row.replaced), row.by);
    WriteRegistry(body);
    EXPECT_EQ(Load(), "");
  }
}

TEST_F(TimeZoneRegistry, WithoutTheKeyTheHostZoneIsUsed) {
  setenv("TZ", "America/New_York", 1);
  // A readable registry file that lacks the time-zone key; the second half of the test has no file
  // at all. Both lead to the zone that TZ names.
  WriteRegistry("[HKEY_LOCAL_MACHINE\\Software\\Quillmark\\Qxw32]\r\n\"LANG\"=\"C\"\r\n");
  EXPECT_EQ(Load(), "EST5:0:0EDT-1:0:0, M3.2.0/2:00, M11.1.0/2:00");
  setenv("QX_REGISTRY", dir_.File("missing.reg").c_str(), 1);
  EXPECT_EQ(Load(), "EST5:0:0EDT-1:0:0, M3.2.0/2:00, M11.1.0/2:00");
}

// --- the key synthesised from the host's zone ---

TEST(SynthesizedKey, RuleStringsOfPosixZones) {
  struct Row {
    const char* posix;
    const char* rule_string;
  };
  // Names are cut to three characters: CEST becomes CES, +0545 becomes +05. The daylight offset
  // becomes the difference from standard time: AAA+3BBB+1 gives 1 - 3 = -2, and IST-1GMT0 gives 0
  // - (-1) = 1. A transition without a time is at 2:00. In the last three rows a negative hour
  // becomes 0:00, and rules by day of the year drop daylight time altogether, its name included.
  const Row rows[] = {
      {"EST5EDT,M3.2.0,M11.1.0", "EST5:0:0EDT-1:0:0, M3.2.0/2:00, M11.1.0/2:00"},
      {"CET-1CEST,M3.5.0,M10.5.0/3", "CET-1:0:0CES-1:0:0, M3.5.0/2:00, M10.5.0/3:00"},
      {"AEST-10AEDT,M10.1.0,M4.1.0/3", "AES-10:0:0AED-1:0:0, M10.1.0/2:00, M4.1.0/3:00"},
      {"IST-1GMT0,M10.5.0,M3.5.0/1", "IST-1:0:0GMT1:0:0, M10.5.0/2:00, M3.5.0/1:00"},
      {"NST3:30NDT,M3.2.0,M11.1.0", "NST3:30:0NDT-1:0:0, M3.2.0/2:00, M11.1.0/2:00"},
      {"<-03>3", "-033:0:0"},
      {"<+0545>-5:45", "+05-5:-45:0"},
      {"<-04>4<-03>,M9.1.6/24,M4.1.6/24", "-044:0:0-03-1:0:0, M9.1.6/24:00, M4.1.6/24:00"},
      {"<+1245>-12:45<+1345>,M9.5.0/2:45,M4.1.0/3:45", "+12-12:-45:0+13-1:0:0, M9.5.0/2:45, M4.1.0/3:45"},
      {"EET-2EEST,M3.4.4/50,M10.4.4/50", "EET-2:0:0EES-1:0:0, M3.4.4/50:00, M10.4.4/50:00"},
      {"UTC0", "UTC0:0:0"},
      // Defaults of the form: an hour ahead, the United States' rules.
      {"EST5EDT", "EST5:0:0EDT-1:0:0, M3.2.0/2:00, M11.1.0/2:00"},
      {"AAA+3BBB+1,M3.2.0,M11.1.0", "AAA3:0:0BBB-2:0:0, M3.2.0/2:00, M11.1.0/2:00"},
      // What the record cannot hold.
      {"<-02>2<-01>,M3.5.0/-1,M10.5.0/0", "-022:0:0-01-1:0:0, M3.5.0/0:00, M10.5.0/0:00"},
      {"ABC5DEF,J60,J300", "ABC5:0:0"},
      {"ABC5DEF,59,299", "ABC5:0:0"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.posix);
    PosixZone zone;
    ASSERT_TRUE(ParsePosixZone(row.posix, &zone));
    TimeZoneKey key;
    // The formatter keeps just the letters that begin words, so the names put into the key have to
    // be spelled in a way that gives the three characters back.
    SynthesizeTimeZoneKey(zone, &key);
    char buffer[kTimeZoneStringSize];
    FormatTimeZoneString(key, buffer);
    EXPECT_STREQ(buffer, row.rule_string);
  }
}

TEST(SynthesizedKey, TextsThatAreNoPosixZone) {
  // Many rows go one step past a limit: a name of two letters, hour 25 in an offset, minute 60,
  // month 13, week 6, weekday 7, J0 where J days start at 1, day 366 where the others end at 365,
  // hour 168 in a transition. Others leave out the offset, the closing bracket or the second rule,
  // or go on after the end.
  const char* rows[] = {"",
                        "ES5",
                        "EST",
                        "EST+",
                        "<AB",
                        "<A B>5",
                        "EST25",
                        "EST5EDT,M3.2.0",
                        "EST5EDT,M13.1.0,M11.1.0",
                        "EST5EDT,M3.6.0,M11.1.0",
                        "EST5EDT,M3.2.7,M11.1.0",
                        "EST5EDT,J0,J100",
                        "EST5EDT,366,100",
                        "EST5EDT,M3.2.0/168,M11.1.0",
                        "EST5EDT,M3.2.0,M11.1.0x",
                        "EST5:60",
                        "Europe/Berlin"};
  for (const char* text : rows) {
    SCOPED_TRACE(text);
    PosixZone zone;
    EXPECT_FALSE(ParsePosixZone(text, &zone));
  }
}

class HostZone : public ::testing::Test {
 protected:
  // No test here creates this file, so the load always goes on to the host's zone.
  void SetUp() override { setenv("QX_REGISTRY", dir_.File("no-registry.reg").c_str(), 1); }

  // A null tz removes the variable, which is not the same as an empty one: unset means the host's
  // default zone, empty means UTC.
  std::string LoadWithTz(const char* tz) {
    if (tz == nullptr) {
      unsetenv("TZ");
    } else {
      setenv("TZ", tz, 1);
    }
    char buffer[kTimeZoneStringSize];
    LoadTimeZoneString(buffer);
    return buffer;
  }

  TempDir dir_;
  EnvironmentGuard registry_{"QX_REGISTRY"};
  EnvironmentGuard tz_{"TZ"};
};

TEST_F(HostZone, TzNamesAZoneFileOrIsARule) {
  struct Row {
    const char* tz;
    const char* rule_string;
  };
  // A leading colon is skipped, and an absolute path is taken as it is. "-055:0:0" is the name
  // "-05" followed by the offset 5:0:0. The last three rows name a directory, a device and a text
  // file: they exist but hold no zone, and their paths are no rule either, so UTC remains.
  const Row rows[] = {
      {"America/New_York", "EST5:0:0EDT-1:0:0, M3.2.0/2:00, M11.1.0/2:00"},
      {":Europe/Berlin", "CET-1:0:0CES-1:0:0, M3.5.0/2:00, M10.5.0/3:00"},
      {"/usr/share/zoneinfo/Europe/London", "GMT0:0:0BST-1:0:0, M3.5.0/1:00, M10.5.0/2:00"},
      {"Australia/Sydney", "AES-10:0:0AED-1:0:0, M10.1.0/2:00, M4.1.0/3:00"},
      {"Asia/Tokyo", "JST-9:0:0"},
      {"America/Sao_Paulo", "-033:0:0"},
      {"UTC", "UTC0:0:0"},
      {"Etc/GMT+5", "-055:0:0"},
      {"", "UTC0:0:0"},
      // no such file: the text is the rule, or else UTC
      {"XYZ3ABC,M3.2.0,M11.1.0", "XYZ3:0:0ABC-1:0:0, M3.2.0/2:00, M11.1.0/2:00"},
      {"Nowhere/City", "UTC0:0:0"},
      {"/usr/share/zoneinfo", "UTC0:0:0"},
      {"/dev/null", "UTC0:0:0"},
      {"/usr/share/zoneinfo/zone.tab", "UTC0:0:0"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.tz);
    EXPECT_EQ(LoadWithTz(row.tz), row.rule_string);
  }
}

TEST_F(HostZone, WithoutTzTheHostDefaultZone) {
  // The default zone differs between machines, so the test compares two ways to reach it rather
  // than a fixed text; the check against "" keeps two empty answers from passing as equal.
  std::string from_file = LoadWithTz(host::kLocalZoneFile);
  EXPECT_NE(from_file, "");
  EXPECT_EQ(LoadWithTz(nullptr), from_file);
}

TEST_F(HostZone, AZoneFileWithoutAFooterGivesItsLastStandardTime) {
  // Version 1, one local time type: "LMT", 1:02:03 west of UT.
  std::vector<uint8_t> file = {'T', 'Z', 'i', 'f', 0};
  file.insert(file.end(), 15, 0);
  // Six counts of four bytes, high byte first; the last two give one type and four characters.
  for (uint8_t count : {0, 0, 0, 0, 1, 4}) file.insert(file.end(), {0, 0, 0, count});
  // 0xFFFFF175 is -3723, that is 3600 + 120 + 3 seconds west. The two zeros are isdst and the
  // abbreviation index.
  file.insert(file.end(), {0xFF, 0xFF, 0xF1, 0x75, 0, 0, 'L', 'M', 'T', 0});
  std::string path = dir_.Write("old-zone", file);
  // The biases of the key are whole minutes, so the 3 seconds are lost: 3723 / 60 = 62 minutes,
  // 1:2:0.
  EXPECT_EQ(LoadWithTz(path.c_str()), "LMT1:2:0");
}

TEST_F(HostZone, APipeDoesNotStallTheReader) {
  std::string fifo = dir_.File("pipe");
  // Opening a pipe for reading normally waits until someone opens it for writing, and nobody does
  // here: a reader that waited would hang the test rather than fail it.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(LoadWithTz(fifo.c_str()), "UTC0:0:0");
}

TEST_F(HostZone, MemoryRunningOutGivesUtc) {
  setenv("TZ", "America/New_York", 1);
  host::FailAllocationAfter(0);
  char buffer[kTimeZoneStringSize];
  LoadTimeZoneString(buffer);
  // Switched back before the check, so that just the load runs with failing allocations. With
  // memory the same TZ gives the New York rules, so UTC here is the fallback.
  host::StopFailingAllocations();
  EXPECT_STREQ(buffer, "UTC0:0:0");
}

}  // namespace
}  // namespace qxw32
