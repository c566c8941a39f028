// The qxw32 tool's platform subcommand and sort --platform, run as a separate process; a host
// locale the machine has not installed is skipped.
#include <gtest/gtest.h>

#include <string>

#include "config/host_identifiers.h"
#include "library_fixture.h"
#include "tool_support.h"

namespace qxw32 {
namespace {

using test_support::Quoted;
using test_support::ToolRun;

// Runs the tool against locales the host itself supplies, both to show one and to sort by it. Each
// test first asks whether the host has the locale it needs and skips when it does not, as the
// setup does when there is no tool.
class ToolPlatform : public ::testing::Test {
 protected:
  void SetUp() override {
    if (test_support::ToolPath().empty()) GTEST_SKIP() << "the tool is not built";
  }
  // The registry path names a file that is never created, so the tool finds no registry there. The
  // arguments are not quoted: the shell splits them into words.
  ToolRun Run(const std::string& arguments, const std::string& input = "") {
    return test_support::RunCommand("QX_REGISTRY=" + Quoted(dir_.File("none.reg")) + " " +
                                        Quoted(test_support::ToolPath()) + " " + arguments,
                                    input, dir_.File(""));
  }
  test_support::TempDir dir_;
};

TEST_F(ToolPlatform, ShowsTheHostsLocale) {
  if (!IsInstalledLcid(0x0407)) GTEST_SKIP() << "de_DE is not installed";
  ToolRun run = Run("platform --lcid 0x0407");
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("de_DE.WIN1252@platform"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("0x0407"), std::string::npos);
  EXPECT_NE(run.out.find("Montag"), std::string::npos);
  const size_t time = run.out.find("time category");
  ASSERT_NE(time, std::string::npos);
  // Only the rest of the "time category" line is searched, since "WIN" also stands in the locale's
  // name elsewhere in the output.
  EXPECT_EQ(run.out.substr(time, run.out.find('\n', time) - time).find("WIN") != std::string::npos, true) << run.out;
}

TEST_F(ToolPlatform, CurrentLocaleAndErrors) {
  if (!IsInstalledLcid(0x040C)) GTEST_SKIP() << "fr_FR is not installed";
  ToolRun run = Run("platform", "");
  EXPECT_EQ(run.status, 0) << run.err;
  // Run puts its text after the tool's path, so a variable for the environment needs a command of
  // its own.
  run = test_support::RunCommand("LC_ALL=fr_FR.UTF-8 " + Quoted(test_support::ToolPath()) + " platform", "", dir_.File(""));
  EXPECT_NE(run.out.find("fr_FR.WIN1252@platform"), std::string::npos) << run.out;
  run = Run("platform --lcid 1");
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("0x307"), std::string::npos) << run.err;
  run = Run("platform --lcid x");
  EXPECT_EQ(run.status, 2);
}

TEST_F(ToolPlatform, SortsThroughTheHost) {
  if (!IsInstalledLcid(0x0409)) GTEST_SKIP() << "en_US is not installed";
  ToolRun run = Run("sort --platform --locale en_US.WIN1252@platform", "b\nB\na\nA\n");
  ASSERT_EQ(run.status, 0) << run.err;
  // Byte order would give A, B, a, b; the host's order keeps the two cases of a letter together.
  EXPECT_EQ(run.out, "a\nA\nb\nB\n");
  run = Run("sort --platform --by-key --locale en_US.WIN1252@platform", "a\n");
  EXPECT_EQ(run.status, 2);
}

}  // namespace
}  // namespace qxw32
