// The qxw32 tool's items, zone and date subcommands, run as a separate process: items and dates
// of a library built by the writer, and the rule string of a registry key and of TZ.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "library/writer/library_writer.h"
#include "library/writer/time_payload.h"
#include "library_fixture.h"
#include "tool_support.h"

namespace qxw32 {
namespace {

using test_support::Quoted;
using test_support::ToolRun;

// Runs the built tool as a child process and compares its exit status, output and error text with
// exact expectations. Before each test the fixture writes a library holding a narrow and a wide
// German locale. A test then passes environment words, a subcommand and arguments through one
// helper that builds a shell command. The zone depends on the environment, so tests set TZ and
// QX_REGISTRY in that command and not in their own process. Expected values come from the names,
// formats and era planted in the library, or from a registry file that a test writes itself.
class ToolTime : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP returns from SetUp and keeps the test body from running, so a build without the
    // tool reports skips, not failures.
    if (test_support::ToolPath().empty()) GTEST_SKIP() << "the tool is not built";
    writer::TimePlan plan;
    plan.abbreviated_day_names[0] = "So";
    plan.month_names[2] = "M\xE4rz";  // WIN1252
    plan.date_format = "%d.%m.%Y";
    plan.short_date_format = "%d.%m.%y";
    // The only era in the plan, so a request for the second era's name has to print an empty
    // string.
    plan.eras = {writer::EraPlan{1989, 1, 8, 2019, 4, 30, "Heisei", "H"}};
    writer::LibraryPlan library;
    // Narrow has to come first: both passes share one plan, and the wide pass overwrites the month
    // name with UTF-16 text that would otherwise end up in the WIN1252 payload.
    for (Variant v : {Variant::kNarrow, Variant::kWide}) {
      const std::string name = v == Variant::kNarrow ? "de_DE.WIN1252" : "de_DE.Unicode";
      writer::LocalePlan locale = test_support::Locale(name, v);
      if (v == Variant::kWide) plan.month_names[2] = u"M\u00E4rz";
      locale.categories[kTime] = {{name, "tool time", 1, 0, writer::BuildTimePayload(v, plan)}};
      library.locales.push_back(locale);
    }
    library_ = dir_.Write("time.qxl", writer::BuildLibrary(library));
  }

  // Runs `qxw32 SUBCOMMAND ARGS...` with the given environment words before it.
  ToolRun Run(const std::string& environment, const std::string& subcommand, const std::vector<std::string>& args) {
    // The environment words and the subcommand go to the shell unquoted, so a caller must quote
    // any value that needs it, as NoRegistry does. The tool's path and each argument are quoted
    // here, which keeps a format such as "%d %B %Y" one word.
    std::string command = environment + " " + Quoted(test_support::ToolPath()) + " " + subcommand;
    for (const std::string& arg : args) command += " " + Quoted(arg);
    return test_support::RunCommand(command, "", dir_.File(""));
  }

  // No test writes none.reg, so the zone has to come from TZ whatever registry settings the
  // surrounding environment has.
  std::string NoRegistry() const { return "QX_REGISTRY=" + Quoted(dir_.File("none.reg")); }

  test_support::TempDir dir_;
  std::string library_;
};

TEST_F(ToolTime, ItemsByNumberAndName) {
  for (const char* locale : {"de_DE.WIN1252", "de_DE.Unicode"}) {
    SCOPED_TRACE(locale);
    // Asking for UTF-8 lets one expected text serve both locales, though one stores the umlaut as
    // a WIN1252 byte and the other as UTF-16.
    ToolRun run = Run(NoRegistry(), "items",
                      {"--library", library_, "--locale", locale, "--encoding", "UTF-8", "1", "mon_3", "44",
                       "era_name_1", "era_name_2", "era_start_1", "era_end_1", "97"});
    ASSERT_EQ(run.status, 0) << run.err;
    // Rows follow the order of the operands, and an item asked for twice, as era_end_1 and as 97,
    // is printed twice. Era bounds are Julian day numbers: 2000-01-01 is 2451545, and 1989-01-08
    // lies 4010 days before it, which gives 2447535.
    EXPECT_EQ(run.out,
              " 1  abday_1      \"So\"\n"
              "30  mon_3        \"M\xC3\xA4rz\"\n"
              "44  d_fmt        \"%d.%m.%Y\"\n"
              "49  era_name_1   \"Heisei\"\n"
              "50  era_name_2   \"\"\n"
              "81  era_start_1  2447535 (1989-01-08)\n"
              "97  era_end_1    2458604 (2019-04-30)\n"
              "97  era_end_1    2458604 (2019-04-30)\n");
    EXPECT_EQ(run.err, "");
  }
}

