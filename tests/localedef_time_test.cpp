// The LC_TIME compiler: strftime formats in the library's directive language, names and their
// slots, eras and alternative digits, errors at their lines, and glibc's own compilation of the
// same sources read back through the library.
#include <gtest/gtest.h>
#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "ctype/utf8.h"
#include "library/writer/library_writer.h"
#include "library/writer/time_payload.h"
#include "glibc_locale.h"
#include "library_fixture.h"
#include "locale/locale.h"
#include "payload_load_support.h"
#include "qxw32.h"
#include "test_support.h"
#include "time/time_data.h"
#include "tools/localedef/category_compilers.h"
#include "tools/localedef/charmap.h"
#include "tools/localedef/source_reader.h"
#include "tools/localedef/target_charset.h"
#include "tools/localedef/time_format.h"

namespace qxw32::localedef {
namespace {

using test_support::TempDir;

// Widens each char to one code point, so the input has to be ASCII. Formats with other characters
// are written as U"" literals in the tests instead of passing through here.
std::u32string U32(const std::string& ascii) { return std::u32string(ascii.begin(), ascii.end()); }

// --- strftime to the library's directives ---

TEST(TimeFormatTranslation, EveryDirectiveAndFlag) {
  struct Row {
    const char* posix;
    const char* library;
    const char* warning;  // part of the one warning expected, or "" for none
  };
  // The two languages differ in the default padding. In strftime a bare %e pads with a space,
  // which the library writes "%+e", while strftime's unpadded "%-e" becomes a bare "%e".
  // Directives with no exact counterpart are rebuilt from a related one: %k becomes the hour %H
  // with the space-padding flags, "%+_H", and "%0e" becomes plain "%d", which already pads with a
  // zero.
  const Row rows[] = {
      // the same in both languages
      {"%a %A %b %B %c %C %d %D %H %I %j %m %M %n %p %r %S %t %T %U %V %w %W %x %X %y %Y %Z %%",
       "%a %A %b %B %c %C %d %D %H %I %j %m %M %n %p %r %S %t %T %U %V %w %W %x %X %y %Y %Z %%", ""},
      {"%u", "%u", ""},
      // padding that differs
      {"%e", "%+e", ""},
      {"%-e", "%e", ""},
      {"%_e", "%+e", ""},
      {"%0e", "%d", ""},
      {"%k", "%+_H", ""},
      {"%-k", "%-H", ""},
      {"%0k", "%H", ""},
      {"%l", "%+_I", ""},
      {"%_l", "%+_I", ""},
      {"%0l", "%I", ""},
      {"%-d.%-m.", "%-d.%-m.", ""},
      {"%_d %_H %_m", "%+_d %+_H %+_m", ""},
      {"%0d %0M", "%d %M", ""},
      {"%-j", "%-j", ""},
      {"%-Y %_u %0w", "%Y %u %w", ""},
      // written with others
      {"%R", "%H:%M", ""},
      {"%F", "%Y-%m-%d", ""},
      {"%h", "%b", ""},
      {"%I:%M %P", "%I:%M %p", "'%P' is written as '%p'"},
      // era and alternative-digit forms
      {"%EC%Ey %EY %Ex %Ec", "%EC%Ey %EY %Ex %Ec", ""},
      {"%Od %OH %OI %Om %OM %OS %Oy %OU %OV %OW %Ou %Ow", "%Od %OH %OI %Om %OM %OS %Oy %OU %OV %OW %Ou %Ow", ""},
      {"%Oe", "%Oe", ""},
      {"%Ok", "%O+_H", ""},
      {"%-Od", "%O-d", ""},
      {"%EX", "%X", "'%EX' is written as '%X'"},
      {"%OC", "%C", "'%OC' is written as '%C'"},
      {"%Ed", "%d", "the 'E' of '%Ed' is left out"},
      {"%Op", "%p", "the 'O' of '%Op' is left out"},
      // no equivalent
      {"%H:%M %z", "%H:%M ", "'%z' has no equivalent"},
      {"%s", "", "'%s' has no equivalent"},
      {"%G-%V", "-%V", "'%G' has no equivalent"},
      {"%g", "", "'%g' has no equivalent"},
      {"%+", "", "'%+' has no equivalent"},
      {"%Q", "", "'%Q' is not a strftime directive"},
      {"%^a", "%a", "the '^' flag of '%^a' is not supported"},
      {"%#Z", "%Z", "the '#' flag of '%#Z' is not supported"},
      {"%10A", "%A", "the field width of '%10A' is not supported"},
      {"100%", "100", "'%' at the end of a format"},
      {"%-", "", "'%-' at the end of a format"},
  };
  // Each row runs the whole path from ASCII to UTF-32, through the translator and back as UTF-8,
  // so the table can stay in plain strings.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.posix);
    TranslatedTimeFormat t = TranslateTimeFormat(U32(row.posix));
    EXPECT_EQ(utf8::Encode(t.format), row.library);
    // An empty string in the row demands that there be no warnings at all, not merely no matching
    // one. The text after << is evaluated on failure alone, so warnings[0] is read here when at
    // least one exists.
    if (row.warning[0] == '\0') {
      EXPECT_TRUE(t.warnings.empty()) << t.warnings[0];
    } else {
      // The size is asserted rather than expected because the next line indexes the first warning.
      // Demanding exactly one also catches a translator that reports the same directive twice.
      ASSERT_EQ(t.warnings.size(), 1u);
      EXPECT_NE(t.warnings[0].find(row.warning), std::string::npos) << t.warnings[0];
    }
  }
}

// The first format needs no change, so its Japanese text must come back identical. In the second,
// %e grows by one character to "%+e", which shows that the text following a rewritten directive is
// neither lost nor overwritten.
TEST(TimeFormatTranslation, TextAroundDirectivesIsKept) {
  std::u32string posix = U"%Y\u5E74%m\u6708%d\u65E5 (%A) %H\u6642";
  EXPECT_EQ(TranslateTimeFormat(posix).format, posix);
  EXPECT_EQ(TranslateTimeFormat(U"%e\u65E5").format, U"%+e\u65E5");
}

// A format cut to fit a slot may stop anywhere, so an unfinished directive at its end has to go,
// flags and modifiers included. Finding it takes a scan from the start: in "%%%" the first two
// characters are a complete literal percent and the third begins a new directive, leaving "%%",
// which looking at the last '%' alone could not tell apart from a complete pair.
TEST(TimeFormatTranslation, CutFormatsEndBetweenDirectives) {
  struct Row {
    const char* format;
    const char* kept;
  };
  const Row rows[] = {{"%d.%m.%Y", "%d.%m.%Y"}, {"%d.%m.%", "%d.%m."}, {"%a %+", "%a "},
                      {"%a %+_", "%a "},        {"%$", ""},             {"%E", ""},
                      {"%%%", "%%"},            {"%O+0d %-", "%O+0d "}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.format);
    EXPECT_EQ(utf8::Encode(WithoutPartialDirective(U32(row.format))), row.kept);
  }
}

