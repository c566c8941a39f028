// Time scanning in the three variants: each directive, name matching, eras and alternative
// digits, the completion of year, day of the year, weekday and daylight flag, the count, and
// double-byte text.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "time_fixture.h"

namespace qxw32 {
namespace {

using test_support::kTimeVariants;
using test_support::ScanIn;
using test_support::VariantName;

using Field = int32_t QXTime::*;

// Pairs a pointer to a member of QXTime with the value expected there, so that a table row names
// just the fields that a scan should fill.
struct Given {
  Field field;
  int32_t value;
};

// Every field -1 but those given.
QXTime Fields(std::initializer_list<Given> given) {
  // The value -1 marks a field that the scan neither read nor completed. All ten start so, and a
  // row therefore also checks that nothing else was set.
  QXTime t{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
  for (const Given& g : given) t.*g.field = g.value;
  return t;
}

// These names keep the table rows short. The values they stand beside count from zero for month (0
// is January), weekday (0 is Sunday) and yearDay (0 is January 1), while day starts at 1 and year
// is the full year.
constexpr Field kSecond = &QXTime::second, kMinute = &QXTime::minute, kHour = &QXTime::hour, kDay = &QXTime::day,
                kMonth = &QXTime::month, kYear = &QXTime::year, kWeekday = &QXTime::weekday,
                kYearDay = &QXTime::yearDay, kDaylight = &QXTime::daylight, kMillisecond = &QXTime::millisecond;

// Turns the record into text with every field named, so that one EXPECT_EQ compares all ten fields
// and a failure shows which one differs.
std::string Show(const QXTime& t) {
  return "second " + std::to_string(t.second) + ", minute " + std::to_string(t.minute) + ", hour " +
         std::to_string(t.hour) + ", day " + std::to_string(t.day) + ", month " + std::to_string(t.month) +
         ", year " + std::to_string(t.year) + ", weekday " + std::to_string(t.weekday) + ", yearDay " +
         std::to_string(t.yearDay) + ", daylight " + std::to_string(t.daylight) + ", millisecond " +
         std::to_string(t.millisecond);
}

writer::TimePlan NamesPlan() {
  writer::TimePlan plan;
  // "cerven" (index 5) is the beginning of "cervenec" (index 6). A reader that took the first name
  // to fit would stop after six characters of "cervenec" and give the wrong month.
  plan.month_names = {"leden", "unor", "brezen", "duben", "kveten", "cerven",
                      "cervenec", "srpen", "zari", "rijen", "listopad", "prosinec"};
  // The byte 0xE4 lies beyond ASCII. Input "m\xE4r" matches through the folding of M alone, while
  // "M\xC4R" must fail, because 0xC4 and 0xE4 are not folded together.
  plan.abbreviated_month_names[2] = "M\xE4r";
  plan.date_time_format = "%a %d %b %Y %T";
  plan.date_format = "%d.%m.%Y";
  plan.time_format = "%H:%M:%S";
  return plan;
}

writer::TimePlan WithoutAmPmPlan() {
  writer::TimePlan plan;
  // With both strings empty, %p has nothing to match and must consume nothing, so "%p %I" over "
  // 01" still reads the space and hour 1.
  plan.am_string = "";
  plan.pm_string = "";
  // Expanding this format meets %x again, so the expansion has to stop by itself. The row that
  // uses it expects %x to read nothing and the following %d to read 7.
  plan.date_format = "%x";  // names itself
  return plan;
}

class TimeScan : public test_support::TimeLocales {
 protected:
  // The base class is set up first, then each plan is added under the stem by which the table rows
  // ask for it.
  void SetUp() override {
    TimeLocales::SetUp();
    Add("cs_CZ", NamesPlan());
    Add("ja_JP", test_support::ErasPlan("%EY/%m/%d"));
    Add("xx_XX", WithoutAmPmPlan());
  }

  // An empty stem selects the system locale of the variant; any other must be one of the stems
  // added in SetUp.
  HLOCALE Handle(const std::string& stem, Variant v) {
    return stem.empty() ? test_support::SystemLocaleOf(v) : Open(stem, v);
  }
};

// One scan and its whole outcome. Rows run in all three variants, so a row's count and fields must
// hold for each of them.
struct ScanCase {
  const char* id;
  const char* stem;  // "" for the system locale (C/POSIX data)
  const char* format;
  const char* input;
  // How much of the input the format consumed; text left over is not counted, so "%A" over
  // "monday, the 3rd" gives 6. A literal that differs, or input that ends too early, gives 0.
  int count;
  // Fields read before a failure stay set: "%Y-%m" over "1994/05" returns 0 but leaves year 1994.
  QXTime expected;
};

const ScanCase kScanCases[] = {
    {"date", "", "%d/%m/%Y", "05/01/1994", 10,
     Fields({{kDay, 5}, {kMonth, 0}, {kYear, 1994}, {kYearDay, 4}, {kWeekday, 3}, {kDaylight, 0}})},
    {"two-digit year alone", "", "%m/%d/%y", "01/05/94", 8, Fields({{kMonth, 0}, {kDay, 5}})},
    {"century and year", "", "%C%y", "1994", 4, Fields({{kYear, 1994}})},
    {"year and century", "", "%y%C", "9419", 4, Fields({{kYear, 1994}})},
    {"full day name without case", "", "%A", "monday, the 3rd", 6, Fields({{kWeekday, 1}})},
    {"abbreviated day name", "", "%a", "Monday", 3, Fields({{kWeekday, 1}})},
    {"month names", "", "%b|%h|%B", "FEB|mar|April", 13, Fields({{kMonth, 3}})},
    {"PM at noon", "", "%I:%M %p", "12:30 PM", 8, Fields({{kHour, 12}, {kMinute, 30}})},
    {"AM at midnight", "", "%I:%M %p", "12:30 AM", 8, Fields({{kHour, 0}, {kMinute, 30}})},
    {"PM afternoon", "", "%I:%M %p", "01:30 pm", 8, Fields({{kHour, 13}, {kMinute, 30}})},
    {"noon without %p", "", "%H:%M", "12:30", 5, Fields({{kHour, 12}, {kMinute, 30}})},
    {"I reads 0 as 12", "", "%I", "00", 2, Fields({{kHour, 12}})},
    {"spaces before a number", "", "%d", "  7", 3, Fields({{kDay, 7}})},
    {"e", "", "%e", " 5", 2, Fields({{kDay, 5}})},
    {"literal mismatch", "", "%Y-%m", "1994/05", 0, Fields({{kYear, 1994}})},
    {"day of the year", "", "%j", "032", 3, Fields({{kYearDay, 31}})},
    {"Sunday as 7", "", "%u", "7", 1, Fields({{kWeekday, 0}})},
    {"w reads one digit", "", "%w%d", "35", 2, Fields({{kWeekday, 3}, {kDay, 5}})},
    {"empty format", "", "", "1994", 0, Fields({})},
    {"empty input", "", "%Y", "", 0, Fields({})},
    {"input ends first", "", "%Y-%m", "1994-", 0, Fields({{kYear, 1994}})},
    {"T", "", "%T", "23:59:58", 8, Fields({{kHour, 23}, {kMinute, 59}, {kSecond, 58}})},
    {"T minus", "", "%-T", "9:8:7", 5, Fields({{kHour, 9}, {kMinute, 8}, {kSecond, 7}})},
    {"D", "", "%D", "01/05/94", 8, Fields({{kMonth, 0}, {kDay, 5}})},
    {"D nested mismatch", "", "%D", "01-05-94", 0, Fields({{kMonth, 0}})},
    {"milliseconds", "", "%H:%M:%S.%k", "01:02:03.007", 12,
     Fields({{kHour, 1}, {kMinute, 2}, {kSecond, 3}, {kMillisecond, 7}})},
    {"numbers unchecked", "", "%m", "13", 2, Fields({{kMonth, 12}})},
    {"characters skipped", "", "%%|%n|%t", "x|y|z", 5, Fields({})},
    {"week numbers dropped", "", "%U %W %V", "12 13 14", 8, Fields({})},
    {"C/POSIX date and time", "", "%c", "Wed Jan 05 12:34:56 UTC 1994", 28,
     Fields({{kWeekday, 3}, {kMonth, 0}, {kDay, 5}, {kHour, 12}, {kMinute, 34}, {kSecond, 56}, {kYear, 1994},
             {kYearDay, 4}, {kDaylight, 0}})},
    {"r", "", "%r", "03:04:05 PM", 11, Fields({{kHour, 15}, {kMinute, 4}, {kSecond, 5}})},
    {"zone", "", "%Z %H", "UTC 07", 6, Fields({{kDaylight, 0}, {kHour, 7}})},
    {"unknown letter as written", "", "%Q%d", "%Q5", 3, Fields({{kDay, 5}})},
    {"unknown letter mismatch", "", "%Q%d", "x5", 0, Fields({})},
    {"lone percent ends", "", "%d%", "5x", 1, Fields({{kDay, 5}})},
    {"name that matches nothing ends", "", "%b %Y", "xyz 1994", 0, Fields({})},
    {"longest name", "cs_CZ", "%B", "cervenec", 8, Fields({{kMonth, 6}})},
    {"shorter name", "cs_CZ", "%B %d", "cerven 3", 8, Fields({{kMonth, 5}, {kDay, 3}})},
    {"case of letters beyond ASCII", "cs_CZ", "%b", "m\xE4r", 3, Fields({{kMonth, 2}})},
    {"only ASCII case folds", "cs_CZ", "%b", "M\xC4R", 0, Fields({})},
    {"system names", "cs_CZ", "%$SB", "July", 4, Fields({{kMonth, 6}})},
    {"locale date", "cs_CZ", "%x", "05.01.1994", 10,
     Fields({{kDay, 5}, {kMonth, 0}, {kYear, 1994}, {kYearDay, 4}, {kWeekday, 3}, {kDaylight, 0}})},
    {"locale date and time", "cs_CZ", "%c", "Wed 05 Jan 1994 12:34:56", 24,
     Fields({{kWeekday, 3}, {kMonth, 0}, {kDay, 5}, {kHour, 12}, {kMinute, 34}, {kSecond, 56}, {kYear, 1994},
             {kYearDay, 4}, {kDaylight, 0}})},
    {"era name and year", "ja_JP", "%EC%Ey", "N25", 3, Fields({{kYear, 1993}})},
    {"era year format", "ja_JP", "%EY", "N205", 4, Fields({{kYear, 1993}})},
    {"era second name", "ja_JP", "%Eq %Ey", "S1 3", 4, Fields({{kYear, 2021}})},
    {"era year in alternative digits", "ja_JP", "%EC%EOy", "N3a10", 5, Fields({{kYear, 1935}})},
    {"era date", "ja_JP", "%Ex", "N205/01/05", 10,
     Fields({{kYear, 1993}, {kMonth, 0}, {kDay, 5}, {kYearDay, 4}, {kWeekday, 2}, {kDaylight, 0}})},
    {"era date and time", "ja_JP", "%Ec", "N205/01/05 12:34:56", 19,
     Fields({{kYear, 1993}, {kMonth, 0}, {kDay, 5}, {kHour, 12}, {kMinute, 34}, {kSecond, 56}, {kYearDay, 4},
             {kWeekday, 2}, {kDaylight, 0}})},
    {"era name alone", "ja_JP", "%EC", "N2", 2, Fields({})},
    {"era name that matches nothing", "ja_JP", "%EC%Ey", "X5", 2, Fields({})},
    {"E without eras reads numbers", "", "%EC%Ey", "1994", 4, Fields({{kYear, 1994}})},
    {"alternative digits, longest", "ja_JP", "%Od", "a10", 3, Fields({{kDay, 10}})},
    {"alternative digit missing", "ja_JP", "%Od", "zz", 0, Fields({})},
    {"alternative two-digit year", "ja_JP", "%C%Oy", "19a94", 5, Fields({{kYear, 1994}})},
    {"O without digits reads numbers", "", "%Od", "12", 2, Fields({{kDay, 12}})},
    {"no AM/PM strings read nothing", "xx_XX", "%p %I", " 01", 3, Fields({{kHour, 1}})},
    {"formats naming themselves", "xx_XX", "%x%d", "7", 1, Fields({{kDay, 7}})},
};

TEST_F(TimeScan, DirectivesNamesErasAndCompletion) {
  for (const ScanCase& row : kScanCases) {
    for (Variant v : kTimeVariants) {
      SCOPED_TRACE(std::string(row.id) + " / " + VariantName(v));
      QXTime t;
      // The count is checked as well as the record, since a failed scan can leave the same fields
      // as a successful one.
      EXPECT_EQ(ScanIn(Handle(row.stem, v), v, row.input, row.format, &t), row.count);
      EXPECT_EQ(Show(t), Show(row.expected));
    }
  }
}

TEST_F(TimeScan, DaylightFromTheZoneUnlessZGivesIt) {
  // A POSIX rule string: daylight time runs from the second Sunday of March to the first Sunday of
  // November. July 15 therefore falls inside it and January 15 outside, with no zone database
  // needed.
  setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
  for (Variant v : kTimeVariants) {
    SCOPED_TRACE(VariantName(v));
    HLOCALE h = test_support::SystemLocaleOf(v);
    QXTime t;
    EXPECT_EQ(ScanIn(h, v, "2024-07-15 12", "%Y-%m-%d %H", &t), 13);
    EXPECT_EQ(t.daylight, 1);
    EXPECT_EQ(ScanIn(h, v, "2024-01-15 12", "%Y-%m-%d %H", &t), 13);
    EXPECT_EQ(t.daylight, 0);
    // The zone rule alone would give 1 for July. %Z reads the standard name and its 0 must win
    // over the completed value.
    EXPECT_EQ(ScanIn(h, v, "2024-07-15 EST", "%Y-%m-%d %Z", &t), 14);
    EXPECT_EQ(t.daylight, 0);
    // The reverse case: a January date with the daylight name gives 1, and the lower-case spelling
    // shows that zone names match without case.
    EXPECT_EQ(ScanIn(h, v, "2024-01-15 edt", "%Y-%m-%d %Z", &t), 14);
    EXPECT_EQ(t.daylight, 1);
    EXPECT_EQ(ScanIn(h, v, "E", "%Z", &t), 1) << "the input ends within the three characters";
  }
}

// The alternative record holds 16-bit fields. Ordinary values pass unchanged, while an unset -1
// keeps its low 16 bits and reads as 0xFFFF.
TEST_F(TimeScan, AltRecordsTakeTheLow16Bits) {
  QXAltTime alt;
  EXPECT_EQ(QXN_ScanStrAltTime(QXN_GetSysLocale(), "1994-01-05", "%Y-%m-%d", &alt), 10);
  EXPECT_EQ(alt.year, 1994);
  EXPECT_EQ(alt.month, 0);
  EXPECT_EQ(alt.day, 5);
  // The format has no weekday, so this value comes from completing the date, which the alternative
  // record must receive too.
  EXPECT_EQ(alt.weekday, 3);
  EXPECT_EQ(alt.hour, 0xFFFF);
  EXPECT_EQ(alt.millisecond, 0xFFFF);
  EXPECT_EQ(QXW_ScanStrAltTime(QXW_GetSysLocale(), u"13:04", u"%H:%M", &alt), 5);
  EXPECT_EQ(alt.hour, 13);
  // The record still held 1994 from the scan before, so this shows that a scan resets the fields
  // it does not read.
  EXPECT_EQ(alt.year, 0xFFFF);
  EXPECT_EQ(QXM_ScanStrAltTime(QXM_GetSysLocale(), "Sunday", "%A", &alt), 6);
  EXPECT_EQ(alt.weekday, 0);
}

// A null record, input or format must give 0 without a crash.
TEST_F(TimeScan, MissingPointers) {
  HLOCALE n = QXN_GetSysLocale();
  QXTime t;
  EXPECT_EQ(QXN_ScanStrTime(n, "1994", "%Y", nullptr), 0);
  EXPECT_EQ(QXN_ScanStrTime(n, nullptr, "%Y", &t), 0);
  // With no input to read, the record is still expected to be reset to -1 in the year.
  EXPECT_EQ(t.year, -1);
  EXPECT_EQ(QXN_ScanStrTime(n, "1994", nullptr, &t), 0);
  EXPECT_EQ(QXN_ScanStrAltTime(n, "1994", "%Y", nullptr), 0);
}

// Shift-JIS text: 年 0x94 0x4E, 月 0x8C 0x8E, 日 0x93 0xFA.
class TimeScanDoubleByte : public test_support::TimeLocales {
 protected:
  void SetUp() override {
    TimeLocales::SetUp();
    writer::TimePlan plan;
    // The names begin with the same digit, and January's is not a prefix of October's, because a
    // lead byte follows the 1 in one and a 0 in the other.
    plan.month_names[0] = "1\x8C\x8E";
    plan.month_names[9] = "10\x8C\x8E";
    // The trail byte 0x4E is also the ASCII letter N, so the format has to be walked by whole
    // characters and not by single bytes.
    plan.date_format = "%Y\x94\x4E%m\x8C\x8E%d\x93\xFA";
    Add("ja_JP", plan, true);
  }
};

TEST_F(TimeScanDoubleByte, ReadsWholeCharactersAndCountsBytes) {
  HLOCALE h = Open("ja_JP", Variant::kMulti);
  QXTime t;
  // Four digits, two pairs of digits and three double-byte characters make 4 + 4 + 6 = 14 bytes.
  // The literal is split because a hex escape would otherwise take the digits after it as its own.
  EXPECT_EQ(QXM_ScanStrTime(h, "1994\x94\x4E" "01\x8C\x8E" "05\x93\xFA", "%x", &t), 14);
  EXPECT_EQ(Show(t), Show(Fields({{kYear, 1994}, {kMonth, 0}, {kDay, 5}, {kYearDay, 4}, {kWeekday, 3},
                                  {kDaylight, 0}})));
  // The count is 4 bytes for three characters: two digits and one double-byte character.
  EXPECT_EQ(QXM_ScanStrTime(h, "10\x8C\x8E", "%B", &t), 4);
  EXPECT_EQ(t.month, 9);
  // 日 against 年: the same length, another character.
  EXPECT_EQ(QXM_ScanStrTime(h, "1994\x93\xFA", "%Y\x94\x4E", &t), 0);
  // The mismatch comes after the year was read, so the year is kept although the scan returns 0.
  EXPECT_EQ(t.year, 1994);
  // A number is looked for character by character: 0x8C 0x8E is no digit, nor its trail byte.
  EXPECT_EQ(QXM_ScanStrTime(h, "\x8C\x8E" "7", "%d", &t), 3);
  EXPECT_EQ(t.day, 7);
  EXPECT_EQ(QXM_ScanStrTime(h, "\x8C\x8E" "7", "%n%d", &t), 3) << "%n skips one whole character";
}

}  // namespace
}  // namespace qxw32
