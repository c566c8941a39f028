// The command line every subcommand of the qxw32 tool shares: help, version, the forms of
// options, file arguments, and the reporting of input and output that fail.
#include <gtest/gtest.h>

#include <sstream>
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
using test_support::ToolRun;

// Runs the built tool as a separate process in a scratch directory that holds a library with one
// locale, and judges it by exit status, standard output and standard error.
class ToolCommandLine : public ::testing::Test {
 protected:
  void SetUp() override {
    // Skipping in SetUp also keeps the test body from running, so no test tries to start a tool
    // that is absent.
    if (test_support::ToolPath().empty()) GTEST_SKIP() << "the tool is not built";
    // One Narrow locale whose collation puts b before a, so that sorted output shows it was used.
    writer::CollatePlan plan;
    plan.levels.resize(1);
    // These weights show up in the expected keys in hex: b is 0A, a is 14 and c is 1E. The letter
    // d is left out on purpose, as one row relies on its having no weight.
    plan.levels[0].weights = {{'b', 10}, {'a', 20}, {'c', 30}};
    writer::LocalePlan locale = test_support::Locale("la_VA.BA");
    // BuildCollatePayload needs no qualifier here: it is found through the namespace of its
    // argument, writer::CollatePlan.
    locale.categories[kCollate] = {{"la_VA.BA", "b before a", 1, 0, BuildCollatePayload(Variant::kNarrow, plan)}};
    writer::LibraryPlan library;
    library.locales.push_back(locale);
    library_ = dir_.Write("ba.qxl", writer::BuildLibrary(library));
  }

  // Runs "qxw32 WORDS" through the shell (words are not quoted, so redirections work), with
  // input as standard input, in the scratch directory.
  ToolRun Shell(const std::string& words, const std::string& input = "") {
    // The redirections and relative names in words are resolved after the cd, so "in", "out" and
    // "." refer to the scratch directory. The caller must quote whatever the shell should not
    // split.
    return test_support::RunCommand("cd " + Quoted(dir_.File("")) + " && " + Quoted(test_support::ToolPath()) + " " +
                                        words,
                                    input, dir_.File(""));
  }

  // Gives words ready for the shell, with the library path already quoted, to be placed anywhere
  // after the subcommand.
  std::string Locale() const { return "--library " + Quoted(library_) + " --locale la_VA.BA"; }

  // Takes the names from the tool's own help, so that a new subcommand is tested as soon as it is
  // listed there.
  std::vector<std::string> Subcommands() {
    std::vector<std::string> names;
    std::istringstream lines(Shell("help").out);
    bool listing = false;
    // Names are taken between the heading and the next empty line. Each listed line is indented by
    // two spaces and the name ends at the next space: for "  sort  ..." the space is at 6, and 6 -
    // 2 gives the four letters of "sort". A listed line shorter than two characters would make
    // substr throw.
    for (std::string line; std::getline(lines, line);) {
      if (line == "Subcommands:") listing = true;
      else if (line.empty()) listing = false;
      else if (listing) names.push_back(line.substr(2, line.find(' ', 2) - 2));
    }
    return names;
  }

  test_support::TempDir dir_;
  std::string library_;
};

TEST_F(ToolCommandLine, EverySubcommandHasHelp) {
  const std::vector<std::string> names = Subcommands();
  // Without a minimum, a help text that the parser failed to read would give no names and the loop
  // would pass without testing anything.
  ASSERT_GE(names.size(), 12u);
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const ToolRun help = Shell(name + " --help");
    EXPECT_EQ(help.status, 0) << help.err;
    // Searching backwards from position 0 can match only at the start, so a result of 0 means that
    // the output begins with this text.
    EXPECT_EQ(help.out.rfind("Usage: qxw32 " + name + " ", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("  -h, --help "), std::string::npos) << help.out;
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(Shell("help " + name).out, help.out);
    EXPECT_EQ(Shell(name + " -h").out, help.out);
    const ToolRun version = Shell(name + " --version");
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("qxw32 1.1.1\n", 0), 0u) << version.out;
  }
}