// --- the compiler on small sources ---

constexpr const char kPreamble[] = "comment_char %\nescape_char /\nLC_TIME\n";
// The file line on which an inline body begins: the preamble is three lines, so the body starts on
// the fourth. A line added to or taken from kPreamble must be matched here, or every test of a
// reported position fails. The preamble also makes '/' the escape character, which is why dates in
// the sources below are written with "//" and a final '/' continues a line.
constexpr int kBodyLine = 4;

// These names take five source lines, since 'mon' is continued on a second one. A keyword appended
// right after them therefore stands at kBodyLine + 5, a number one test relies on.
constexpr const char kCompleteNames[] =
    "abday \"So\";\"Mo\";\"Di\";\"Mi\";\"Do\";\"Fr\";\"Sa\"\n"
    "day \"Sonntag\";\"Montag\";\"Dienstag\";\"Mittwoch\";\"Donnerstag\";\"Freitag\";\"Samstag\"\n"
    "abmon \"Jan\";\"Feb\";\"M<U00E4>r\";\"Apr\";\"Mai\";\"Jun\";\"Jul\";\"Aug\";\"Sep\";\"Okt\";\"Nov\";\"Dez\"\n"
    "mon \"Januar\";\"Februar\";\"M<U00E4>rz\";\"April\";\"Mai\";\"Juni\";\"Juli\";\"August\";\"September\";/\n"
    "    \"Oktober\";\"November\";\"Dezember\"\n";

// What one compilation leaves behind: the plan and everything reported on the way. ok stays false
// when compilation never got as far as CompileTime. path is set for inline sources and left empty
// for the machine's own, so position checks work with inline ones.
struct TimeResult {
  bool ok = false;
  writer::TimePlan plan;
  Diagnostics diagnostics;
  std::string path;

  // Counts messages, not occurrences: a message holding the part twice adds one. Comparing the
  // result with 1 thus checks both that something was reported and that it was not repeated.
  size_t Count(const std::string& part) const {
    size_t n = 0;
    for (const std::string& m : diagnostics.messages()) n += m.find(part) != std::string::npos ? 1 : 0;
    return n;
  }
  std::string All() const {
    std::string all;
    for (const std::string& m : diagnostics.messages()) all += m + "\n";
    return all;
  }
};

// One reader is built on first use and shared by all tests that compile installed locale sources.
// Those tests depend on the sources found along the default search path of the machine.
SourceReader& MachineSources() {
  static SourceReader reader(SourceReader::DefaultSearchPath());
  return reader;
}

