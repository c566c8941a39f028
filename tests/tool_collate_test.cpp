// The qxw32 tool's sort and key subcommands, run as a separate process on a library file built
// by the writer.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "collate/collate_data.h"
#include "library/writer/collate_payload.h"
#include "library/writer/library_writer.h"
#include "library_fixture.h"
#include "tool_support.h"

namespace qxw32 {
namespace {

using test_support::Quoted;
using test_support::ReadFile;
using test_support::ToolRun;

// Two levels: capitals differ from small letters at level 1 only, "ch" sorts between c and d,
// '-' is ignorable at level 0.
writer::CollatePlan TwoLevels() {
  writer::CollatePlan plan;
  plan.levels.resize(2);
  plan.levels[0].weights = {{'a', 10}, {'A', 10}, {'b', 20}, {'B', 20}, {'c', 30}, {'h', 40}, {'d', 50}};
  plan.levels[1].weights = {{'a', 1}, {'A', 2}, {'b', 1}, {'B', 2}, {'c', 1}, {'h', 1}, {'d', 1}, {'-', 3}};
  plan.contractions = {{{'c', 'h'}, {{35}, {1}}}};
  return plan;
}

class ToolCollate : public ::testing::Test {
 protected:
  void SetUp() override {
    if (test_support::ToolPath().empty()) GTEST_SKIP() << "the tool is not built";
    writer::LibraryPlan library;
    for (Variant v : {Variant::kNarrow, Variant::kMulti}) {
      std::string name = v == Variant::kNarrow ? "la_VA.NARROW" : "la_VA.MULTI";
      writer::LocalePlan locale = test_support::Locale(name, v);
      if (v == Variant::kMulti) {
        locale.lead_byte_map.assign(32, 0);
        for (unsigned b = 0x81; b <= 0x9F; ++b) writer::SetBit(locale.lead_byte_map, b);
      }
      std::vector<uint8_t> payload = writer::BuildCollatePayload(v, TwoLevels());
      ASSERT_FALSE(payload.empty());
      locale.categories[kCollate] = {{name, "tool collate", 1, 0, payload}};
      library.locales.push_back(locale);
    }
    library_ = dir_.Write("collate.qxl", writer::BuildLibrary(library));
  }

  // Runs `qxw32 SUBCOMMAND ARGS...` with input as its standard input.
  ToolRun Run(const std::string& subcommand, const std::vector<std::string>& args, const std::string& input = "") {
    std::string command = Quoted(test_support::ToolPath()) + " " + subcommand;
    for (const std::string& arg : args) command += " " + Quoted(arg);
    return test_support::RunCommand(command, input, dir_.File(""));
  }

  std::vector<std::string> Locale(const std::string& name) { return {"--library", library_, "--locale", name}; }