TEST_F(ToolCommandLine, TopLevelHelpAndVersion) {
  const ToolRun help = Shell("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out, Shell("help").out);
  // Running the tool with no words at all prints the same help.
  EXPECT_EQ(help.out, Shell("").out);
  const ToolRun version = Shell("--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("qxw32 1.1.1\n", 0), 0u) << version.out;
  const ToolRun unknown = Shell("help no-such");
  EXPECT_EQ(unknown.status, 2);
  EXPECT_EQ(unknown.err, "qxw32: error: unknown subcommand 'no-such'\nTry 'qxw32 help --help' for more information.\n");
  EXPECT_EQ(unknown.out, "");
}

TEST_F(ToolCommandLine, OptionFormsAgree) {
  std::string files = "a\nb\n";
  // This is the reference result. Byte order would leave a before b, so the output proves that the
  // locale was used.
  ASSERT_EQ(Shell("sort " + Locale(), files).out, "b\na\n");
  // Every spelling of the same command line sorts the same way.
  const std::vector<std::string> spellings = {
      "sort --library=" + Quoted(library_) + " --locale=la_VA.BA -",
      "sort --libr " + Quoted(library_) + " --loc la_VA.BA",
      "sort --library " + Quoted(library_) + " -lla_VA.BA",
      "sort - --library " + Quoted(library_) + " -l la_VA.BA",  // operands may come first
      "sort --library " + Quoted(library_) + " -ul la_VA.BA",     // flags cluster with a value last
  };
  // The shortened names work because "--libr" and "--loc" each fit one option only. The -u in the
  // last spelling changes nothing, as the input has no repeated line.
  for (const std::string& spelling : spellings) {
    SCOPED_TRACE(spelling);
    const ToolRun run = Shell(spelling, files);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "b\na\n");
  }
  // After "--" a word starting with "-" is a file.
  std::ofstream(dir_.File("-r")) << "c\na\n";
  // Ascending order proves that "-r" was opened as a file; taken as the reverse option it would
  // have given c before a.
  const ToolRun after_dashes = Shell("sort " + Locale() + " -- -r");
  EXPECT_EQ(after_dashes.status, 0) << after_dashes.err;
  EXPECT_EQ(after_dashes.out, "a\nc\n");
}

TEST_F(ToolCommandLine, SortReadsFilesAndWritesTheOutputItNames) {
  // The last line must still come out as a line of its own and not join the first line of the next
  // input.
  std::ofstream(dir_.File("one")) << "c\na";  // no newline at the end of the file
  std::ofstream(dir_.File("two")) << "b\na\n";
  // The "-" takes standard input in its place among the files, and the lines of all three inputs
  // are sorted as one set.
  ToolRun run = Shell("sort " + Locale() + " one - two", "c\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "b\na\na\nc\nc\n");
  // The sorted lines b, a, a, c lose the repeated a and are then seen in reverse.
  run = Shell("sort " + Locale() + " -r -u one two");
  EXPECT_EQ(run.out, "c\na\nb\n");
  // The output may be one of the inputs: it is written after all input is read.
  run = Shell("sort " + Locale() + " -o one one two");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  // Four lines prove that "one" was read before it was overwritten; opening the output first would
  // have emptied it and left just the two lines of "two".
  EXPECT_EQ(test_support::ReadFile(dir_.File("one")), "b\na\na\nc\n");
}

TEST_F(ToolCommandLine, OtherFiltersReadFilesAndWriteTheOutputItNames) {
  std::ofstream(dir_.File("in")) << "ab\n";
  struct Case {
    std::string command;
    std::string expected;
  };
  // The rows share one output file, so each command must replace what the one before it wrote.
  // With --lines, key treats its operands as files; without it, "a" and "ba" are themselves the
  // texts.
  const Case cases[] = {
      {"translate -t toupper -o out in -", "AB\nCD\n"},
      {"convert -f WIN1252 -t DOS850 -o out in -", "ab\ncd\n"},
      {"key " + Locale() + " -o out --lines in -", "14 0A\n1E\n"},  // "cd": d has no weight
      {"key " + Locale() + " -o out a ba", "14\n0A 14\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    const ToolRun run = Shell(c.command, "cd\n");
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(test_support::ReadFile(dir_.File("out")), c.expected);
  }
}

TEST_F(ToolCommandLine, WriteErrorsAreReported) {
  std::ofstream(dir_.File("in")) << "ab\n";
  const std::vector<std::string> commands = {
      "version", "ldids", "locales", "charsets", "help", "sort --help", "library " + Quoted(library_),
      "sort " + Locale() + " in", "key " + Locale() + " ab", "convert -f WIN1252 -t DOS850 in",
      "translate -t toupper in", "ctype",
  };
  // On Linux, /dev/full accepts being opened but fails each write with "No space left on device".
  // A tool that did not check its output would exit with 0 here.
  for (const std::string& command : commands) {
    SCOPED_TRACE(command);
    ToolRun run = Shell(command + " >/dev/full");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "qxw32: error: write error: No space left on device\n");
  }
  // A long output fails while it is written, not only at the end.
  std::string many;
  // This makes 500000 bytes, far more than a usual output buffer holds, so writing fails in the
  // middle of the work. The error must still be reported just once.
  for (int i = 0; i < 100000; ++i) many += "line\n";
  std::ofstream(dir_.File("many")) << many;
  for (const char* command : {"convert -f WIN1252 -t DOS850 many", "translate -t toupper many"}) {
    SCOPED_TRACE(command);
    ToolRun run = Shell(std::string(command) + " >/dev/full");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "qxw32: error: write error: No space left on device\n");
  }
}

TEST_F(ToolCommandLine, InputErrorsAreReported) {
  struct Case {
    std::string command;
    std::string error;
  };
  // Opening a directory with "<." succeeds and the failure comes with the first read, so these
  // rows test read errors, while the rows with absent names test opening.
  const Case cases[] = {
      {"sort " + Locale() + " <.", "qxw32: error: standard input: Is a directory\n"},
      {"convert -f WIN1252 -t DOS850 <.", "qxw32: error: standard input: Is a directory\n"},
      {"translate -t toupper <.", "qxw32: error: standard input: Is a directory\n"},
      {"key " + Locale() + " --lines <.", "qxw32: error: standard input: Is a directory\n"},
      {"sort " + Locale() + " absent", "qxw32: error: absent: No such file or directory\n"},
      {"convert -f WIN1252 -t DOS850 absent", "qxw32: error: absent: No such file or directory\n"},
      {"translate -t toupper - absent", "qxw32: error: absent: No such file or directory\n"},
      {"collations -l la_VA.BA absent", "qxw32: error: absent: No such file or directory\n"},
      {"sort " + Locale() + " -o no-dir/out", "qxw32: error: no-dir/out: No such file or directory\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    const ToolRun run = Shell(c.command, "x\n");
    EXPECT_EQ(run.status, 2);
    // The whole of standard error is compared, so a second message or a usage hint would fail the
    // test.
    EXPECT_EQ(run.err, c.error);
  }
}

}  // namespace
}  // namespace qxw32