// Returns void and fills a result through a pointer because gtest's ASSERT macros return from the
// function they stand in. A failure here does not stop the calling test: the caller receives a
// result with ok still false, and its own ASSERT on ok ends it.
void CompileSource(SourceReader& reader, const std::string& source, const std::string& charmap_name,
                   Variant variant, TimeResult* result) {
  Charmap charmap;
  ASSERT_TRUE(charmap.Load(charmap_name, result->diagnostics));
  LocaleSource locale;
  ASSERT_TRUE(reader.Read(source, result->diagnostics, &locale)) << result->All();
  const CategorySource* time = locale.Find("LC_TIME");
  ASSERT_NE(time, nullptr);
  TargetCharset target(charmap, variant);
  // As the locale compiler does: characters the charmap lacks are transliterated.
  const CategorySource* ctype = locale.Find("LC_CTYPE");
  // A source without LC_CTYPE gets an empty table, so characters its charmap lacks are dropped
  // rather than replaced. The inline sources contain LC_TIME alone and behave this way. The target
  // is handed the address of this local, which has to stay in scope until CompileTime returns, and
  // it must be set before that call.
  TransliterationTable transliterations = ctype != nullptr ? ReadTransliterations(*ctype, charmap) : TransliterationTable();
  target.set_transliterations(&transliterations);
  result->ok = CompileTime(*time, target, result->diagnostics, &result->plan);
}

// Writes the body between the preamble and the closing line and compiles that file. Calls that
// share a directory reuse one file name and truncate it, so each compilation sees its own body.
// The path is kept in the result for tests that check "path:line" in messages.
TimeResult CompileInline(const TempDir& dir, const std::string& body, const std::string& charmap = "ISO-8859-1",
                         Variant variant = Variant::kNarrow) {
  TimeResult result;
  result.path = dir.File("xx_XX");
  // The stream is a temporary, destroyed at the end of this statement. The file is therefore
  // flushed and closed before the reader opens it.
  std::ofstream(result.path) << kPreamble << body << "END LC_TIME\n";
  SourceReader reader({dir.File("")});
  CompileSource(reader, result.path, charmap, variant, &result);
  return result;
}

TimeResult CompileMachine(const std::string& source, const std::string& charmap, Variant variant) {
  TimeResult result;
  CompileSource(MachineSources(), source, charmap, variant, &result);
  return result;
}

TEST(TimeCompiler, NamesAndFormats) {
  TempDir dir;
  TimeResult r = CompileInline(dir, std::string(kCompleteNames) +
                                        "am_pm \"vorm.\";\"nachm.\"\n"
                                        "d_t_fmt \"%a %e %b %Y, %k:%M\"\n"
                                        "d_fmt \"%d.%m.%Y\"\n"
                                        "t_fmt \"%T\"\n"
                                        "t_fmt_ampm \"\"\n");
  ASSERT_TRUE(r.ok) << r.All();
  EXPECT_EQ(r.plan.abbreviated_day_names[0].Bytes(), "So");
  EXPECT_EQ(r.plan.day_names[6].Bytes(), "Samstag");
  // <U00E4> in the source becomes the single byte E4 in ISO-8859-1, so the name takes three bytes.
  EXPECT_EQ(r.plan.abbreviated_month_names[2].Bytes(), "M\xE4r");
  EXPECT_EQ(r.plan.month_names[11].Bytes(), "Dezember");
  EXPECT_EQ(r.plan.am_string.Bytes(), "vorm.");
  EXPECT_EQ(r.plan.pm_string.Bytes(), "nachm.");
  EXPECT_EQ(r.plan.date_time_format.Bytes(), "%a %+e %b %Y, %+_H:%M");
  EXPECT_EQ(r.plan.date_format.Bytes(), "%d.%m.%Y");
  // The source has one date format, d_fmt, and it fills both the date and the short date slots.
  EXPECT_EQ(r.plan.short_date_format.Bytes(), "%d.%m.%Y");
  EXPECT_EQ(r.plan.time_format.Bytes(), "%T");
  // strftime's %r falls back on the POSIX format when t_fmt_ampm is empty; so does the library.
  EXPECT_EQ(r.plan.twelve_hour_time_format.Bytes(), "%I:%M:%S %p");
  EXPECT_TRUE(r.plan.eras.empty());
  EXPECT_TRUE(r.plan.alt_digits.empty());
  EXPECT_EQ(r.plan.era_years_from_january, 0);
  // A source in which everything has a place must compile without a single message, so a new
  // warning in the compiler shows up here first.
  EXPECT_EQ(r.diagnostics.messages().size(), 0u) << r.All();
}

// Keywords and directives the library cannot take draw warnings, not errors: compilation succeeds
// and the rest of the plan is filled as usual.
TEST(TimeCompiler, WhatHasNoPlaceIsNamedOnce) {
  TempDir dir;
  TimeResult r = CompileInline(dir, std::string(kCompleteNames) +
                                        "d_t_fmt \"%a %d %b %Y %T %z\"\n"
                                        "d_fmt \"%F %z\"\n"
                                        "date_fmt \"%a %e %b %H:%M:%S %Z %Y\"\n"
                                        "week 7;19971130;4\n"
                                        "first_weekday 2\n"
                                        "alt_mon \"a\";\"b\";\"c\";\"d\";\"e\";\"f\";\"g\";\"h\";\"i\";\"j\";\"k\";\"l\"\n"
                                        "mystery \"x\"\n");
  ASSERT_TRUE(r.ok) << r.All();
  // %F is spelled out and %z dropped, but the space between them is ordinary text and stays at the
  // end.
  EXPECT_EQ(r.plan.date_format.Bytes(), "%Y-%m-%d ");
  // The alt_mon names must not replace those given by mon.
  EXPECT_EQ(r.plan.month_names[0].Bytes(), "Januar");
  // Both d_t_fmt and d_fmt contain %z, yet one warning is expected for the category as a whole.
  EXPECT_EQ(r.Count("'%z' has no equivalent"), 1u) << r.All();
  EXPECT_EQ(r.Count("'date_fmt' has no place"), 1u);
  EXPECT_EQ(r.Count("'week' has no place"), 1u);
  EXPECT_EQ(r.Count("'first_weekday' has no place"), 1u);
  EXPECT_EQ(r.Count("'alt_mon' is not supported"), 1u);
  EXPECT_EQ(r.Count("'mystery' is not a keyword of LC_TIME"), 1u);
  EXPECT_EQ(r.Count(r.path + ":" + std::to_string(kBodyLine + 5) + ": warning: '%z'"), 1u) << r.All();
  EXPECT_EQ(r.diagnostics.error_count(), 0u);
}