  test_support::TempDir dir_;
  std::string library_;
};

TEST_F(ToolCollate, SortsByCompareAndByKeyAlike) {
  // Byte order would put "Ab" and "a-b" before "ab"; the three differ at level 1 only.
  const std::string input = "d\nch\nb\nAb\nca\nab\nc\na-b\n";
  const std::string expected = "ab\na-b\nAb\nb\nc\nca\nch\nd\n";
  for (const char* locale : {"la_VA.NARROW", "la_VA.MULTI"}) {
    SCOPED_TRACE(locale);
    ToolRun by_compare = Run("sort", Locale(locale), input);
    ASSERT_EQ(by_compare.status, 0) << by_compare.err;
    EXPECT_EQ(by_compare.out, expected);
    EXPECT_EQ(by_compare.err, "");
    std::vector<std::string> args = Locale(locale);
    args.push_back("--by-key");
    ToolRun by_key = Run("sort", args, input);
    ASSERT_EQ(by_key.status, 0) << by_key.err;
    EXPECT_EQ(by_key.out, expected);
  }
}

TEST_F(ToolCollate, EqualLinesKeepTheirInputOrder) {
  // Every character is defined, so the tie-break finds nothing and the spellings of "ab"
  // collate equal.
  writer::LibraryPlan library;
  writer::LocalePlan locale = test_support::Locale("la_VA.ONE");
  locale.defined_map.assign(32, 0xFF);
  writer::CollatePlan one;
  one.levels = {{0, 0, {{'a', 10}, {'A', 10}, {'b', 20}, {'B', 20}}}};
  locale.categories[kCollate] = {{"la_VA.ONE", "one level", 1, 0, writer::BuildCollatePayload(Variant::kNarrow, one)}};
  library.locales.push_back(locale);
  library_ = dir_.Write("one.qxl", writer::BuildLibrary(library));
  for (bool by_key : {false, true}) {
    SCOPED_TRACE(by_key ? "by key" : "by compare");
    std::vector<std::string> args = Locale("la_VA.ONE");
    if (by_key) args.push_back("--by-key");
    ToolRun run = Run("sort", args, "b\nab\nAb\naB\n");
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "ab\nAb\naB\nb\n");
  }
}

TEST_F(ToolCollate, PrintsKeysInHex) {
  struct Case {
    const char* locale;
    const char* text;
    const char* key;
  };
  const Case cases[] = {
      {"la_VA.NARROW", "ab", "0A 14 01 01"},
      {"la_VA.NARROW", "Ab", "0A 14 02 01"},
      {"la_VA.NARROW", "chd", "23 32 01 01"},  // the contraction gives one weight per level
      {"la_VA.NARROW", "a-", "0A 01 03"},
      {"la_VA.NARROW", "", ""},
      // Multibyte units print high byte first, so keys of both kinds read as bytes.
      {"la_VA.MULTI", "ab", "00 0A 00 14 00 01 00 01"},
      {"la_VA.MULTI", "chd", "00 23 00 32 00 01 00 01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.locale << " \"" << c.text << "\"");
    std::vector<std::string> args = Locale(c.locale);
    args.push_back(c.text);
    ToolRun run = Run("key", args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, std::string(c.key) + "\n");
  }
}

TEST_F(ToolCollate, LinesHoldingANulByteAreRefused) {
  // The library compares text up to a terminator; sorting by a part of a line would change data.
  const std::string input = std::string("b\na\0z\nc\n", 8);
  for (const char* extra : {"", "--by-key"}) {
    SCOPED_TRACE(extra);
    std::vector<std::string> args = Locale("la_VA.NARROW");
    if (*extra != '\0') args.push_back(extra);
    const ToolRun run = Run("sort", args, input);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "qxw32: error: standard input:2: the line holds a NUL byte, which would end it as text; "
                       "nothing is sorted\n");
  }
  std::vector<std::string> args = Locale("la_VA.NARROW");
  args.push_back("--lines");
  const ToolRun keys = Run("key", args, input);
  EXPECT_EQ(keys.status, 1);
  EXPECT_EQ(keys.out, "14 01\n");
  EXPECT_EQ(keys.err, "qxw32: error: standard input:2: the line holds a NUL byte, which would end it as text\n");
}

TEST_F(ToolCollate, KeysLongerThanTheLimitStillSortByTheirLines) {
  // Two levels make a key of about twice the line's length, so keys of lines this long are cut
  // in their second level, before the lines' one difference: the compare must decide.
  const std::string stem(40000, 'a');
  const std::string input = stem + "A\n" + stem + "a\n" + stem + "\n";
  const std::string expected = stem + "\n" + stem + "a\n" + stem + "A\n";
  for (const char* locale : {"la_VA.NARROW", "la_VA.MULTI"}) {
    SCOPED_TRACE(locale);
    std::vector<std::string> args = Locale(locale);
    args.push_back("--by-key");
    const ToolRun by_key = Run("sort", args, input);
    ASSERT_EQ(by_key.status, 0) << by_key.err;
    EXPECT_TRUE(by_key.out == expected) << "the lines came out of order";
    EXPECT_TRUE(Run("sort", Locale(locale), input).out == expected);
  }
}

