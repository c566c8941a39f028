// The qxw32 tool's printf subcommand, run as a separate process on a library file built by the
// writer.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "library/writer/conventions_payload.h"
#include "numeric_fixture.h"
#include "tool_support.h"

namespace qxw32 {
namespace {

using test_support::Quoted;
using test_support::ToolRun;

// Checks how the printf subcommand formats text, numbers and money, and what it reports when it
// cannot. The setup writes one library whose Narrow and Wide locales share the same conventions,
// so the formatting cases run under both with the same expected output. Run always passes that
// library, leaving the locale, the format and its arguments to the test. The encoding test is
// where the two variants part.
class ToolPrintf : public ::testing::Test {
 protected:
  void SetUp() override {
    if (test_support::ToolPath().empty()) GTEST_SKIP() << "the tool is not built";
    writer::NumericPlan numeric;
    numeric.decimal_point = ",";
    numeric.thousands_separator = ".";
    // A byte of value 3, not the digit '3': groups of three, which turn 1234567 into 1.234.567.
    numeric.grouping = "\x03";
    writer::MonetaryPlan monetary;
    monetary.currency_symbol = "DM";
    monetary.international_currency_symbol = "DEM ";
    monetary.monetary_decimal_point = ",";
    monetary.monetary_thousands_separator = ".";
    monetary.monetary_grouping = "\x03";
    monetary.negative_sign = "-";
    monetary.fraction_digits = monetary.international_fraction_digits = 2;
    monetary.positive_symbol_precedes = monetary.negative_symbol_precedes = 0;
    monetary.positive_separated_by_space = monetary.negative_separated_by_space = 1;
    monetary.positive_sign_position = monetary.negative_sign_position = 1;
    library_ = dir_.Write("numbers.qxl", test_support::ConventionsLibrary({
                                             {"de_DE.NTEST", Variant::kNarrow, numeric, monetary},
                                             {"de_DE.WTEST", Variant::kWide, numeric, monetary},
                                         }));
  }

  ToolRun Run(const std::vector<std::string>& args) {
    std::string command = Quoted(test_support::ToolPath()) + " printf --library " + Quoted(library_);
    for (const std::string& arg : args) command += " " + Quoted(arg);
    return test_support::RunCommand(command, "", dir_.File(""));
  }

  test_support::TempDir dir_;
  std::string library_;
};

TEST_F(ToolPrintf, PrintsLikePrintfUnderTheLocale) {
  struct Case {
    std::vector<std::string> args;
    const char* out;
  };
  // %d keeps 16 bits, so 70000 prints as 70000 - 65536 = 4464, while %'ld holds 1234567. A format
  // is used again while arguments remain, and missing ones count as zero: five arguments for
  // %s=%.1e; make three passes, the last printing c=0,0e+00. Escapes are the tool's to read, as
  // the doubled backslashes show: \101 is A, \x42 is B, and the unknown \q stays as written. For
  // %c, 'x gives the character after the quote and 65 gives A.
  const Case cases[] = {
      {{"%'.2f|%'ld|%d|%x\\n", "1234567.891", "1234567", "70000", "0x1F"}, "1.234.567,89|1.234.567|4464|1f\n"},
      {{"%'M|%M|%I\\n", "1234.5", "-2.5", "0.5"}, "1.234,50 DM|-2,50 DM|DEM 0,50\n"},
      {{"%s=%.1e;", "a", "1500", "b", "-0.25", "c"}, "a=1,5e+03;b=-2,5e-01;c=0,0e+00;"},
      {{"%2$s %1$s\\t%%\\101\\x42\\q", "world", "hello"}, "hello world\t%AB\\q"},
      {{"%c%c|%5.2s|", "'x", "65", "abc"}, "xA|   ab|"},
      {{"%Bf|%.1BM", "12.345", "0.05"}, "12,345000|0,1 DM"},
      {{"no conversion"}, "no conversion"},
  };
  for (const char* locale : {"de_DE.NTEST", "de_DE.WTEST"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << locale << " row " << (&c - cases));
      std::vector<std::string> args = {"--locale", locale, "--"};
      args.insert(args.end(), c.args.begin(), c.args.end());
      ToolRun run = Run(args);
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(run.out, c.out);
      EXPECT_EQ(run.err, "");
    }
  }
}

// A Wide locale reads and writes UTF-8; a Narrow one its own code page, byte for byte.
TEST_F(ToolPrintf, TextIsInTheEncoding) {
  // Precision and width count characters, not bytes: the euro sign has three bytes, yet %.1s keeps
  // it whole and %3s adds two spaces.
  ToolRun run = Run({"--locale", "de_DE.WTEST", "%.1s|%3s", "\xE2\x82\xAC" "x", "\xE2\x82\xAC"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "\xE2\x82\xAC|  \xE2\x82\xAC");
  run = Run({"--locale", "de_DE.NTEST", "[%s|%-4s]", "\xE4", "\xF6"});
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "[\xE4|\xF6   ]");
  // The byte FF never occurs in UTF-8, so the Wide locale must refuse it, whereas the Narrow one
  // above passes its single bytes through.
  run = Run({"--locale", "de_DE.WTEST", "%s", "\xFF"});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err.substr(0, 40), "qxw32: error: ARGUMENT 1: malformed UTF-");
}

TEST_F(ToolPrintf, UsageErrorsAndFailures) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* message;  // the start of standard error
  };
  const Case cases[] = {
      {{"%d"}, 2, "qxw32: error: missing --locale NAME\nTry 'qxw32 printf --help'"},
      {{"--locale", "de_DE.NTEST"}, 2, "qxw32: error: missing FORMAT operand"},
      {{"--locale", "de_DE.NTEST", "%d", "abc"}, 1, "qxw32: error: ARGUMENT 1 \"abc\" is not a number"},
      {{"--locale", "de_DE.NTEST", "%f", "1.5x"}, 1, "qxw32: error: ARGUMENT 1 \"1.5x\" is not a number"},
      {{"--locale", "de_DE.NTEST", "%d%n", "1"}, 2, "qxw32: error: FORMAT holds %p or %n"},
      {{"--locale", "xx_XX.NONE", "%d"}, 1, "qxw32: error: cannot open locale \"xx_XX.NONE\": "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << (&c - cases));
    ToolRun run = Run(c.args);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(run.err.substr(0, std::strlen(c.message)), c.message);
    EXPECT_EQ(run.out, "");
  }
  // A format without conversions uses up no argument, so it is printed once and the rest draws a
  // warning, not a failure.
  ToolRun excess = Run({"--locale", "de_DE.NTEST", "x", "1"});
  EXPECT_EQ(excess.status, 0);
  EXPECT_EQ(excess.out, "x");
  EXPECT_EQ(excess.err, "qxw32: warning: ignoring excess arguments, starting with \"1\"\n");
}

}  // namespace
}  // namespace qxw32