TEST(TimeCompiler, ErrorsNameTheirLine) {
  // line counts from 0 at the first line of the body. The second row opens with an empty line, so
  // its error belongs to 4 + 1 = 5.
  struct Row {
    const char* body;
    int line;  // of the body
    const char* message;
  };
  // In the row with two eras the first is valid and the second, on a continuation line, is not:
  // the error quotes the bad entry but names the line where the keyword stands. The other era rows
  // each break one rule: a month 13, a 30th of February, a direction that is neither + nor -, an
  // open end without its sign, and too few fields.
  const Row rows[] = {
      {"abday \"So\";\"Mo\";\"Di\";\"Mi\";\"Do\";\"Fr\"\n", 0, "expected 7 strings after 'abday', found 6"},
      {"\nmon \"a\";\"b\"\n", 1, "expected 12 strings after 'mon', found 2"},
      {"am_pm \"AM\"\n", 0, "expected 2 strings after 'am_pm', found 1"},
      {"day \"So\";\"Mo\";\"Di\";\"Mi\";\"Do\";\"Fr\";6\n", 0, "expected a string as operand of 'day'"},
      {"d_fmt \"%d\";\"%m\"\n", 0, "expected one string after 'd_fmt', found 2"},
      {"t_fmt 12\n", 0, "expected a string as operand of 't_fmt'"},
      {"era \"+:1:1989//01//08:2019//04//30:Heisei:%EC%Ey\";/\n    \"+:x:1926//12//25:1989//01//07:Showa\"\n", 0,
       "expected an era as \"direction:offset:start_date:end_date:era_name:era_format\", found \"+:x:"},
      {"era \"+:1:1989//13//08:+*:Heisei\"\n", 0, "expected an era as"},
      {"era \"+:1:1989//02//30:+*:Heisei\"\n", 0, "expected an era as"},
      {"era \"*:1:1989//01//08:+*:Heisei\"\n", 0, "expected an era as"},
      {"era \"+:1:1989//01//08:*:Heisei\"\n", 0, "expected an era as"},
      {"era \"+:1:1989//01//08\"\n", 0, "expected an era as"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.body);
    TempDir dir;
    TimeResult r = CompileInline(dir, row.body);
    EXPECT_FALSE(r.ok);
    // The position and severity are matched together with the message, so the right text at the
    // wrong line, or as a warning, fails the row.
    std::string at = r.path + ":" + std::to_string(kBodyLine + row.line) + ": error: ";
    EXPECT_EQ(r.Count(at + row.message), 1u) << r.All();
  }
}