TEST_F(ToolCollate, LocalesOpenFromTheConfiguredLibraries) {
  const std::string registry = dir_.File("registry.reg");
  std::ofstream(registry) << "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Quillmark\\Qxw32]\n\"LOCALE_LIB1\"=\"collate.qxl\"\n";
  const std::string env = "QX_REGISTRY=" + Quoted(registry) + " ";
  auto run = [&](const std::string& words) {
    return test_support::RunCommand(env + Quoted(test_support::ToolPath()) + " " + words, "b\nAb\nab\n", dir_.File(""));
  };
  // No --library: the registry names the library, by a name relative to the registry file.
  ToolRun sorted = run("sort --locale la_VA.NARROW");
  EXPECT_EQ(sorted.status, 0) << sorted.err;
  EXPECT_EQ(sorted.out, "ab\nAb\nb\n");
  // A short name opens the first locale that matches; --verbose tells which.
  sorted = run("sort -v --locale la_VA");
  EXPECT_EQ(sorted.status, 0) << sorted.err;
  EXPECT_EQ(sorted.out, "ab\nAb\nb\n");
  EXPECT_EQ(sorted.err, "qxw32: locale \"la_VA\" is la_VA.NARROW (test locale la_VA.NARROW) of " + library_ + "\n");
  const ToolRun key = run("key -l la_VA.NARROW ab");
  EXPECT_EQ(key.out, "0A 14 01 01\n");
}

TEST_F(ToolCollate, UsageErrorsAndFailures) {
  struct Case {
    const char* subcommand;
    std::vector<std::string> args;
    int status;
    const char* message;  // a part of standard error
  };
  const std::string library = library_;
  const Case cases[] = {
      {"sort", {}, 2, "qxw32: error: missing --locale NAME\nTry 'qxw32 sort --help' for more information.\n"},
      {"sort", {"--library", library}, 2, "qxw32: error: missing --locale NAME\n"},
      {"sort", {"--library", library, "--locale"}, 2, "qxw32: error: option '--locale' requires an argument\n"},
      {"sort", {"--library", library, "-l"}, 2, "qxw32: error: option '-l' requires an argument\n"},
      {"sort", {"--library", library, "--locale", "la_VA.NARROW", "--backwards"}, 2,
       "qxw32: error: unrecognized option '--backwards'\n"},
      {"sort", {"--library", library, "-l", "la_VA.NARROW", "-rx"}, 2, "qxw32: error: unrecognized option '-x'\n"},
      {"sort", {"--library", library, "-l", "la_VA.NARROW", "--reverse=yes"}, 2,
       "qxw32: error: option '--reverse' doesn't allow an argument\n"},
      {"sort", {"--l", library}, 2, "qxw32: error: option '--l' is ambiguous; possibilities: '--locale' '--library'\n"},
      {"sort", {"--library", library, "--locale", "la_VA.NARROW", "absent.txt"}, 2,
       "qxw32: error: absent.txt: No such file or directory\n"},
      {"key", {"--library", library, "--locale", "la_VA.NARROW"}, 2, "qxw32: error: missing STRING operand\n"},
      {"key", {"--library", library, "--locale", "la_VA.NARROW", "--by-key", "a"}, 2,
       "qxw32: error: unrecognized option '--by-key'\n"},
      {"key", {"a"}, 2, "qxw32: error: missing --locale NAME\n"},
      {"key", {"--library", library, "--locale", "xx_XX.NONE", "a"}, 1,
       "qxw32: error: cannot open locale \"xx_XX.NONE\": QXERR_LOCALE_NOT_FOUND (0x305)"},
      {"sort", {"--library", dir_.File("missing.qxl"), "--locale", "la_VA.NARROW"}, 1,
       "qxw32: error: cannot open locale \"la_VA.NARROW\": "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << (&c - cases) << ": " << c.subcommand);
    ToolRun run = Run(c.subcommand, c.args, "b\na\n");
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(run.err.substr(0, std::strlen(c.message)), c.message);
    EXPECT_EQ(run.out, "");
  }
}

}  // namespace
}  // namespace qxw32