// The lines of a table with each run of blanks between its columns made one.
std::vector<std::string> Rows(const std::string& out) {
  std::vector<std::string> rows;
  std::string row;
  // Blanks inside a quoted value belong to the value and are kept; only the padding outside quotes
  // is squeezed.
  bool quoted = false;
  for (char c : out) {
    if (c == '\n') {
      rows.push_back(row);
      row.clear();
    } else if (c == ' ' && !quoted && (row.empty() || row.back() == ' ')) {
      // An empty row drops leading blanks altogether, so " 1  abday_1" becomes "1 abday_1".
      continue;
    } else {
      if (c == '"') quoted = !quoted;
      row += c;
    }
  }
  // Only text ended by a newline has become a row; an unfinished last line is left out.
  return rows;
}

TEST_F(ToolTime, TextIsInTheLocalesCodePageUnlessAnEncodingIsGiven) {
  ToolRun own = Run(NoRegistry(), "items", {"--library", library_, "--locale", "de_DE.WIN1252", "mon_3"});
  ASSERT_EQ(own.status, 0) << own.err;
  // The single byte E4 comes out as the library stores it. The wide locale below has no such byte
  // form, and its text is written as UTF-8.
  EXPECT_EQ(own.out, "30  mon_3  \"M\xE4rz\"\n");
  ToolRun wide = Run(NoRegistry(), "items", {"--library", library_, "--locale", "de_DE.Unicode", "mon_3"});
  ASSERT_EQ(wide.status, 0) << wide.err;
  EXPECT_EQ(wide.out, "30  mon_3  \"M\xC3\xA4rz\"\n");
}

TEST_F(ToolTime, EveryItemWithoutOperands) {
  ToolRun run = Run(NoRegistry(), "items", {"--library", library_, "--locale", "de_DE.WIN1252"});
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<std::string> rows = Rows(run.out);
  // 127 rows in all. The two missing numbers shift the indexes: item n is at n - 1 up to 26, at n
  // - 2 from 28 to 39, and at n - 3 from 41 to 115, so item 115 is rows[112].
  ASSERT_EQ(rows.size(), 113u + 10 + 3 + 1)
      << "1..115 but 27 and 40, the numeric and monetary items, the messages and the library";
  EXPECT_EQ(rows[0], "1 abday_1 \"So\"");
  EXPECT_EQ(rows[26], "28 mon_1 \"January\"");
  EXPECT_EQ(rows[112], "115 short_d_fmt \"%d.%m.%y\"");
  EXPECT_EQ(rows[113], "128 decimal_point \".\"");
  EXPECT_EQ(rows[115], "130 exponent \"E\"");
  // The last of the ten numeric and monetary rows, 113 to 122. An item with an empty value still
  // gets its row.
  EXPECT_EQ(rows[122], "153 negative_sign \"\"");
  EXPECT_EQ(rows[123], "180 yes_characters \"yY\"");
  EXPECT_EQ(rows[126], "256 library_name \"" + library_ + "\"");
}

TEST_F(ToolTime, ItemsUsageErrors) {
  struct Row {
    std::vector<std::string> args;
    int status;
    const char* message;
  };
  // Status 2 marks a command line that is wrong in itself, status 1 a valid one whose locale
  // cannot be opened. 27 is refused although it lies between valid numbers.
  const Row rows[] = {
      {{"1"}, 2, "qxw32: error: missing --locale NAME"},
      {{"--locale", "de_DE.WIN1252", "27"}, 2, "qxw32: error: no item is numbered or named '27'"},
      {{"--locale", "de_DE.WIN1252", "abday_8"}, 2, "qxw32: error: no item is numbered or named 'abday_8'"},
      {{"--locale", "xx_XX.WIN1252"}, 1, "qxw32: error: cannot open locale \"xx_XX.WIN1252\""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.message);
    std::vector<std::string> args = {"--library", library_};
    args.insert(args.end(), row.args.begin(), row.args.end());
    ToolRun run = Run(NoRegistry(), "items", args);
    EXPECT_EQ(run.status, row.status);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(row.message), std::string::npos) << run.err;
  }
}