TEST(TimeCompiler, TextIsFittedToItsSlot) {
  TempDir dir;
  // 40 letters for a 31-byte slot; a format whose cut would fall inside a directive.
  const std::string long_name(40, 'x');
  // The body gives 'day' twice, once in the complete names and again here. The expectations below
  // need the later one to win, since the first would leave "Sonntag" in the slot.
  TimeResult r = CompileInline(dir, std::string(kCompleteNames) + "am_pm \"<U20AC>AM\";\"PM\"\n" +
                                        "day \"" + long_name + "\";\"M\";\"D\";\"M\";\"D\";\"F\";\"S\"\n" +
                                        "d_t_fmt \"%A, %d. %B %Y um %H:%M:%S Uhr\"\n");
  ASSERT_TRUE(r.ok) << r.All();
  EXPECT_EQ(r.plan.day_names[0].Bytes(), std::string(31, 'x'));
  EXPECT_EQ(r.Count("'day' text"), 1u) << r.All();
  // "%A, %d. %B %Y um %H:%M:%S Uhr" is 29 characters; translated the same, it fits whole.
  EXPECT_EQ(r.plan.date_time_format.Bytes(), "%A, %d. %B %Y um %H:%M:%S Uhr");
  // The euro sign is not in ISO-8859-1 and this source has no transliteration table, so it is left
  // out and the rest of the string is kept.
  EXPECT_EQ(r.plan.am_string.Bytes(), "AM");
  EXPECT_EQ(r.Count("LC_TIME: characters ISO-8859-1 lacks and no transliteration replaces are left out (the "
                    "first: <U20AC> in 'am_pm')"),
            1u)
      << r.All();

  // This format is 32 characters, one more than the slot takes. Cutting at 31 leaves a lone '%',
  // which is removed too, so 30 characters remain.
  TimeResult cut = CompileInline(dir, std::string(kCompleteNames) + "d_t_fmt \"xy%A, der %d. %B %Y, um %H:%M:%S\"\n");
  ASSERT_TRUE(cut.ok) << cut.All();
  // 31 characters would end in the '%' of "%S".
  EXPECT_EQ(cut.plan.date_time_format.Bytes(), "xy%A, der %d. %B %Y, um %H:%M:");
  EXPECT_EQ(cut.Count("'d_t_fmt' format"), 1u) << cut.All();

  // A Multibyte slot holds whole double-byte characters only: 15 of them in 31 bytes.
  TimeResult multi = CompileInline(dir, std::string("abday ") + "\"" + [] {
    std::string s;
    // Twenty characters of two bytes each make 40 bytes, well past the 31 of the slot.
    for (int i = 0; i < 20; ++i) s += "<U65E5>";
    return s;
  }() + "\";\"a\";\"b\";\"c\";\"d\";\"e\";\"f\"\n", "EUC-JP", Variant::kMulti);
  ASSERT_TRUE(multi.ok) << multi.All();
  std::string expected;
  // Fifteen characters use 30 bytes. The 31st would hold half of the sixteenth, so it stays
  // unused.
  for (int i = 0; i < 15; ++i) expected += "\xC6\xFC";
  EXPECT_EQ(multi.plan.abbreviated_day_names[0].Bytes(), expected);
}

// Formats can refer to each other: %c stands for d_t_fmt, %X for t_fmt and %r for t_fmt_ampm. A
// chain that returns to its start would never finish expanding, so the compiler removes the
// directive that closes the loop and names it in a warning.
TEST(TimeCompiler, FormatsThatExpandThemselvesAreCut) {
  TempDir dir;
  TimeResult r = CompileInline(dir, std::string(kCompleteNames) +
                                        "d_t_fmt \"%x %X\"\n"
                                        "t_fmt \"%c\"\n"
                                        "t_fmt_ampm \"%r!\"\n");
  ASSERT_TRUE(r.ok) << r.All();
  // Here %X leads to t_fmt, whose %c leads back to d_t_fmt. Removing %X from d_t_fmt breaks the
  // loop, so t_fmt can keep its %c; the space before the removed directive stays.
  EXPECT_EQ(r.plan.date_time_format.Bytes(), "%x ");
  EXPECT_EQ(r.plan.time_format.Bytes(), "%c");
  EXPECT_EQ(r.plan.twelve_hour_time_format.Bytes(), "!");
  EXPECT_EQ(r.Count("'%X' in 'd_t_fmt' leads back to itself"), 1u) << r.All();
  EXPECT_EQ(r.Count("'%r' in 't_fmt_ampm' leads back to itself"), 1u) << r.All();

  // A source format that reaches itself through a built-in one.
  TimeResult builtin = CompileInline(dir, std::string(kCompleteNames) + "t_fmt \"%c\"\n");
  ASSERT_TRUE(builtin.ok);
  EXPECT_EQ(builtin.plan.time_format.Bytes(), "");
  EXPECT_EQ(builtin.plan.date_time_format.Bytes(), "%a %b %d %X %Z %Y");
}

