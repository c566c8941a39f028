// The tool's text at its edges: convert between the shipped code pages and UTF-8, counting what
// has no equivalent; --encoding for the subcommands that work under a locale; the code pages of
// the language-driver table in charsets.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "library_fixture.h"
#include "tool_support.h"

namespace qxw32 {
namespace {

using test_support::Quoted;
using test_support::ToolRun;

// The tests drive the built tool as a separate process through a shell command and judge it by its
// exit status and output streams. Convert shuts the registry out, while Shipped depends on it, so
// a test picks its helper by whether it needs locales.
class ToolEncoding : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running, so the helpers below can rely on
    // having a tool path.
    if (test_support::ToolPath().empty()) GTEST_SKIP() << "the tool is not built";
  }

  // Runs "qxw32 ARGS" (quoted) with input, seeing only the shipped character-set library.
  ToolRun Convert(const std::vector<std::string>& args, const std::string& input) {
    // The assignment in front of the command sets QX_REGISTRY for this one process. Pointing it at
    // a path that is not there keeps a registry of the machine from adding libraries, so the
    // results depend on charsets.qxl alone.
    std::string command = "QX_REGISTRY=/nonexistent " + Quoted(test_support::ToolPath()) + " convert --library " +
                          Quoted(std::string(QXW32_SOURCE_DATA_DIR) + "/charsets.qxl");
    // The command is a single shell line, so each argument is quoted by itself; otherwise spaces
    // or shell characters in it would split or change it.
    for (const std::string& arg : args) command += " " + Quoted(arg);
    return test_support::RunCommand(command, input, dir_.File(""));
  }

#ifdef QXW32_BUILT_DATA_REGISTRY
  // Runs "qxw32 ARGS" (quoted) with the build tree's registry, which names the shipped locales.
  ToolRun Shipped(const std::vector<std::string>& args, const std::string& input = "") {
    // Unlike Convert, this adds no subcommand and no library: the first element of args has to be
    // the subcommand, and the locales are found through the registry.
    std::string command = "QX_REGISTRY=" + Quoted(QXW32_BUILT_DATA_REGISTRY) + " " + Quoted(test_support::ToolPath());
    for (const std::string& arg : args) command += " " + Quoted(arg);
    return test_support::RunCommand(command, input, dir_.File(""));
  }
#endif

  test_support::TempDir dir_;
};

// The bytes are in the host's order, low byte first on a little-endian machine, where u"a" becomes
// 61 00.
std::string Utf16(const std::u16string& units) {
  // The length is passed explicitly because UTF-16 text holds zero bytes, at which a plain C
  // string would end. The case below has four units, since U+1F600 takes two, and so gives 8
  // bytes.
  return std::string(reinterpret_cast<const char*>(units.data()), 2 * units.size());
}

