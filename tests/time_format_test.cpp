// Time formatting in the three variants: each directive and modifier, the padding rules, the
// length limit and its count, nested formats, eras and alternative digits, records with fields
// out of range, and double-byte text.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "time_fixture.h"

namespace qxw32 {
namespace {

using test_support::At;
using test_support::FormatIn;
using test_support::Formatted;
using test_support::kTimeVariants;
using test_support::VariantName;

// Takes the record by value, so calls can be nested to change two fields, and leaves the other
// fields as they were. Weekday and yearDay may then contradict the date, which is how rows reach
// values At does not produce: yearDay 44 on 5 January makes %j print 045.
QXTime With(QXTime t, int32_t QXTime::*field, int32_t value) {
  t.*field = value;
  return t;
}

// The case table below copies this record while it is being initialised. Both are set up at run
// time in order of definition, so this one has to stay above the table. Its yearDay counts from 0,
// hence %j gives 005.
const QXTime kJan5 = At(1994, 1, 5, 12, 34, 56, 7);  // a Wednesday, yearDay 4

// Names are Latin-1 bytes, one per character, so \xE4 is one unit in every variant. The plan sets
// no eras and no alternative digits, which the rows "E without eras" and "O without digits" rely
// on to see %EY print 1994 and %Od print 05.
writer::TimePlan GermanPlan() {
  writer::TimePlan plan;
  plan.abbreviated_day_names = {"So", "Mo", "Di", "Mi", "Do", "Fr", "Sa"};
  plan.day_names = {"Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag"};
  plan.abbreviated_month_names = {"Jan", "Feb", "M\xE4r", "Apr", "Mai", "Jun",
                                  "Jul", "Aug", "Sep", "Okt", "Nov", "Dez"};
  plan.month_names = {"Januar", "Februar", "M\xE4rz",     "April",   "Mai",      "Juni",
                      "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
  plan.date_time_format = "%a %d %b %Y %T";
  plan.date_format = "%d.%m.%Y";
  plan.time_format = "%H:%M:%S";
  plan.short_date_format = "%d.%m.%y";
  return plan;
}

// Formats that name themselves.
writer::TimePlan LoopPlan() {
  writer::TimePlan plan;
  // Expansion stops after three levels: %c yields "<<<>>>", one pair of brackets for each level,
  // and the innermost %c adds nothing. %X doubles at each level but holds no literal, so its
  // result is empty, as is that of %x.
  plan.date_time_format = "<%c>";
  plan.date_format = "%x";
  plan.time_format = "%X%X";
  return plan;
}

// Adds three plans to the inherited library and runs them beside the system locales. Plans have to
// be added before the first Open, because Open builds the library file once and later additions
// would not reach it.
class TimeFormat : public test_support::TimeLocales {
 protected:
  void SetUp() override {
    TimeLocales::SetUp();
    Add("de_DE", GermanPlan());
    Add("ja_JP", test_support::ErasPlan("%EY%m"));
    Add("xx_XX", LoopPlan());
  }

  // A system locale is not put into opened_, so TearDown does not close it. A named stem goes
  // through Open, which records a new handle on each call for TearDown to close.
  HLOCALE Handle(const std::string& stem, Variant v) {
    return stem.empty() ? test_support::SystemLocaleOf(v) : Open(stem, v);
  }
};

// One row of the table, run in all three variants. The expected text is Latin-1, one byte for each
// unit, so the same string and the same length serve Wide as well.
struct FormatCase {
  const char* id;
  const char* stem;  // "" for the system locale (C/POSIX data)
  const char* format;
  QXTime t;
  const char* expected;
  // Counts units with the terminator included: "abcdef" fits at 7 and loses its last letter at 6.
  int max_len = 256;
  // Given apart from the text because a cut result still leaves text behind: "abcdef" at limit 5
  // leaves "abcd" but returns 0. When the cut falls in the last directive the format is used up
  // and the length is returned, as for "%Y" at limit 4, which gives "199" and 3.
  int count = -1;  // -1: the length of expected
};

// Numeric fields are printed as 16-bit unsigned values, so year 70000 gives 70000 - 65536 = 4464
// and day -1 gives 65535, while year -44 loses its sign and prints 44. A name whose index is out
// of range prints nothing, but the number beside it is still written. The era year of 1994 is 05,
// from 1994 - 1989. An alternative digit exists up to 99 only, so %Oj of day 145 falls back to
// plain digits.
const FormatCase kFormatCases[] = {
    {"numbers", "", "%d/%m/%Y", kJan5, "05/01/1994"},
    {"minus", "", "%-d/%-m", kJan5, "5/1"},
    {"plus space", "", "%+_d", kJan5, " 5"},
    {"plus alone pads zero", "", "%+m|%+0m", kJan5, "01|01"},
    {"e unpadded", "", "%e", kJan5, "5"},
    {"e plus", "", "%+e|%+0e|%+_e", kJan5, " 5| 5| 5"},
    {"e two digits", "", "%e|%+e|%+0e", At(1994, 1, 15), "15|15|15"},
    {"j three digits", "", "%j", kJan5, "005"},
    {"j one pad", "", "%j", With(kJan5, &QXTime::yearDay, 44), "045"},
    {"j no pad", "", "%j", With(kJan5, &QXTime::yearDay, 144), "145"},
    {"j minus", "", "%-j", With(kJan5, &QXTime::yearDay, 4), "5"},
    {"j space pad", "", "%+_j", kJan5, " 05"},
    {"milliseconds", "", "%k", kJan5, "007"},
    {"I at midnight", "", "%I", At(1994, 1, 5, 0), "12"},
    {"I at noon", "", "%I %p", At(1994, 1, 5, 12), "12 PM"},
    {"I afternoon", "", "%I %p", At(1994, 1, 5, 13), "01 PM"},
    {"AM", "", "%p", At(1994, 1, 5, 11), "AM"},
    {"H M S", "", "%H:%M:%S", At(1994, 1, 5, 9, 8, 7), "09:08:07"},
    {"century", "", "%C", kJan5, "19"},
    {"century padded", "", "%C", At(905, 1, 5), "09"},
    {"century padded under minus", "", "%-C", At(905, 1, 5), "09"},
    {"century space padded", "", "%+_C", At(905, 1, 5), " 9"},
    {"short year", "", "%y", At(2005, 1, 5), "05"},
    {"year as it stands", "", "%Y", At(905, 1, 5), "905"},
    {"year without sign", "", "%Y|%y|%C", With(kJan5, &QXTime::year, -44), "44|44|00"},
    {"Sunday", "", "%u %w", At(1994, 1, 9), "7 0"},
    {"weekday plus", "", "%+u|%+w", kJan5, "03|03"},
    {"D", "", "%D", kJan5, "01/05/94"},
    {"D minus", "", "%-D", kJan5, "1/5/94"},
    {"D space", "", "%+_D", kJan5, " 1/ 5/94"},
    {"T", "", "%T", At(1994, 1, 5, 9, 8, 7), "09:08:07"},
    {"T minus", "", "%-T", At(1994, 1, 5, 9, 8, 7), "9:8:7"},
    {"T space", "", "%+_T", At(1994, 1, 5, 9, 8, 7), " 9: 8: 7"},
    {"c in C/POSIX", "", "%c", kJan5, "Wed Jan 05 12:34:56 UTC 1994"},
    {"x X r", "", "%x|%X|%r", At(1994, 1, 5, 15, 4, 5), "Wed Jan 05|03:04:05|03:04:05 PM"},
    {"s empty in C/POSIX", "", "[%s]", kJan5, "[]"},
    {"names", "", "%a %A %b %h %B", kJan5, "Wed Wednesday Jan Jan January"},
    {"characters", "", "%%|%n|%t", kJan5, "%|\n|\t"},
    {"zone", "", "%Z", kJan5, "UTC"},
    {"week numbers", "", "%U %V %W", kJan5, "01 01 01"},
    // 2023 began on a Sunday: the formulas count the weeks from 0 there.
    {"week from Sunday", "", "%U|%W|%V", At(2023, 1, 1), "00|00|53"},
    {"week from Monday", "", "%U|%W|%V", At(2023, 1, 2), "00|00|53"},
    {"week numbers in December", "", "%U %V %W", At(2024, 12, 31), "52 52 52"},
    {"unknown letter shown", "", "%Q|%-Q|%+_Q", kJan5, "%Q|%-Q|%+_Q"},
    {"lone percent ends", "", "ab%", kJan5, "ab"},
    {"modifiers at the end", "", "ab%-+", kJan5, "ab"},
    {"dollar at the end", "", "ab%$", kJan5, "ab"},
    {"limit cuts literals", "", "abcdef", kJan5, "abcd", 5, 0},
    {"limit fits", "", "abcdef", kJan5, "abcdef", 7, 6},
    {"limit one short", "", "abcdef", kJan5, "abcde", 6, 0},
    {"limit in the last directive", "", "%Y", kJan5, "199", 4, 3},
    {"limit before a directive", "", "ab%Y", kJan5, "ab", 3, 0},
    {"limit in a nested format", "", "%D!", kJan5, "01/0", 5, 0},
    {"limit of one", "", "%Y", kJan5, "", 1, 0},
    {"empty format", "", "", kJan5, "", 1, 0},
    {"month out of range", "", "[%b|%B|%m]", With(kJan5, &QXTime::month, 12), "[||13]"},
    {"month below range", "", "[%b|%m]", With(kJan5, &QXTime::month, -1), "[|00]"},
    {"weekday out of range", "", "[%a|%A|%w]", With(kJan5, &QXTime::weekday, 9), "[||9]"},
    {"hour beyond a day", "", "[%p|%H|%I]", At(1994, 1, 5, 25), "[|25|01]"},
    {"year beyond 16 bits", "", "%Y", With(kJan5, &QXTime::year, 70000), "4464"},
    {"negative fields", "", "%d|%M", With(With(kJan5, &QXTime::day, -1), &QXTime::minute, -2), "65535|65534"},
    {"locale names", "de_DE", "%a %A %b %B", At(1994, 3, 5), "Sa Samstag M\xE4r M\xE4rz"},
    {"system names", "de_DE", "%$SB|%$Sa|%$XB", At(1994, 3, 5), "March|Sat|M\xE4rz"},
    {"locale formats", "de_DE", "%x|%X|%c", kJan5, "05.01.1994|12:34:56|Mi 05 Jan 1994 12:34:56"},
    {"short date", "de_DE", "%s", kJan5, "05.01.94"},
    {"E without eras", "de_DE", "%EY|%Ey|%EC|%Ex|[%Eq]", kJan5, "1994|94|19|05.01.1994|[]"},
    {"O without digits", "de_DE", "%Oy|%Od", kJan5, "94|05"},
    {"era year", "ja_JP", "%Ey|%EOy", kJan5, "05|a5"},
    {"era year plain", "ja_JP", "%EC|%Eq", kJan5, "N2|S2"},
    {"era year format", "ja_JP", "%EY", kJan5, "N205"},
    {"era date format", "ja_JP", "%Ex", kJan5, "N20501"},
    {"era date and time", "ja_JP", "%Ec", kJan5, "N20501 12:34:56"},
    {"before the eras", "ja_JP", "%EC|%Ey", At(1900, 1, 1), "before|1900"},
    {"after the eras", "ja_JP", "%EC|%Eq|%EY", At(2031, 1, 1), "after|after|after2031"},
    {"in a gap between eras", "ja_JP", "%EC|%Ey|[%Eq]", At(1989, 1, 7), "19|89|[]"},
    {"q without E", "ja_JP", "[%q]", kJan5, "[]"},
    {"alternative digits", "ja_JP", "%Oy|%Od|%+Od|%-Od|%Oj", kJan5, "a94|a5|0a5|a5|a5"},
    {"no alternative digit beyond 99", "ja_JP", "%OY|%Oj", With(kJan5, &QXTime::yearDay, 144), "1994|145"},
    {"formats naming themselves", "xx_XX", "%x|%X|%c", kJan5, "||<<<>>>"},
};

// The trace carries the row's id and the variant, since one failing row may fail in one variant
// alone. The expectations do not stop the loop, so one run shows every failing row.
TEST_F(TimeFormat, DirectivesModifiersAndLimits) {
  for (const FormatCase& row : kFormatCases) {
    for (Variant v : kTimeVariants) {
      SCOPED_TRACE(std::string(row.id) + " / " + VariantName(v));
      const Formatted out = FormatIn(Handle(row.stem, v), v, row.format, row.t, static_cast<uint16_t>(row.max_len));
      EXPECT_EQ(out.text, row.expected);
      // The length of the expected bytes equals the count in units for Wide too, as the text holds
      // one byte for each unit.
      const int count = row.count >= 0 ? row.count : static_cast<int>(std::string(row.expected).size());
      EXPECT_EQ(out.count, count);
    }
  }
}

TEST_F(TimeFormat, ZoneNameFollowsDaylightTime) {
  // Replaces the UTC zone of SetUp after the client was initialised, so the names must come from
  // the zone in force at the time of the call. Daylight time runs from the second Sunday in March
  // to the first in November. At leaves daylight at 0 in both records, so EDT for July has to
  // follow from the date.
  setenv("TZ", "EST5EDT,M3.2.0,M11.1.0", 1);
  for (Variant v : kTimeVariants) {
    SCOPED_TRACE(VariantName(v));
    HLOCALE h = test_support::SystemLocaleOf(v);
    EXPECT_EQ(FormatIn(h, v, "%Z", At(2024, 7, 15, 12)).text, "EDT");
    EXPECT_EQ(FormatIn(h, v, "%Z", At(2024, 1, 15, 12)).text, "EST");
  }
}

TEST_F(TimeFormat, AltRecordsHaveNoDayOfYear) {
  // The weekday, 3, stands before the day of the month, 5, and the month counts from 0. There is
  // no yearDay, and %j shows 000, where a full record of 1 January would show 001.
  const QXAltTime alt{1994, 0, 3, 5, 13, 4, 5, 7};
  HLOCALE n = QXN_GetSysLocale();
  char out[64];
  EXPECT_EQ(QXN_FmtStrAltTime(n, out, "%Y-%m-%d %H:%M:%S.%k %a %j", &alt, sizeof out), 31);
  EXPECT_STREQ(out, "1994-01-05 13:04:05.007 Wed 000");
  char16_t wide[64];
  // The limit is in units, so it is 64 here and not sizeof wide, which would be twice that.
  EXPECT_EQ(QXW_FmtStrAltTime(QXW_GetSysLocale(), wide, u"%I%p", &alt, 64), 4);
  EXPECT_EQ(std::u16string(wide), u"01PM");
  EXPECT_EQ(QXM_FmtStrAltTime(QXM_GetSysLocale(), out, "%B", &alt, sizeof out), 7);
  EXPECT_STREQ(out, "January");
}

// A format kept further on in the destination is read before the text reaches it: the names
// written ahead of it must not run over it.
TEST_F(TimeFormat, AFormatInsideTheDestinationIsReadAsWritten) {
  const QXTime t = At(1994, 1, 5, 13, 4, 5);
  char separate[64];
  // The same format read from outside the buffer gives the reference: 3 + 1 + 7 + 1 + 2 + 1 + 4 =
  // 19 characters.
  ASSERT_EQ(QXN_FmtStrTime(QXN_GetSysLocale(), separate, "%a %B %d %Y", &t, sizeof separate), 19);
  char buffer[64] = {};
  // The text and its terminator take bytes 0 to 19 and the format starts at 24, so the two do not
  // overlap. The limit of 64 spans the format as well and does not protect it: writing beyond the
  // text, even blank filler, would spoil directives not yet read.
  std::strcpy(buffer + 24, "%a %B %d %Y");
  EXPECT_EQ(QXN_FmtStrTime(QXN_GetSysLocale(), buffer, buffer + 24, &t, sizeof buffer), 19);
  EXPECT_STREQ(buffer, separate);
  char16_t wide[64] = {};
  // copy adds no terminator; the zeroed array supplies it after the five units.
  std::u16string(u"%A %b").copy(wide + 40, 5);
  EXPECT_EQ(QXW_FmtStrTime(QXW_GetSysLocale(), wide, wide + 40, &t, 64), 13);
  EXPECT_EQ(std::u16string(wide), u"Wednesday Jan");
}

TEST_F(TimeFormat, MissingPointersWriteNothing) {
  HLOCALE n = QXN_GetSysLocale();
  // Filled with a visible letter so that a destination emptied by the call can be told from one
  // left alone.
  char out[8] = "xxxxxxx";
  EXPECT_EQ(QXN_FmtStrTime(n, nullptr, "%Y", &kJan5, 8), 0);
  EXPECT_EQ(QXN_FmtStrTime(n, out, "%Y", nullptr, 8), 0);
  EXPECT_STREQ(out, "");
  // The call before emptied the buffer, so it is filled again, terminator included. Otherwise the
  // next check would pass without the call doing anything.
  std::memcpy(out, "xxxxxxx", 8);
  EXPECT_EQ(QXN_FmtStrTime(n, out, nullptr, &kJan5, 8), 0);
  EXPECT_STREQ(out, "");
  std::memcpy(out, "xxxxxxx", 8);
  EXPECT_EQ(QXN_FmtStrTime(n, out, "%Y", &kJan5, 0), 0);
  EXPECT_EQ(out[0], 'x') << "maxLen 0 leaves no room for the terminator";
  EXPECT_EQ(QXN_FmtStrAltTime(n, out, "%Y", nullptr, 8), 0);
}

// Shift-JIS text: 年 0x94 0x4E, 月 0x8C 0x8E, 日 0x93 0xFA.
class TimeFormatDoubleByte : public test_support::TimeLocales {
 protected:
  // The plan replaces one month name, one day name and the date format, and keeps the defaults for
  // the rest. Passing true makes Add write the Multibyte record alone, with the lead bytes that
  // tell the formatter where a character is two bytes long. The trail byte 0x4E is also the letter
  // N in ASCII, so bytes cannot be judged singly.
  void SetUp() override {
    TimeLocales::SetUp();
    writer::TimePlan plan;
    plan.month_names[0] = "1\x8C\x8E";
    plan.abbreviated_day_names[3] = "\x90\x85";  // 水
    plan.date_format = "%Y\x94\x4E%m\x8C\x8E%d\x93\xFA";
    Add("ja_JP", plan, true);
  }
};

// A character that does not fit whole is dropped whole. With limit 3 there is room for two bytes,
// and after "1" the two-byte character no longer fits, so "1" is left.
TEST_F(TimeFormatDoubleByte, CountsBytesAndNeverCutsACharacter) {
  HLOCALE h = Open("ja_JP", Variant::kMulti);
  struct Case {
    const char* format;
    int max_len;
    const char* expected;
    int count;
  };
  // The literals are split after an escape such as \x4E because the digits that follow would
  // otherwise be read as part of it. The full date is 4 + 2 + 2 + 2 + 2 + 2 = 14 bytes; limit 12
  // leaves room for 11, which ends after the first digit of the day.
  const Case cases[] = {
      {"%x", 64, "1994\x94\x4E" "01\x8C\x8E" "05\x93\xFA", 14},
      {"%B(%a)", 64, "1\x8C\x8E(\x90\x85)", 7},
      {"%B", 3, "1", 1},   // the directive was the last: the format was used up
      {"%B!", 3, "1", 0},
      {"%B", 4, "1\x8C\x8E", 3},
      {"\x93\xFA%d", 2, "", 0},  // a double-byte literal needs two bytes
      {"\x93\xFA", 3, "\x93\xFA", 2},
      {"a\x93\xFA", 3, "a", 0},
      {"%x", 12, "1994\x94\x4E" "01\x8C\x8E" "0", 11},
      {"%\x93\xFA", 64, "%\x93\xFA", 3},  // a double-byte character after '%' is shown as written
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    const Formatted out = FormatIn(h, Variant::kMulti, c.format, kJan5, static_cast<uint16_t>(c.max_len));
    EXPECT_EQ(out.text, c.expected);
    EXPECT_EQ(out.count, c.count);
  }
}

}  // namespace
}  // namespace qxw32