TEST(TimeCompiler, ErasOfSmallSources) {
  TempDir dir;
  // Seven entries become three eras. The two R parts merge, the two H parts stay separate, D and P
  // are dropped, and B, which runs back without end, supplies the label for dates before the eras.
  TimeResult r = CompileInline(dir, std::string(kCompleteNames) +
                                        "d_fmt \"%d.%m.%Y\"\n"
                                        "era \"+:2:2020//01//01:+*:R:%EC%Ey\";/\n"
                                        "    \"+:1:2019//05//01:2019//12//31:R:%EC%Ey\";/\n"
                                        "    \"+:4:1990//03//01:2019//04//30:H:%EC%Ey\";/\n"
                                        "    \"+:1:1989//01//08:1990//02//28:H:%EC%Ey\";/\n"
                                        "    \"-:1:1900//01//01:1800//01//01:D:%EC%Ey\";/\n"
                                        "    \"+:1:-0100//01//01:1988//12//31:P:%EC%Ey\";/\n"
                                        "    \"+:1:-0101//12//31:-*:B:%EC%Ey\"\n");
  ASSERT_TRUE(r.ok) << r.All();
  ASSERT_EQ(r.plan.eras.size(), 3u) << r.All();
  // The first R part covers 2019 as year 1 and the second begins in 2020 as year 2, so the
  // numbering runs on and one era from 2019/05/01 describes both. The open end "+*" is stored as
  // the last day of year 0xFFFF.
  const writer::EraPlan& reiwa = r.plan.eras[0];
  EXPECT_EQ(reiwa.name.Bytes(), "R");
  EXPECT_EQ(reiwa.second_name.Bytes(), "R");
  EXPECT_EQ(reiwa.start_year, 2019);
  EXPECT_EQ(reiwa.start_month, 5);
  EXPECT_EQ(reiwa.start_day, 1);
  EXPECT_EQ(reiwa.end_year, 0xFFFF);
  EXPECT_EQ(reiwa.end_month, 12);
  EXPECT_EQ(reiwa.end_day, 31);
  // 1990 is not H's second year (the numbers jump), so the two parts stay apart, the later
  // one begun three years early so that 1990 counts as its fourth.
  EXPECT_EQ(r.plan.eras[1].name.Bytes(), "H");
  // The part begins in 1990 with year number 4, so its first year is put at 1990 - 3 = 1987. Month
  // and day stay those of the source, as does the end date.
  EXPECT_EQ(r.plan.eras[1].start_year, 1987);
  EXPECT_EQ(r.plan.eras[1].start_month, 3);
  EXPECT_EQ(r.plan.eras[1].end_year, 2019);
  EXPECT_EQ(r.plan.eras[2].start_year, 1989);
  EXPECT_EQ(r.plan.eras[2].end_year, 1990);
  EXPECT_EQ(r.plan.eras[2].end_month, 2);
  EXPECT_EQ(r.plan.eras[2].end_day, 28);
  // Expected to be 1 where eras were kept; sources that yield no era leave it 0.
  EXPECT_EQ(r.plan.era_years_from_january, 1);
  EXPECT_EQ(r.plan.before_eras_label.Bytes(), "B");
  EXPECT_EQ(r.plan.era_year_format.Bytes(), "%EC%Ey");
  // Without era_d_fmt, %Ex shows d_fmt as strftime does.
  EXPECT_EQ(r.plan.era_date_format.Bytes(), "%d.%m.%Y");
  EXPECT_EQ(r.Count("era 'D' counts its years back in time, which the library does not, left out"), 1u) << r.All();
  EXPECT_EQ(r.Count("era 'P' begins on -100/01/01"), 1u) << r.All();
  EXPECT_EQ(r.Count("era 'H' begins with its year 4"), 1u) << r.All();
  // B is warned about even though its name survives as the label, because its years cannot be
  // counted.
  EXPECT_EQ(r.Count("era 'B' counts its years back in time"), 1u) << r.All();
}

TEST(TimeCompiler, JapaneseErasAndDigits) {
  TimeResult r = CompileMachine("ja_JP", "EUC-JP", Variant::kMulti);
  ASSERT_TRUE(r.ok) << r.All();
  struct Row {
    const char* name;  // EUC-JP
    uint16_t start_year;
    uint8_t start_month, start_day;
    uint16_t end_year;
    uint8_t end_month, end_day;
  };
  // Newest era first, the order in which the plan lists them. The Meiji entry starts as year 6 in
  // 1873, which puts its year 1 at 1873 - 5 = 1868.
  const Row rows[] = {
      {"\xCE\xE1\xCF\xC2", 2019, 5, 1, 0xFFFF, 12, 31},      // Reiwa, its two parts one era
      {"\xCA\xBF\xC0\xAE", 1989, 1, 8, 2019, 4, 30},         // Heisei
      {"\xBE\xBC\xCF\xC2", 1926, 12, 25, 1989, 1, 7},        // Showa
      {"\xC2\xE7\xC0\xB5", 1912, 7, 30, 1926, 12, 24},       // Taisho
      {"\xCC\xC0\xBC\xA3", 1868, 1, 1, 1912, 7, 29},         // Meiji: from 1873 as its sixth year
      {"\xC0\xBE\xCE\xF1", 1, 1, 1, 1872, 12, 31},           // the Western years
  };
  // Asserted before the loop because it indexes plan.eras by the row number; a shorter list would
  // otherwise be read past its end.
  ASSERT_EQ(r.plan.eras.size(), std::size(rows)) << r.All();
  for (size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(i);
    const writer::EraPlan& era = r.plan.eras[i];
    EXPECT_EQ(era.name.Bytes(), rows[i].name);
    EXPECT_EQ(era.start_year, rows[i].start_year);
    EXPECT_EQ(era.start_month, rows[i].start_month);
    EXPECT_EQ(era.start_day, rows[i].start_day);
    EXPECT_EQ(era.end_year, rows[i].end_year);
    EXPECT_EQ(era.end_month, rows[i].end_month);
    EXPECT_EQ(era.end_day, rows[i].end_day);
  }
  EXPECT_EQ(r.plan.era_years_from_january, 1);
  EXPECT_EQ(r.plan.before_eras_label.Bytes(), "\xB5\xAA\xB8\xB5\xC1\xB0");  // BC
  EXPECT_EQ(r.plan.era_year_format.Bytes(), "%EC%Ey\xC7\xAF");
  EXPECT_EQ(r.plan.era_date_format.Bytes(), "%EY%m\xB7\xEE%d\xC6\xFC");
  // The first years' own format ("gannen") has no place.
  EXPECT_EQ(r.Count("eras with year formats of their own"), 1u) << r.All();
  // One entry for each number from 0 to 99, so the index is the number it writes.
  ASSERT_EQ(r.plan.alt_digits.size(), 100u);
  EXPECT_EQ(r.plan.alt_digits[0].Bytes(), "\xA1\xBB");
  EXPECT_EQ(r.plan.alt_digits[10].Bytes(), "\xBD\xBD");
  EXPECT_EQ(r.plan.alt_digits[99].Bytes(), "\xB6\xE5\xBD\xBD\xB6\xE5");
  EXPECT_EQ(r.diagnostics.error_count(), 0u);
}