// What has no equivalent is counted and told of, and makes the exit status 1, as iconv -c does.
TEST_F(ToolEncoding, ConvertCountsWhatHasNoEquivalent) {
  // The text is Łódź – “quoted” €. WIN1252 lacks Ł and ź, hence the count of 2; DOS437 also lacks
  // the dash, both curly quotes and the euro sign, hence 6. The literals are split before the d
  // because a hex escape would otherwise take that letter as one more digit.
  const std::string text = "\xC5\x81\xC3\xB3" "d\xC5\xBA \xE2\x80\x93 \xE2\x80\x9Cquoted\xE2\x80\x9D \xE2\x82\xAC\n";
  const std::string dropped = "; --class SUBLATIN or REPLACEWITH keeps a trace\n";
  const struct {
    std::vector<std::string> args;
    // These are std::string rather than C strings so that the last case can carry a zero byte,
    // which its explicit length of 3 keeps.
    std::string input, out;
    int status;
    std::string err;
  } cases[] = {
      {{"-f", "UTF-8", "-t", "WIN1252"}, text, "\xF3" "d \x96 \x93quoted\x94 \x80\n", 1,
       "qxw32: error: 2 characters had no equivalent in WIN1252 and were dropped" + dropped},
      {{"-f", "UTF-8", "-t", "DOS437"}, text, "\xA2" "d  quoted \n", 1,
       "qxw32: error: 6 characters had no equivalent in DOS437 and were dropped" + dropped},
      {{"-f", "UTF-8", "-t", "WIN1252", "--class", "REPLACEWITH"}, text, "#\xF3" "d# \x96 \x93quoted\x94 \x80\n", 1,
       "qxw32: error: 2 characters had no equivalent in WIN1252 and were replaced\n"},
      {{"-f", "UTF-8", "-t", "WIN1252", "--class", "BREAKWITHERROR"}, "ok\n" + text, "ok\n", 1,
       "qxw32: error: standard input:2: character 4, at byte offset 3, has no equivalent in WIN1252 under "
       "BREAKWITHERROR\n"},
      {{"-f", "UTF-8", "-t", "WIN1250"}, text, "\xA3\xF3" "d\x9F \x96 \x93quoted\x94 \x80\n", 0, ""},
      {{"-f", "WIN1250", "-t", "UTF-8"}, "\xA3\xF3" "d\x9F\n", "\xC5\x81\xC3\xB3" "d\xC5\xBA\n", 0, ""},
      // A character beyond 16 bits crosses the library's Unicode as a pair and comes back whole.
      {{"-f", "Unicode", "-t", "UTF-8"}, Utf16(u"a\U0001F600\n"), "a\xF0\x9F\x98\x80\n", 0, ""},
      {{"-f", "UTF-8", "-t", "Unicode"}, "a\xF0\x9F\x98\x80\n", Utf16(u"a\U0001F600\n"), 0, ""},
      {{"-f", "UTF-8", "-t", "WIN1252"}, "a\xF0\x9F\x98\x80" "b", "ab", 1,
       "qxw32: error: 1 character had no equivalent in WIN1252 and was dropped" + dropped},
      // Malformed UTF-8 is an error naming where it is, unless a class is asked to handle it.
      {{"-f", "UTF-8", "-t", "UTF-8"}, "ok\nc\xC3(\n", "ok\nc", 1,
       "qxw32: error: standard input:2: malformed UTF-8 at byte offset 4 (C3); a --class handles it as a "
       "character without equivalent\n"},
      {{"-f", "UTF-8", "-t", "WIN1252"}, "ab\xE2\x82", "ab", 1,
       "qxw32: error: standard input:1: malformed UTF-8 at byte offset 2 (E2 82); a --class handles it as a "
       "character without equivalent\n"},
      {{"-f", "UTF-8", "-t", "UTF-8", "--class", "DEFAULT"}, "ok\nc\xC3(\n", "ok\nc(\n", 1,
       "qxw32: error: 1 character had no equivalent in UTF-8 and was dropped" + dropped},
      {{"-f", "UTF-8", "-t", "WIN1252", "--class", "REPLACEWITH"}, "c\xC3(\xFF\n", "c#(#\n", 1,
       "qxw32: error: 2 characters had no equivalent in WIN1252 and were replaced\n"},
      {{"-f", "UTF-8", "-t", "DOS437", "--class", "BREAKWITHERROR"}, "c\xC3(", "c", 1,
       "qxw32: error: standard input:1: character 2, at byte offset 1, has no equivalent in DOS437 under "
       "BREAKWITHERROR\n"},
      {{"-f", "UTF-8", "-t", "WIN1252"}, std::string("x\0y", 3), std::string("x\0y", 3), 0, ""},
  };
  for (const auto& test : cases) {
    std::string trace;
    for (const std::string& arg : test.args) trace += arg + " ";
    SCOPED_TRACE(trace);
    ToolRun run = Convert(test.args, test.input);
    EXPECT_EQ(run.status, test.status);
    // The output is compared in the failing cases too: what was converted before the fault is
    // still written, such as "ok" and its newline ahead of a character that stops the run.
    EXPECT_EQ(run.out, test.out);
    EXPECT_EQ(run.err, test.err);
  }
}