TEST_F(ToolTime, ZoneOfTz) {
  ToolRun run = Run(NoRegistry() + " TZ=America/New_York", "zone", {"--at", "2024-07-15 12:00"});
  ASSERT_EQ(run.status, 0) << run.err;
  // The offset after EDT is relative to standard time, -1:0:0 for one hour ahead, unlike a POSIX
  // TZ string, which would count it from UTC. The time was given without seconds and is shown with
  // :00.
  EXPECT_EQ(run.out,
            "rule string    \"EST5:0:0EDT-1:0:0, M3.2.0/2:00, M11.1.0/2:00\"\n"
            "from           TZ \"America/New_York\"\n"
            "standard name  EST\n"
            "daylight name  EDT\n"
            "local time     2024-07-15 12:00:00\n"
            "daylight time  yes\n"
            "C library      daylight time\n");
  // Without --at the current time is used, so only the parts that do not vary are checked.
  ToolRun now = Run(NoRegistry() + " TZ=UTC0", "zone", {});
  ASSERT_EQ(now.status, 0) << now.err;
  EXPECT_NE(now.out.find("rule string    \"UTC0:0:0\"\n"), std::string::npos) << now.out;
  EXPECT_NE(now.out.find(" (now)\n"), std::string::npos) << now.out;
  EXPECT_NE(now.out.find("daylight name  (none)\n"), std::string::npos) << now.out;
}

TEST_F(ToolTime, ZoneOfTheRegistryKey) {
  // The temporary stream closes at the end of this statement, so the whole file is on disk before
  // the tool starts. A Bias of 0x1e0 is 480 minutes, the 8:0:0 of the rule string; the
  // DaylightBias is -60, its -1:0:0. PST and PDT are the initials of the two names.
  std::ofstream(dir_.File("zone.reg"))
      << "Windows Registry Editor Version 5.00\n\n"
         "[HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\TimeZoneInformation]\n"
         "\"ActiveTimeBias\"=dword:000001e0\n\"Bias\"=dword:000001e0\n\"DaylightBias\"=dword:ffffffc4\n"
         "\"DaylightName\"=\"Pacific Daylight Time\"\n"
         "\"DaylightStart\"=hex:00,00,04,00,00,00,01,00,02,00,00,00,00,00,00,00\n"
         "\"StandardBias\"=dword:00000000\n\"StandardName\"=\"Pacific Standard Time\"\n"
         "\"StandardStart\"=hex:00,00,0a,00,00,00,05,00,02,00,00,00,00,00,00,00\n";
  // TZ names another zone on purpose: the Pacific rules in the output show that the registry key
  // wins over it.
  const std::string registry = "QX_REGISTRY=" + Quoted(dir_.File("zone.reg")) + " TZ=UTC0";
  // 1995-04-02 is the first Sunday of April. The last second before 2:00 is still standard time,
  // and 02:00:00 itself already counts as daylight time.
  ToolRun before = Run(registry, "zone", {"--at", "1995-04-02 01:59:59"});
  ASSERT_EQ(before.status, 0) << before.err;
  EXPECT_NE(before.out.find("rule string    \"PST8:0:0PDT-1:0:0, M4.1.0/2:00, M10.5.0/2:00\"\n"), std::string::npos)
      << before.out;
  EXPECT_NE(before.out.find("from           the registry file " + dir_.File("zone.reg") + "\n"), std::string::npos)
      << before.out;
  EXPECT_NE(before.out.find("daylight time  no\n"), std::string::npos) << before.out;
  ToolRun after = Run(registry, "zone", {"--at", "1995-04-02 02:00:00"});
  EXPECT_NE(after.out.find("daylight time  yes\n"), std::string::npos) << after.out;
}

TEST_F(ToolTime, ZoneUsageErrors) {
  // In turn: no date at all, a month out of range, a date without a time, and text left over after
  // a complete time.
  for (const char* at : {"x", "2024-13-01 00:00", "2024-01-01", "2024-01-01 10:00:00 extra"}) {
    SCOPED_TRACE(at);
    ToolRun run = Run(NoRegistry(), "zone", {"--at", at});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(std::string("qxw32: error: not a local time: '") + at + "'"), std::string::npos) << run.err;
  }
}