TEST(TimeCompiler, ErasOtherCalendarsCannotKeep) {
  // Taiwan: the years before 1912 count backwards and become the label of dates before the eras.
  TimeResult tw = CompileMachine("zh_TW", "UTF-8", Variant::kWide);
  ASSERT_TRUE(tw.ok) << tw.All();
  ASSERT_EQ(tw.plan.eras.size(), 1u);
  EXPECT_EQ(tw.plan.eras[0].name.Units(), u"\u6C11\u570B");
  EXPECT_EQ(tw.plan.eras[0].start_year, 1912);
  EXPECT_EQ(tw.plan.eras[0].start_month, 1);
  EXPECT_EQ(tw.plan.before_eras_label.Units(), u"\u6C11\u524D");
  // Thailand: the Buddhist era begins in 543 BC, before any year the library holds.
  TimeResult th = CompileMachine("th_TH", "TIS-620", Variant::kNarrow);
  ASSERT_TRUE(th.ok) << th.All();
  // Losing the only era is a warning, not an error: the compilation succeeds with an empty list.
  EXPECT_TRUE(th.plan.eras.empty());
  EXPECT_EQ(th.plan.era_years_from_january, 0);
  EXPECT_EQ(th.Count("which the library cannot hold, left out"), 1u) << th.All();
}

TEST(TimeCompiler, AlternativeDigits) {
  TempDir dir;
  std::string many = "alt_digits \"0\"";
  // With the leading "0" this makes 102 entries, 0 to 101. The plan keeps the first 100, so the
  // last one left is "99".
  for (int i = 1; i < 102; ++i) many += ";\"" + std::to_string(i) + "\"";
  TimeResult r = CompileInline(dir, std::string(kCompleteNames) + many + "\n");
  ASSERT_TRUE(r.ok) << r.All();
  ASSERT_EQ(r.plan.alt_digits.size(), 100u);
  EXPECT_EQ(r.plan.alt_digits[99].Bytes(), "99");
  EXPECT_EQ(r.Count("'alt_digits' has 102 entries"), 1u) << r.All();
  // An entry the target cannot hold at all would end the list there.
  TimeResult gap = CompileInline(dir, std::string(kCompleteNames) + "alt_digits \"0\";\"<U4E00>\";\"2\"\n");
  ASSERT_TRUE(gap.ok);
  EXPECT_EQ(gap.plan.alt_digits.size(), 1u);
  EXPECT_EQ(gap.Count("'alt_digits' entry 1 is empty"), 1u) << gap.All();
}

// --- glibc's compilation of the same sources ---

class TimeAgainstGlibc : public test_support::ClientTest {
 protected:
  // Compiles the LC_TIME category alone into the fixture's directory. The caller owns the returned
  // locale and releases it with freelocale.
  locale_t OpenGlibc(const std::string& source, const std::string& charmap) {
    return test_support::CompileWithGlibc(dir_, source, charmap, LC_TIME_MASK);
  }

  // Takes a source the whole way a client would meet it: compiled to a plan, turned into a
  // payload, written as a library file, then opened by name through the public API. Each call
  // makes its own file the current library. The handle belongs to the fixture, which closes it in
  // TearDown; on failure the result is null. EXPECT is used throughout because ASSERT cannot stand
  // in a function that returns a value.
  HLOCALE OpenOurs(const std::string& source, const std::string& charmap, Variant variant, const std::string& name) {
    TimeResult r = CompileMachine(source, charmap, variant);
    EXPECT_TRUE(r.ok) << r.All();
    writer::LocalePlan locale = test_support::Locale(name, variant);
    locale.categories[kTime] = {{name, "time compiled from " + source, 1, 0, writer::BuildTimePayload(variant, r.plan)}};
    writer::LibraryPlan library;
    library.locales.push_back(locale);
    std::string path = dir_.Write(name + ".qxl", writer::BuildLibrary(library));
    EXPECT_EQ(QX_SetLocaleLibrary(path.c_str(), 1), QXERR_OK);
    HLOCALE h = nullptr;
    EXPECT_EQ(QX_OpenLocale(&h, QXC_TIME, name.c_str()), QXERR_OK);
    if (h != nullptr) opened_.push_back(h);
    return h;
  }

