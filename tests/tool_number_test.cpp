// The qxw32 tool's number subcommand, run as a separate process on a library file built by the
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

// Checks the table the number subcommand prints and how it fails. Before a test runs, a library
// file goes into a temporary directory with a Narrow and a Wide locale of the same numeric and
// monetary conventions, so one expected text serves both. Run starts the tool through the shell,
// and the tests compare its exit status, standard output and standard error. Without a tool, the
// setup skips the test.
class ToolNumber : public ::testing::Test {
 protected:
  void SetUp() override {
    if (test_support::ToolPath().empty()) GTEST_SKIP() << "the tool is not built";
    writer::NumericPlan numeric;
    numeric.decimal_point = ",";
    numeric.thousands_separator = ".";
    writer::MonetaryPlan monetary;
    monetary.currency_symbol = "DM";
    monetary.monetary_decimal_point = ",";
    // A space here and a full stop in the numeric plan keep the two conventions apart: "1.234,5"
    // and "DM 1 234,5" must both read as 1234.5.
    monetary.monetary_thousands_separator = " ";
    library_ = dir_.Write("numbers.qxl", test_support::ConventionsLibrary({
                                             {"de_DE.NTEST", Variant::kNarrow, numeric, monetary},
                                             {"de_DE.WTEST", Variant::kWide, numeric, monetary},
                                         }));
  }

  ToolRun Run(const std::vector<std::string>& args) {
    std::string command = Quoted(test_support::ToolPath()) + " number";
    for (const std::string& arg : args) command += " " + Quoted(arg);
    return test_support::RunCommand(command, "", dir_.File(""));
  }

  test_support::TempDir dir_;
  std::string library_;
};

TEST_F(ToolNumber, PrintsWhatBothScannersRead) {
  for (const char* locale : {"de_DE.NTEST", "de_DE.WTEST"}) {
    SCOPED_TRACE(locale);
    // The -- ends the options, so that -2,5E-3 is taken as text. Its integer reading is -2, its
    // floating one -0.0025. A text neither scanner reads shows an error name in both columns but
    // leaves the status 0.
    ToolRun run = Run({"--library", library_, "--locale", locale, "--", "1.234,5", "-2,5E-3", "DM 1 234,5", "abc"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "text                       StrLong               StrDouble\n"
              "1.234,5                       1234                  1234.5\n"
              "-2,5E-3                         -2                 -0.0025\n"
              "DM 1 234,5                    1234                  1234.5\n"
              "abc         QXERR_INVALID_ARGUMENT  QXERR_INVALID_ARGUMENT\n");
    EXPECT_EQ(run.err, "");
  }
}

TEST_F(ToolNumber, UsageErrorsAndFailures) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* message;  // the start of standard error
  };
  // Status 2 marks a wrong command line, 1 a locale that cannot be opened. That last message ends
  // before the reason, which is not compared.
  const Case cases[] = {
      {{"--library", library_, "1"}, 2, "qxw32: error: missing --locale NAME\nTry 'qxw32 number --help'"},
      {{"--library", library_, "--locale", "de_DE.NTEST"}, 2, "qxw32: error: missing TEXT operand"},
      {{"--library", library_, "--locale", "de_DE.NTEST", "-5"}, 2, "qxw32: error: unrecognized option '-5'"},
      {{"--library", library_, "--locale", "xx_XX.NONE", "1"}, 1, "qxw32: error: cannot open locale \"xx_XX.NONE\": "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "row " << (&c - cases));
    ToolRun run = Run(c.args);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(run.err.substr(0, std::strlen(c.message)), c.message);
    EXPECT_EQ(run.out, "");
  }
}

}  // namespace
}  // namespace qxw32
