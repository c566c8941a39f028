// The qxw32 tool's soundex subcommand, run as a separate process: the built-in locale, a library
// locale built by the writer, the shipped locales, and its usage errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/writer/library_writer.h"
#include "library/writer/soundex_payload.h"
#include "library_fixture.h"
#include "tool_support.h"

namespace qxw32 {
namespace {

using test_support::Quoted;
using test_support::ToolRun;

// Checks the codes and comparisons of the soundex subcommand under three sources of locales: the
// built-in one, a library written by the setup, and the shipped data when the build provides its
// registry. The setup's locale carries the classic letter codes, which makes the expected results
// easy to work out by hand. Run takes environment assignments as a prefix of the shell command, so
// such a text must end in a space.
class ToolSoundex : public ::testing::Test {
 protected:
  void SetUp() override {
    if (test_support::ToolPath().empty()) GTEST_SKIP() << "the tool is not built";
    // Soundex codes alone: the letters are the built-in ones.
    writer::SoundexPlan codes;
    // One digit for each letter from a to z: b is 1, c is 2, d is 3. Zero means the letter has no
    // code.
    const std::string classic = "01230120022455012623010202";
    for (int i = 0; i < 26; ++i) {
      // Letters without a code get no entry in the plan; the others get the same code for both
      // cases.
      if (classic[i] == '0') continue;
      codes.codes[static_cast<uint16_t>('a' + i)] = codes.codes[static_cast<uint16_t>('A' + i)] =
          static_cast<uint8_t>(classic[i] - '0');
    }
    writer::LocalePlan locale = test_support::Locale("sx_NN.TEST");
    locale.categories[kSoundex] = {{"sx_NN.TEST", "classic codes", 1, 0, writer::BuildSoundexPayload(Variant::kNarrow, codes)}};
    writer::LibraryPlan library;
    library.locales.push_back(locale);
    library_ = dir_.Write("soundex.qxl", writer::BuildLibrary(library));
  }

  ToolRun Run(const std::vector<std::string>& args, const std::string& environment = "") {
    std::string command = environment + Quoted(test_support::ToolPath()) + " soundex";
    for (const std::string& arg : args) command += " " + Quoted(arg);
    return test_support::RunCommand(command, "", dir_.File(""));
  }

  test_support::TempDir dir_;
  std::string library_;
};

TEST_F(ToolSoundex, CodesUnderTheBuiltInAndALibraryLocale) {
  struct Case {
    std::vector<std::string> args;
    // The built-in locale codes no letters, so Robert is R000; leading spaces are skipped, and a
    // word without letters gives 0000. With the classic codes Robert keeps its R and adds b 1, r 6
    // and t 3. The first letter's own code does not swallow the next: in Pfister the f still
    // counts, giving P123. A comparison prints how many of the four places agree: Robert and
    // Rupert are both R163, hence 4, while L000 and R163 share none.
    std::string out;
  } cases[] = {
      {{"Robert", "  x", "", "123"}, "R000\nX000\n0000\n0000\n"},
      {{"--library", library_, "--locale", "sx_NN.TEST", "Robert", "Tymczak", "Pfister", "Lloyd", "Lee"},
       "R163\nT522\nP123\nL430\nL000\n"},
      {{"--library", library_, "-l", "sx_NN.TEST", "-n", "3", "Robert"}, "R000\n"},
      {{"--library", library_, "-l", "sx_NN.TEST", "--compare", "Robert", "Rupert"}, "4\n"},
      {{"--library", library_, "-l", "sx_NN.TEST", "-c", "Lee", "Robert"}, "0\n"},
      {{"--library", library_, "-l", "sx_NN.TEST", "-c", "-n", "3", "Robert", "Tobert"}, "3\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    ToolRun run = Run(c.args);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, "");
  }
}

TEST_F(ToolSoundex, UsageAndLibraryErrors) {
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;
  } cases[] = {
      {{}, 2, "missing WORD operand"},
      {{"--compare", "Robert"}, 2, "--compare takes two words"},
      {{"--compare", "a", "b", "c"}, 2, "--compare takes two words"},
      {{"-n", "x", "Robert"}, 2, "invalid argument 'x' for '--count'"},
      {{"-n", "65536", "Robert"}, 2, "invalid argument '65536' for '--count'"},
      {{"--library", library_, "-l", "xx_XX.NOWHERE", "Robert"}, 1, "cannot open locale \"xx_XX.NOWHERE\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    ToolRun run = Run(c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("qxw32: error: " + c.message), std::string::npos) << run.err;
  }
}

#ifdef QXW32_BUILT_DATA_REGISTRY
// Words come as UTF-8 and are converted into each locale's character set; codes come back.
TEST_F(ToolSoundex, ShippedLocalesShowTheirCodes) {
  const std::string environment = std::string("QX_REGISTRY=") + Quoted(QXW32_BUILT_DATA_REGISTRY) + " ";
  struct Case {
    std::vector<std::string> args;
    // Müller is M, then 4 for the double l, counted once, then 6 for r, filled up with 0. The
    // first letter comes back as a capital of its own kind: ç as Ç, a fullwidth r as a fullwidth
    // R. Some literals are split because a hex escape takes in every hex digit after it: "\xA7a"
    // would be one escape.
    std::string out;
  } cases[] = {
      {{"-l", "en_US.WIN1252", "Robert", "Tymczak"}, "R163\nT522\n"},
      {{"-l", "en_US.DOS437@vela!1", "Pfister"}, "P123\n"},
      {{"-l", "de_DE.WIN1252", "M\xC3\xBCller"}, "M460\n"},           // Müller: ü sounds like u
      {{"-l", "fr_FR.WIN1252", "\xC3\xA7" "a"}, "\xC3\x87" "000\n"},  // ça gives Ç000
      {{"-l", "de_DE.Unicode", "m\xC3\xBCller"}, "M460\n"},
      {{"-l", "ja_JP.WIN932", "\xEF\xBD\x92" "obert"}, "\xEF\xBC\xB2" "163\n"},  // fullwidth r, then R
      {{"-l", "ja_JP.WIN932", "-c", "\xEF\xBD\x92" "obert", "Robert"}, "2\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    ToolRun run = Run(c.args, environment);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, "");
  }
}
#endif  // QXW32_BUILT_DATA_REGISTRY

}  // namespace
}  // namespace qxw32