  // V must be the variant the handle was opened with, since the category data is cast without a
  // check.
  template <Variant V>
  void ExpectSameNames(HLOCALE h, locale_t glibc) {
    const auto& d = *static_cast<const TimeData<V>*>(ToLocale(h)->category_data[kTime]);
    // glibc's text in the variant's units: the charmap's bytes, or UTF-8 decoded for Wide.
    auto glibc_text = [&](nl_item item) {
      return test_support::Expected<V>(writer::SlotText(std::string(nl_langinfo_l(item, glibc))));
    };
    using test_support::SlotString;
    // The langinfo constants for days and months are consecutive and the days begin with Sunday,
    // as the library's arrays do, so one index serves both sides.
    for (int i = 0; i < 7; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(SlotString(d.abbreviated_day_names[i]), glibc_text(ABDAY_1 + i));
      EXPECT_EQ(SlotString(d.day_names[i]), glibc_text(DAY_1 + i));
    }
    for (int i = 0; i < 12; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(SlotString(d.abbreviated_month_names[i]), glibc_text(ABMON_1 + i));
      EXPECT_EQ(SlotString(d.month_names[i]), glibc_text(MON_1 + i));
    }
    EXPECT_EQ(SlotString(d.am_string), glibc_text(AM_STR));
    EXPECT_EQ(SlotString(d.pm_string), glibc_text(PM_STR));
    // glibc keeps the alternative digits as one run of terminated entries, as the library does.
    std::vector<std::u16string> ours, theirs;
    using Unit = typename VariantTraits<V>::Unit;
    // The stored size is in bytes and is divided to get units. A locale without alternative digits
    // has a null pointer and yields an empty list, which must then match an empty list from glibc.
    const size_t units = d.alt_digits != nullptr ? d.alt_digits_size / sizeof(Unit) : 0;
    std::u16string entry;
    for (size_t i = 0; i < units; ++i) {
      if (d.alt_digits[i] == 0) {
        ours.push_back(entry);
        entry.clear();
      } else {
        // The unit is made unsigned before widening. Where char is signed, a byte such as C6 would
        // otherwise be sign-extended to FFC6 and never match.
        entry += static_cast<char16_t>(static_cast<std::make_unsigned_t<Unit>>(d.alt_digits[i]));
      }
    }
    const char* run = nl_langinfo_l(ALT_DIGITS, glibc);
    // strlen + 1 steps over an entry and its terminator to the next one. An empty entry ends the
    // run, and the limit of 100 stops the walk when all numbers from 0 to 99 are present.
    for (size_t i = 0; i < 100 && *run != '\0'; ++i, run += std::strlen(run) + 1) {
      theirs.push_back(test_support::Expected<V>(writer::SlotText(std::string(run))));
    }
    EXPECT_EQ(ours, theirs);
  }

  // gtest runs this even when an assertion ended the test early, so handles opened up to that
  // point are closed too. They are closed before the base class tears down its part.
  void TearDown() override {
    for (HLOCALE h : opened_) {
      ToLocale(h)->closing = 1;
      EXPECT_EQ(QX_CloseLocale(&h), QXERR_OK);
    }
    ClientTest::TearDown();
  }

  // Holds the output of both compilers. gtest destroys the fixture after TearDown, so the
  // directory object is still alive while the handles are being closed.
  TempDir dir_;
  std::vector<HLOCALE> opened_;
};

TEST_F(TimeAgainstGlibc, NamesAndAmPmReadTheSame) {
  // charmap and variant have to agree, since the charmap decides how glibc encodes its text and
  // the variant decides how the library's units are read. name is what the library stores the
  // locale under and also the stem of its file, so each row has its own.
  struct Row {
    const char* source;
    const char* charmap;
    Variant variant;
    const char* name;
  };
  // ro_RO's Tuesday, marți, has a t-comma that ISO-8859-2 lacks: its transliteration table
  // writes it as the t-cedilla the charmap holds, as the C library does.
  const Row rows[] = {{"de_DE", "ISO-8859-15", Variant::kNarrow, "de_DE.ISO885915"},
                      {"ro_RO", "ISO-8859-2", Variant::kNarrow, "ro_RO.ISO88592"},
                      {"en_US", "ISO-8859-1", Variant::kNarrow, "en_US.ISO88591"},
                      {"fr_FR", "UTF-8", Variant::kWide, "fr_FR.UNICODE"},
                      {"ja_JP", "EUC-JP", Variant::kMulti, "ja_JP.EUC"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.source);
    locale_t glibc = OpenGlibc(row.source, row.charmap);
    ASSERT_NE(glibc, static_cast<locale_t>(0));
    HLOCALE h = OpenOurs(row.source, row.charmap, row.variant, row.name);
    ASSERT_NE(h, nullptr);
    // Turns the variant known at run time into the template argument that selects the data layout.
    switch (row.variant) {
      case Variant::kNarrow: ExpectSameNames<Variant::kNarrow>(h, glibc); break;
      case Variant::kWide: ExpectSameNames<Variant::kWide>(h, glibc); break;
      case Variant::kMulti: ExpectSameNames<Variant::kMulti>(h, glibc); break;
    }
    // Freed after the comparison, because the strings nl_langinfo_l returns belong to this locale.
    freelocale(glibc);
  }
}

}  // namespace
}  // namespace qxw32::localedef