TEST_F(ToolTime, DateUnderALocaleFormat) {
  for (const char* locale : {"de_DE.WIN1252", "de_DE.Unicode"}) {
    SCOPED_TRACE(locale);
    // %x takes the four-digit-year date format, not the short one, which would give 05.03.94. %-d
    // drops the leading zero, and %k writes the milliseconds as three digits.
    ToolRun run = Run(NoRegistry() + " TZ=UTC0", "date",
                      {"--library", library_, "--locale", locale, "--encoding", "UTF-8", "--at",
                       "1994-03-05 13:04:05.007", "--format", "%x %-d %B %Y %H:%M:%S.%k %Z"});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "05.03.1994 5 M\xC3\xA4rz 1994 13:04:05.007 UTC\n");
    EXPECT_EQ(run.err, "");
  }
  ToolRun now = Run(NoRegistry() + " TZ=UTC0", "date", {"--library", library_, "--locale", "de_DE.WIN1252"});
  ASSERT_EQ(now.status, 0) << now.err;
  EXPECT_NE(now.out.find(" UTC "), std::string::npos) << "the C/POSIX date-time format: " << now.out;
}

TEST_F(ToolTime, DateScansAText) {
  ToolRun run = Run(NoRegistry() + " TZ=UTC0", "date",
                    {"--library", library_, "--locale", "de_DE.WIN1252", "--encoding", "UTF-8", "--scan",
                     "%d %B %Y", "05 M\xC3\xA4rz 1994"});
  ASSERT_EQ(run.status, 0) << run.err;
  // Month, weekday and yearDay count from 0: March is 2, Saturday is 6, and 31 + 28 + 5 = 64 makes
  // day 63. The last two are worked out from the date, while fields the format never reads show
  // "-". The count of 12 is in characters of the locale's code page; the UTF-8 argument has 13
  // bytes.
  EXPECT_EQ(Rows(run.out), (std::vector<std::string>{"year 1994", "month 2", "day 5", "hour -", "minute -",
                                                     "second -", "millisecond -", "weekday 6", "yearDay 63",
                                                     "daylight 0", "count 12"}));
  // The slash does not match the format's hyphen. A failed scan is a result, not an error: the
  // status is 0 and the count is 0.
  ToolRun partial = Run(NoRegistry(), "date", {"--library", library_, "--locale", "de_DE.WIN1252", "--scan",
                                               "%Y-%m", "1994/05"});
  ASSERT_EQ(partial.status, 0) << partial.err;
  EXPECT_NE(partial.out.find("count           0"), std::string::npos) << partial.out;
}

TEST_F(ToolTime, DateUsageErrors) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  // The --scan with --at row also supplies a text, so the clash of options is its only fault. The
  // last row shows that a one-digit fraction is refused, where the three digits of .007 are
  // accepted above.
  const Case cases[] = {
      {{"--format", "%Y"}, "missing --locale NAME"},
      {{"--locale", "de_DE.WIN1252", "--scan", "%Y"}, "--scan FMT needs the TEXT to read"},
      {{"--locale", "de_DE.WIN1252", "1994"}, "a TEXT is read only with --scan FMT"},
      {{"--locale", "de_DE.WIN1252", "--scan", "%Y", "--at", "1994-01-05 00:00:00", "1994"},
       "--scan reads a text; --format and --at write one"},
      {{"--locale", "de_DE.WIN1252", "--at", "1994-01-05"}, "not a time: '1994-01-05'"},
      {{"--locale", "de_DE.WIN1252", "--at", "1994-13-05 00:00:00"}, "not a time: '1994-13-05 00:00:00'"},
      {{"--locale", "de_DE.WIN1252", "--at", "1994-01-05 00:00:00.5"}, "not a time: '1994-01-05 00:00:00.5'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    std::vector<std::string> args = {"--library", library_};
    args.insert(args.end(), c.args.begin(), c.args.end());
    ToolRun run = Run(NoRegistry(), "date", args);
    EXPECT_EQ(run.status, 2);
    // The message may stand anywhere in the error output, so further text around it does not fail
    // the test.
    EXPECT_NE(run.err.find(std::string("qxw32: error: ") + c.message), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace qxw32