// A word of each code page of the language-driver table goes from UTF-8 into it and back whole.
TEST_F(ToolEncoding, EveryCodePageRoundTripsThroughUtf8) {
  // Each word has at least one character outside ASCII, so its bytes differ between UTF-8 and the
  // code page. The WIN932 word ends in a half-width katakana letter, which mixes a one-byte code
  // with two-byte ones.
  const struct {
    const char* set;
    const char* word;
  } cases[] = {
      {"DOS437", "Z\xC3\xBCrich"},
      {"DOS850", "\xC3\x98" "degaard"},
      {"DOS852", "\xC5\x81\xC3\xB3" "d\xC5\xBA"},
      {"DOS857", "\xC4\xB0stanbul"},
      {"DOS860", "S\xC3\xA3o Jo\xC3\xA3o"},
      {"DOS861", "\xC3\x9E\xC3\xB3rsh\xC3\xB6" "fn"},
      {"DOS863", "Qu\xC3\xA9" "bec"},
      {"DOS865", "\xC3\xB8re"},
      {"DOS866", "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0"},
      {"ROMAN8", "\xC3\x85ngstr\xC3\xB6m"},
      {"WIN1250", "\xC5\x81\xC3\xB3" "d\xC5\xBA"},
      {"WIN1251", "\xD0\x9C\xD0\xBE\xD1\x81\xD0\xBA\xD0\xB2\xD0\xB0"},
      {"WIN1252", "\xE2\x82\xAC \xE2\x80\x9Cquoted\xE2\x80\x9D \xC5\xB8"},
      {"WIN1253", "\xCE\x91\xCE\xB8\xCE\xAE\xCE\xBD\xCE\xB1"},
      {"WIN1254", "\xC4\xB0stanbul"},
      {"WIN932", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xEF\xBD\xB1"},
      {"WIN936", "\xE4\xB8\xAD\xE6\x96\x87"},
      {"WIN949", "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4"},
      {"WIN950", "\xE4\xB8\xAD\xE6\x96\x87"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.set);
    const std::string text = std::string(test.word) + "\n";
    ToolRun in = Convert({"-f", "UTF-8", "-t", test.set}, text);
    EXPECT_EQ(in.status, 0) << in.err;
    // Without this check a tool that merely copied its input would pass, because the way back
    // would then return the same text as well.
    EXPECT_NE(in.out, text);
    ToolRun back = Convert({"-f", test.set, "-t", "UTF-8"}, in.out);
    EXPECT_EQ(back.status, 0) << back.err;
    EXPECT_EQ(back.out, text);
  }
}

#ifdef QXW32_BUILT_DATA_REGISTRY
// Whether a whole line of text matches pattern.
bool HasLine(const std::string& text, const std::string& pattern) {
  // With multiline, ^ and $ match at line ends and not just at the ends of the text. They are
  // simply put around the pattern, so an alternation in it has to be grouped: yes|no would become
  // ^yes|no$, which anchors each half on one side only.
  const std::regex line("^" + pattern + "$", std::regex::multiline);
  return std::regex_search(text, line);
}

// German order puts Ö with o, between a and z. By bytes, C3 or D6 would come after z, so the
// expected order shows that the locale's collation was applied and the input decoded correctly.
TEST_F(ToolEncoding, LocaleSubcommandsReadAndWriteTheEncoding) {
  const std::string words = "zebra\n\xC3\x96l\napple\n";  // Öl in UTF-8
  const std::string sorted = "apple\n\xC3\x96l\nzebra\n";
  const struct {
    std::vector<std::string> args;
    std::string input, out;
    int status;
    std::string err;  // a part of standard error
  } cases[] = {
      // A Wide locale reads UTF-8; a Narrow one its code page, or what --encoding names.
      {{"sort", "-l", "de_DE.Unicode"}, words, sorted, 0, ""},
      {{"sort", "-l", "de_DE.WIN1252", "-e", "UTF-8"}, words, sorted, 0, ""},
      {{"sort", "-l", "de_DE.WIN1252", "-e", "UTF-8", "--by-key"}, words, sorted, 0, ""},
      {{"sort", "-l", "de_DE.WIN1252"}, "zebra\n\xD6l\napple\n", "apple\n\xD6l\nzebra\n", 0, ""},
      {{"sort", "-l", "de_DE.DOS850", "-e", "WIN1252"}, "zebra\n\xD6l\napple\n", "apple\n\xD6l\nzebra\n", 0, ""},
      {{"sort", "-l", "de_DE.WIN1252", "-e", "UTF-8"}, "b\n\xC5\x81" "a\n", "\xC5\x81" "a\nb\n", 0,
       "qxw32: warning: 1 character of the input had no equivalent in WIN1252, the locale's code page, and was "
       "left out of the comparison"},
      {{"sort", "-l", "de_DE.WIN1252", "-e", "UTF-8"}, "b\n\xC3(\n", "", 1,
       "qxw32: error: line 2 of the input: malformed UTF-8 at byte offset 0 of the line"},
      {{"key", "-l", "de_DE.WIN1252", "-e", "UTF-8", "\xC3\x96l"}, "", "", 0, ""},
      {{"translate", "-l", "de_DE.Unicode", "-t", "toupper"}, "\xC5\x82\xC3\xB3" "d\xC5\xBA\n",
       "\xC5\x81\xC3\x93" "D\xC5\xB9\n", 0, ""},
      {{"translate", "-l", "cs_CS.WIN1250", "-e", "UTF-8", "-t", "toupper"}, "\xC5\x82\xC3\xB3" "d\xC5\xBA\n",
       "\xC5\x81\xC3\x93" "D\xC5\xB9\n", 0, ""},
      {{"translate", "-l", "ja_JP.WIN932", "-e", "UTF-8", "-t", "toupper"}, "ab\xEF\xBD\xB1\n", "AB\xEF\xBD\xB1\n",
       0, ""},
      {{"translate", "-l", "de_DE.WIN1252", "-e", "UTF-8", "-t", "toupper"}, "\xC5\x82x\n", "X\n", 1,
       "and was left out of the output"},
  };
  // A character the code page lacks has different results by subcommand. In sort, Ł is left out of
  // the comparison, so "Ła" compares as "a" and comes before "b", yet the line is written whole
  // and the status is 0. In translate the character is lost from the output itself, so the status
  // is 1.
  for (const auto& test : cases) {
    std::string trace;
    for (const std::string& arg : test.args) trace += arg + " ";
    SCOPED_TRACE(trace);
    ToolRun run = Shipped(test.args, test.input);
    EXPECT_EQ(run.status, test.status) << run.err;
    // The table gives no expected bytes for a key; its value is checked after the loop by
    // comparing two runs.
    if (test.args[0] != "key") {
      EXPECT_EQ(run.out, test.out);
    }
    EXPECT_NE(run.err.find(test.err), std::string::npos) << run.err;
  }
  // The key of UTF-8 text is the key of the same text in the locale's code page.
  ToolRun utf8 = Shipped({"key", "-l", "de_DE.WIN1252", "-e", "UTF-8", "\xC3\x96l"});
  // Here no encoding is named, so the argument is read in the locale's own code page, in which D6
  // is Ö.
  ToolRun own = Shipped({"key", "-l", "de_DE.WIN1252", "\xD6l"});
  EXPECT_EQ(utf8.status, 0);
  // This keeps the comparison below from passing on two runs that both printed nothing.
  EXPECT_FALSE(utf8.out.empty());
  EXPECT_EQ(utf8.out, own.out);
}

TEST_F(ToolEncoding, CharsetsListsEveryCodePageOfTheTable) {
  ToolRun run = Shipped({"charsets"});
  ASSERT_EQ(run.status, 0) << run.err;
  // These are the same sets as in the round-trip test, so a code page added to the table belongs
  // in both lists.
  for (const char* set : {"DOS437", "DOS850", "DOS852", "DOS857", "DOS860", "DOS861", "DOS863", "DOS865", "DOS866",
                          "ROMAN8", "WIN1250", "WIN1251", "WIN1252", "WIN1253", "WIN1254", "WIN932", "WIN936",
                          "WIN949", "WIN950"}) {
    EXPECT_TRUE(HasLine(run.out, std::string(set) + R"(\s+\d+\s+yes, (built-in|library))")) << set;
  }
  // These two have to stay in the listing, marked as unavailable and with the reason, rather than
  // be left out of it.
  for (const char* set : {"DOS430", "DOS867"}) {
    EXPECT_TRUE(HasLine(
        run.out, std::string(set) + R"(\s+\d+\s+no: there is no public charmap of it to build the set from)"))
        << set;
  }
}
#endif

}  // namespace
}  // namespace qxw32
