// The reading half of the locale compiler: the source tokenizer, the splicing of copied and
// included sources with their conditionals, charmaps, the target's character codes and the
// operand helpers. Small sources go to a temporary directory; the machine's own glibc sources
// and charmaps are read where the point is that real files read right.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "library_fixture.h"
#include "tools/localedef/charmap.h"
#include "tools/localedef/source_reader.h"
#include "tools/localedef/source_tokenizer.h"
#include "tools/localedef/source_values.h"
#include "tools/localedef/target_charset.h"

namespace qxw32::localedef {
namespace {

using test_support::TempDir;

// Looked at just to decide whether the tests on machine files run or are skipped. The reading
// itself goes through SourceReader::DefaultSearchPath().
constexpr const char* kLocales = "/usr/share/i18n/locales";
// Likewise just for the skip check. The charmap tests pass bare names such as "IBM850" to
// Charmap::Load, which finds the file itself.
constexpr const char* kCharmaps = "/usr/share/i18n/charmaps";

// Copies the text by its length, not up to a terminator, so zero bytes and invalid UTF-8 reach the
// file unchanged. The damaged gzip case and the garbage test need that. Returns what
// TempDir::Write returns, which the charmap tests use as the path to load.
std::string WriteText(const TempDir& dir, const std::string& name, const std::string& text) {
  return dir.Write(name, std::vector<uint8_t>(text.begin(), text.end()));
}

// Pads to at least four digits and grows beyond that, so U+00E4 but also U+20001. Sixteen bytes
// are enough: two for "U+", at most eight digits and the terminator.
std::string Hex(char32_t c) {
  char text[16];
  std::snprintf(text, sizeof(text), "U+%04X", static_cast<unsigned>(c));
  return text;
}

// A token as the tables below write it: w:word, <symbol>, "a<U00E4>U+00FC" (characters
// outside printable ASCII by code), ; , ( ), and ellipses with their step.
std::string Render(const Token& token) {
  switch (token.kind) {
    // The prefix keeps a word apart from a separator or ellipsis, which are written bare. A '%'
    // that is no longer a comment character shows up as w:%.
    case Token::Kind::kWord:
      return "w:" + token.text;
    case Token::Kind::kSymbol:
      return "<" + token.text + ">";
    case Token::Kind::kString: {
      std::string text = "\"";
      for (const StringElement& element : token.elements) {
        // A symbol inside a string stays unresolved in the token, and turning it into a character
        // is left to TextOf, which has the charmap. The table can therefore tell <U00E4> from a
        // literal character, which appears as U+00FC.
        if (element.is_symbol) {
          text += "<" + element.symbol + ">";
        } else if (element.character >= 0x20 && element.character < 0x7F) {
          text += static_cast<char>(element.character);
        } else {
          text += Hex(element.character);
        }
      }
      return text + "\"";
    }
    case Token::Kind::kEllipsis:
      // The step is added where it is not 1: ".." stays as it is, while "..(2).." becomes
      // "..(2)../step2".
      return token.step == 1 ? token.text : token.text + "/step" + std::to_string(token.step);
    default:
      // The remaining tokens are separators such as ; , ( and ), which stand for themselves.
      return token.text;
  }
}

// "line: token token ..." for each statement.
std::vector<std::string> RenderLines(const std::vector<Statement>& statements) {
  std::vector<std::string> lines;
  for (const Statement& statement : statements) {
    std::string line = std::to_string(statement.at.line) + ":";
    for (const Token& token : statement.tokens) line += " " + Render(token);
    lines.push_back(line);
  }
  return lines;
}

// Tokenizes text under the file name "t" and renders the statements. A line with an error still
// adds its statement, so callers must look at the error separately. The string behind first_error
// has to be empty on entry, as emptiness is what marks that no error has been stored yet.
std::vector<std::string> Tokenized(const std::string& text, std::string* first_error = nullptr) {
  std::vector<Statement> statements;
  for (SourceLine& line : TokenizeSource(text, "t")) {
    // Keeps the first error and ignores later ones. It is labelled with error_line, which is held
    // apart from the line the statement starts on.
    if (!line.error.empty() && first_error != nullptr && first_error->empty()) {
      *first_error = std::to_string(line.error_line) + ": " + line.error;
    }
    statements.push_back(std::move(line.statement));
  }
  return RenderLines(statements);
}

// For tests that need one parsed statement to work on. A wrong number of lines is recorded as a
// failure without ending the test, so an empty result falls back to a statement without tokens.
// Messages about the statement begin with "t:1", from the file name given here.
Statement OneStatement(const std::string& text) {
  std::vector<SourceLine> lines = TokenizeSource(text, "t");
  EXPECT_EQ(lines.size(), 1u) << text;
  return lines.empty() ? Statement() : lines[0].statement;
}

// Joins warnings and errors alike, one to a line, so that a test can search for a fragment
// whichever message holds it, and can print the lot when a check fails.
std::string AllMessages(const Diagnostics& diagnostics) {
  std::string all;
  for (const std::string& message : diagnostics.messages()) all += message + "\n";
  return all;
}

// --- Tokenizer ---

struct TokenCase {
  // Names the case in the failure trace, since the sources themselves are hard to tell apart.
  const char* name;
  const char* source;
  // The expected output of RenderLines, one entry per statement. Lines that hold just a comment,
  // escape_char or comment_char have no entry but still count in the numbering.
  std::vector<std::string> lines;
};

// The sources are tokenized with '/' as escape character unless they set another. Before a
// comment_char line both '%' and '#' start comments; afterwards just the chosen character does,
// which is why "% kept" and "# y" come out as words once the other one is set.
TEST(LocaledefReaderTokenizer, Cases) {
  // The string escapes case worked through: /x41 is hexadecimal 41, 'A'; /d66 is decimal 66, 'B';
  // /103 is octal, 64 + 3 = 67, 'C'; // gives one slash and /" a quote that does not end the
  // string. Together with the leading 'a' that makes aABC/".
  const TokenCase cases[] = {
      {"symbols and separators", "upper <U0041>..<U005A>;<U00C0>\n", {"1: w:upper <U0041> .. <U005A> ; <U00C0>"}},
      {"maps", "toupper (<U0061>,<U0041>);(<a>,<b>)", {"1: w:toupper ( <U0061> , <U0041> ) ; ( <a> , <b> )"}},
      {"escapes in symbols", "<U003E> </>> <a//b> <%>", {"1: <U003E> <>> <a/b> <%>"}},
      {"string escapes", "x \"a/x41/d66/103///\"<U00E4>\xC3\xBC\"", {"1: w:x \"aABC/\"<U00E4>U+00FC\""}},
      {"string keeps comment char and lone <", "s \"50% <\";\"a<b\"", {"1: w:s \"50% <\" ; \"a<b\""}},
      {"empty string", "am_pm \"\";\"\"", {"1: w:am_pm \"\" ; \"\""}},
      {"comment after tokens", "a b % c \"d\"\n  % whole line\nz", {"1: w:a w:b", "3: w:z"}},
      {"continuation", "upper <A>;/\n  <B>;/  \n  <C>\nnext", {"1: w:upper <A> ; <B> ; <C>", "4: w:next"}},
      {"continuation in a string", "d_fmt \"%d./\n%m\"\nx", {"1: w:d_fmt \"%d.%m\"", "3: w:x"}},
      {"continuation ends a word", "a/\nb", {"1: w:a w:b"}},
      {"comment line inside a continuation",
       "class \"hanzi\"; /\n%  <A>;/\n  <B>\n% c\nnext",
       {"1: w:class \"hanzi\" ; <B>", "5: w:next"}},
      {"comment after tokens ends a continuation", "a;/\nb % c\nd", {"1: w:a ; w:b", "3: w:d"}},
      {"comment after tokens ending in the escape continues", "day \"a\"; % x  /\n \"b\"\nd",
       {"1: w:day \"a\" ; \"b\"", "3: w:d"}},
      {"escape_char line is not a continuation", "escape_char /\nnext", {"2: w:next"}},
      {"changed characters",
       "comment_char #\nescape_char \\\n# gone\nx \"a\\\"/b\" \\\n y % kept",
       {"4: w:x \"a\"/b\" w:y w:% w:kept"}},
      {"hash comments until comment_char", "# header\nx\ncomment_char %\n# y", {"2: w:x", "4: w:# w:y"}},
      {"ellipses",
       "<S0009>..<S327F>\n.. ..;IGNORE\n<U4E00>...<U9FA5>\n<U0100>..(2)..<U012E>",
       {"1: <S0009> .. <S327F>", "2: .. .. ; w:IGNORE", "3: <U4E00> ... <U9FA5>", "4: <U0100> ..(2)../step2 <U012E>"}},
      {"words",
       "grouping -1;3\norder_start forward,position\nreorder-after <x>",
       {"1: w:grouping w:-1 ; w:3", "2: w:order_start w:forward , w:position", "3: w:reorder-after <x>"}},
      {"literal characters", "\xC3\x84 \"\xC3\x84\";\"AE\"", {"1: w:\xC3\x84 \"U+00C4\" ; \"AE\""}},
      {"escapes in words", "a//b /x41", {"1: w:a/b w:A"}},
      {"CRLF lines", "abc\r\ndef \"x\"\r\n", {"1: w:abc", "2: w:def \"x\""}},
      {"no final newline", "last", {"1: w:last"}},
  };
  for (const TokenCase& test : cases) {
    SCOPED_TRACE(test.name);
    std::string error;
    EXPECT_EQ(Tokenized(test.source, &error), test.lines);
    // Checked apart from the statements, because a faulty line could still render as expected.
    EXPECT_EQ(error, "");
  }
}

TEST(LocaledefReaderTokenizer, Errors) {
  const struct {
    const char* source;
    const char* error;  // line: message start
  } cases[] = {
      {"x\nd_fmt \"abc\nnext", "2: expected '\"' to end the string"},
      {"d_fmt \"abc/\n/\ndef", "1: expected '\"' to end the string"},
      {"a <U0041\n", "1: expected '>' to end the symbol"},
      {"a <U00 41>", "1: expected '>' to end the symbol"},
      {"s \"/d300\"", "1: a byte escape must have a value of at most 255"},
      {"s \"\xC3(\"", "1: the text is not valid UTF-8"},
      {"w \xF8\x88\x80\x80\x80", "1: the text is not valid UTF-8"},
      {"\n\ncomment_char \xC3\xA4", "3: expected a single ASCII character after 'comment_char'"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.source);
    std::string error;
    // The rendered statements are dropped here; just the first error matters.
    Tokenized(test.source, &error);
    // Searching backwards from position 0 can match at the very start alone, so this tests for a
    // prefix. The line number is thereby checked exactly while the end of the message stays free
    // to change.
    EXPECT_EQ(error.rfind(test.error, 0), 0u) << error;
  }
}

// --- Splicing ---

class LocaledefReaderSplice : public ::testing::Test {
 protected:
  // Reads a source of the directory; the directory is the search path.
  bool Read(const std::string& name, LocaleSource* out) {
    // A new reader for each call, so nothing a reader keeps about files carries over from one Read
    // to the next. Tests that want a shared reader build their own.
    SourceReader reader({dir_.File("")});
    // Messages add up in diagnostics_ over the calls of one test.
    return reader.Read(dir_.File(name), diagnostics_, out);
  }
  // Renders the plain statements of a category. Entries between translit_start and translit_end
  // are kept in a list of their own and do not appear here.
  std::vector<std::string> Words(const LocaleSource& source, const std::string& category) {
    std::vector<std::string> words;
    const CategorySource* found = source.Find(category);
    // A missing category gives a visible marker, while one that is present but empty gives an
    // empty list. The tests on conditionals depend on that difference.
    if (found == nullptr) return {"(no " + category + ")"};
    for (const Statement& statement : found->statements) {
      std::string text;
      for (const Token& token : statement.tokens) text += (text.empty() ? "" : " ") + Render(token);
      words.push_back(text);
    }
    return words;
  }
  void Write(const std::string& name, const std::string& text) { WriteText(dir_, name, text); }

  // The framework creates a new fixture object for each test, so the directory and the messages
  // start out empty every time.
  TempDir dir_;
  Diagnostics diagnostics_;
};

TEST_F(LocaledefReaderSplice, CopyAndIncludeSpliceTheSameCategory) {
  Write("base",
        "LC_CTYPE\nfrom_base_ctype\nEND LC_CTYPE\n"
        "LC_COLLATE\nbase_one\ninclude \"inner\";\"\"\nbase_two\nEND LC_COLLATE\n");
  Write("inner", "LC_COLLATE\ninner_one\nEND LC_COLLATE\n");
  Write("top",
        "comment_char %\nescape_char /\n% a locale\nLC_COLLATE\nbefore\ncopy \"base\"\nafter\nEND LC_COLLATE\n"
        "LC_PAPER\nheight 297\nEND LC_PAPER\n");
  LocaleSource source;
  ASSERT_TRUE(Read("top", &source)) << AllMessages(diagnostics_);
  // The copied statements stand exactly where the copy statement stood, and the include inside
  // "base" is expanded the same way: base_one, inner_one, base_two between before and after. The
  // copy and include statements themselves leave nothing behind.
  EXPECT_EQ(Words(source, "LC_COLLATE"),
            (std::vector<std::string>{"w:before", "w:base_one", "w:inner_one", "w:base_two", "w:after"}));
  EXPECT_EQ(Words(source, "LC_PAPER"), (std::vector<std::string>{"w:height w:297"}));
  // "base" also holds LC_CTYPE, but a copy takes just the category it stands in, so none appears
  // in the result.
  EXPECT_EQ(source.Find("LC_CTYPE"), nullptr);

  // Spliced statements keep the file and line they come from.
  const CategorySource* collate = source.Find("LC_COLLATE");
  // Has to stop the test when it fails, as the checks below index up to the fifth statement.
  ASSERT_EQ(collate->statements.size(), 5u);
  EXPECT_EQ(collate->at.line, 4);
  EXPECT_EQ(std::filesystem::path(collate->statements[1].at.file).filename(), "base");
  EXPECT_EQ(collate->statements[1].at.line, 5);
  EXPECT_EQ(std::filesystem::path(collate->statements[2].at.file).filename(), "inner");
  EXPECT_EQ(collate->statements[2].at.line, 2);
  EXPECT_EQ(collate->statements[4].at.line, 7);
}

// The define reaches "template" through two levels of copying. The ifdef nested in a skipped
// ifndef must be skipped together with its own endif: if that inner endif closed the outer block,
// not_backward would turn up in the result for "backward".
TEST_F(LocaledefReaderSplice, ConditionalsSeeDefinesOfTheCategoryAcrossCopies) {
  Write("template",
        "LC_COLLATE\n"
        "ifdef BACKWARD\nchosen backward\nelse\nchosen forward\nendif\n"
        "ifndef BACKWARD\nifdef NEVER\nnested wrong\nendif\nnot_backward\nendif\n"
        "END LC_COLLATE\n");
  Write("middle", "LC_COLLATE\ncopy \"template\"\nEND LC_COLLATE\n");
  Write("backward",
        "LC_CTYPE\ndefine BACKWARD\nEND LC_CTYPE\n"
        "LC_COLLATE\ndefine BACKWARD\ncopy \"middle\"\nEND LC_COLLATE\n"
        "LC_TIME\ncopy \"template_time\"\nEND LC_TIME\n");
  Write("template_time", "LC_TIME\nifdef BACKWARD\nleaked\nendif\nEND LC_TIME\n");
  Write("forward", "LC_COLLATE\ncopy \"middle\"\nEND LC_COLLATE\n");

  LocaleSource source;
  ASSERT_TRUE(Read("backward", &source)) << AllMessages(diagnostics_);
  EXPECT_EQ(Words(source, "LC_COLLATE"), (std::vector<std::string>{"w:chosen w:backward"}));
  // A define belongs to its category: LC_TIME does not see the one of LC_CTYPE or LC_COLLATE.
  EXPECT_EQ(Words(source, "LC_TIME"), std::vector<std::string>{});
  // The category is there but empty, since a define takes effect without leaving a statement.
  EXPECT_EQ(Words(source, "LC_CTYPE"), std::vector<std::string>{});

  // Reads into the same object again. Read has to replace the old contents; otherwise the
  // statement "chosen backward" would still stand in front of the new ones.
  ASSERT_TRUE(Read("forward", &source)) << AllMessages(diagnostics_);
  EXPECT_EQ(Words(source, "LC_COLLATE"), (std::vector<std::string>{"w:chosen w:forward", "w:not_backward"}));
}

// An include inside a transliteration section is treated more leniently than one outside it: a
// faulty line in the table and a table that cannot be found both leave Read successful.
TEST_F(LocaledefReaderSplice, TransliterationKeepsItsOwnEntriesBeforeWhatItIncludes) {
  Write("tables", "LC_CTYPE\ntranslit_start\nbroken \"string\n<U00C4> \"<U0041>\"\ntranslit_end\nEND LC_CTYPE\n");
  Write("copied", "LC_CTYPE\nlower <a>\ntranslit_start\n<U00E9> \"e\"\ntranslit_end\nEND LC_CTYPE\n");
  Write("top",
        "LC_CTYPE\nupper <A>\ntranslit_start\ninclude \"tables\";\"\"\ninclude \"missing_table\";\"\"\n"
        "<U00E4> \"ae\"\ntranslit_end\ncopy \"copied\"\nEND LC_CTYPE\n");
  LocaleSource source;
  ASSERT_TRUE(Read("top", &source)) << AllMessages(diagnostics_);
  // Neither the transliteration entries nor their start and end lines get into the plain
  // statements, including those that arrive through a copy.
  EXPECT_EQ(Words(source, "LC_CTYPE"), (std::vector<std::string>{"w:upper <A>", "w:lower <a>"}));
  std::vector<std::string> translit;
  // The first token of an entry is the symbol being transliterated, which is enough to identify it
  // and check the order.
  for (const Statement& statement : source.Find("LC_CTYPE")->translit) translit.push_back(statement.tokens[0].text);
  // The faulty line of "tables" is left out; the own entry comes first, then the included
  // table's, then the copied source's.
  EXPECT_EQ(translit, (std::vector<std::string>{"U00E4", "U00C4", "U00E9"}));
  // Exactly one message: the missing table is warned about, while the unterminated string in
  // "tables" is dropped without a word.
  ASSERT_EQ(diagnostics_.messages().size(), 1u) << AllMessages(diagnostics_);
  EXPECT_NE(diagnostics_.messages()[0].find("warning: cannot find the transliteration table 'missing_table'"),
            std::string::npos);
}

TEST_F(LocaledefReaderSplice, LooksInTheDirectoryOfTheCopyingFileFirst) {
  TempDir other;
  WriteText(other, "shared", "LC_NUMERIC\nfrom_search_path\nEND LC_NUMERIC\n");
  WriteText(other, "only_there", "LC_NUMERIC\nfrom_search_path_only\nEND LC_NUMERIC\n");
  Write("shared", "LC_NUMERIC\nfrom_own_directory\nEND LC_NUMERIC\n");
  Write("top", "LC_NUMERIC\ncopy \"shared\"\ncopy \"only_there\"\nEND LC_NUMERIC\n");
  // The search path holds just the other directory. The "shared" next to "top" can therefore be
  // found solely through the location of the copying file, and "only_there" solely through the
  // search path.
  SourceReader reader({other.File("")});
  LocaleSource source;
  ASSERT_TRUE(reader.Read(dir_.File("top"), diagnostics_, &source)) << AllMessages(diagnostics_);
  EXPECT_EQ(Words(source, "LC_NUMERIC"), (std::vector<std::string>{"w:from_own_directory", "w:from_search_path_only"}));
  // A bare name is looked up in the search path.
  ASSERT_TRUE(reader.Read("shared", diagnostics_, &source));
  // With no copying file there is no directory to prefer, so the same name now gives the other
  // text.
  EXPECT_EQ(Words(source, "LC_NUMERIC"), (std::vector<std::string>{"w:from_search_path"}));
}

TEST_F(LocaledefReaderSplice, ErrorsNameFileAndLine) {
  const struct {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // the first is read
    std::string expected;                                    // "file:line: error: ..." fragment
  } cases[] = {
      {"copy cycle",
       {{"a", "LC_TIME\ncopy \"b\"\nEND LC_TIME\n"}, {"b", "LC_TIME\n\ncopy \"a\"\nEND LC_TIME\n"}},
       "/b:3: error: 'copy \"a\"' makes a cycle"},
      {"copy of itself",
       {{"self", "LC_TIME\ncopy \"self\"\nEND LC_TIME\n"}},
       "/self:2: error: 'copy \"self\"' makes a cycle"},
      {"missing copy target",
       {{"top", "LC_TIME\nx\ncopy \"nowhere\"\nEND LC_TIME\n"}},
       "/top:3: error: cannot find the source 'nowhere'"},
      {"target without the category",
       {{"top", "LC_TIME\ncopy \"other\"\nEND LC_TIME\n"}, {"other", "LC_CTYPE\nEND LC_CTYPE\n"}},
       "/top:2: error: 'other' has no LC_TIME to copy"},
      {"copy without a name",
       {{"top", "LC_TIME\ncopy other\nEND LC_TIME\n"}},
       "/top:2: error: expected the name of a source as a string after 'copy'"},
      {"missing END", {{"top", "LC_TIME\nday \"x\"\n"}}, "/top:1: error: 'LC_TIME' has no 'END LC_TIME'"},
      {"wrong END", {{"top", "LC_TIME\nday \"x\"\nEND LC_CTYPE\n"}}, "/top:3: error: expected 'END LC_TIME'"},
      {"category in a category",
       {{"top", "LC_TIME\nLC_CTYPE\nEND LC_CTYPE\n"}},
       "/top:2: error: expected 'END LC_TIME' before 'LC_CTYPE'"},
      {"statement outside a category", {{"top", "\nday \"x\"\n"}}, "/top:2: error: expected a category such as"},
      {"category twice",
       {{"top", "LC_TIME\nEND LC_TIME\nLC_TIME\nEND LC_TIME\n"}},
       "/top:3: error: 'LC_TIME' is defined twice"},
      {"unterminated string",
       {{"top", "LC_TIME\n\nday \"Sunday;\"Monday\"\nEND LC_TIME\n"}},
       "/top:3: error: expected '\"' to end the string"},
      {"unterminated string in a copied file",
       {{"top", "LC_TIME\ncopy \"bad\"\nEND LC_TIME\n"}, {"bad", "LC_TIME\nd_fmt \"%d\nEND LC_TIME\n"}},
       "/bad:2: error: expected '\"' to end the string"},
      {"ifdef without endif",
       {{"top", "LC_COLLATE\nifdef X\na\nEND LC_COLLATE\n"}},
       "/top:2: error: 'ifdef' has no 'endif'"},
      {"else without ifdef",
       {{"top", "LC_COLLATE\na\nelse\nEND LC_COLLATE\n"}},
       "/top:3: error: 'else' without 'ifdef'"},
      {"translit without end",
       {{"top", "LC_CTYPE\ntranslit_start\na\nEND LC_CTYPE\n"}},
       "/top:2: error: 'translit_start' has no 'translit_end'"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    // A directory for each case, not the fixture's: file names like "top" and "other" recur, and a
    // leftover file could satisfy a copy that is meant to fail.
    TempDir dir;
    for (const auto& [name, text] : test.files) WriteText(dir, name, text);
    SourceReader reader({dir.File("")});
    Diagnostics diagnostics;
    LocaleSource source;
    // Starts from the first file of the case; the others are reached through its copy statements.
    EXPECT_FALSE(reader.Read(dir.File(test.files[0].first), diagnostics, &source));
    // The expected text begins with a slash and the bare file name, so it matches whatever the
    // temporary directory is called. Further messages are allowed.
    EXPECT_NE(AllMessages(diagnostics).find(test.expected), std::string::npos) << AllMessages(diagnostics);
  }
}

// Builds files s0 to s40, each copying the next. They are all well formed and none repeats, so
// neither the cycle check nor a missing file can be what stops the reading.
TEST_F(LocaledefReaderSplice, DepthLimitEndsARunawayChain) {
  // Must stay larger than the reader's nesting limit. If that limit is raised beyond this chain,
  // the read succeeds and the test fails.
  const int kChain = 40;
  for (int i = 0; i < kChain; ++i) {
    Write("s" + std::to_string(i),
          "LC_TIME\nlink" + std::to_string(i) + "\ncopy \"s" + std::to_string(i + 1) + "\"\nEND LC_TIME\n");
  }
  // Ends the chain properly, so that without a limit the read would succeed.
  Write("s" + std::to_string(kChain), "LC_TIME\nend\nEND LC_TIME\n");
  LocaleSource source;
  EXPECT_FALSE(Read("s0", &source));
  EXPECT_NE(AllMessages(diagnostics_).find("nests deeper than"), std::string::npos) << AllMessages(diagnostics_);
}

TEST_F(LocaledefReaderSplice, ACachedFileReportsItsFaultsToEveryRead) {
  Write("bad", "LC_TIME\nd_fmt \"%d\nEND LC_TIME\n");
  Write("top", "LC_TIME\ncopy \"bad\"\ncopy \"bad\"\nEND LC_TIME\n");
  // One reader for both rounds, so that the second meets a file the reader has already seen. Its
  // faults have to be reported again, or the second read would pass as if "bad" were in order.
  SourceReader reader({dir_.File("")});
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    // New in each round, so that the count below covers a single read.
    Diagnostics diagnostics;
    LocaleSource source;
    EXPECT_FALSE(reader.Read(dir_.File("top"), diagnostics, &source));
    // Once per read, though the file is spliced twice.
    EXPECT_EQ(diagnostics.error_count(), 1u) << AllMessages(diagnostics);
  }
  Diagnostics diagnostics;
  LocaleSource source;
  EXPECT_FALSE(reader.Read(dir_.File("absent"), diagnostics, &source));
  EXPECT_NE(AllMessages(diagnostics).find("cannot find the locale source"), std::string::npos);
}

// Apart from the crash itself there is nothing to check: return values and messages are ignored,
// and the test passes when all rounds come to an end.
TEST(LocaledefReaderGarbage, RandomBytesNeverCrash) {
  TempDir dir;
  // The fixed seed makes the generator give the same sequence on each run, so a round that crashes
  // can be reproduced.
  std::mt19937 random(20240601);
  // Mostly the characters the tokenizer and charmap reader treat specially, so that the
  // streams reach deep into both.
  const std::string alphabet =
      "<>\"/;,()..%#\\\n \tLC_CTYPE END copy ifdef endif else translit_start x41 U00E4 CHARMAP";
  for (int round = 0; round < 300; ++round) {
    std::string text;
    // From 0 to 599 characters, so empty input can occur as well.
    size_t length = random() % 600;
    for (size_t i = 0; i < length; ++i) {
      // Every third round uses arbitrary bytes, including zeros and invalid UTF-8; the others draw
      // from the alphabet above.
      text.push_back(round % 3 == 0 ? static_cast<char>(random() & 0xFF) : alphabet[random() % alphabet.size()]);
    }
    // Without a heading nearly all random text would fail at its first statement. Every second
    // round opens a category so that the splicing code is reached.
    if (round % 2 == 0) text = "LC_CTYPE\n" + text;
    // Every fifth round puts a valid charmap start in front, so that the charmap reader gets past
    // its header. In round 0 the LC_CTYPE line follows it and becomes part of the charmap's body.
    if (round % 5 == 0) text = "CHARMAP\n<U0041> /x41\n" + text;
    WriteText(dir, "garbage", text);
    WriteText(dir, "copy_target", text);
    SourceReader reader({dir.File("")});
    Diagnostics diagnostics;
    LocaleSource source;
    reader.Read(dir.File("garbage"), diagnostics, &source);
    Charmap charmap;
    // Load may well fail. The charmap is used regardless, so the target code has to cope with
    // whatever a failed load leaves behind.
    charmap.Load(dir.File("garbage"), diagnostics);
    TargetCharset target(charmap, Variant::kMulti);
    target.DefinedMap();
  }
}

// --- The machine's sources ---

bool HaveMachineSources() { return std::filesystem::exists(std::string(kLocales) + "/iso14651_t1_common"); }

// One reader for the machine's sources, so the collation template is tokenized once for all.
SourceReader& MachineReader() {
  // Created on the first call and kept until the process ends; the pointer is not deleted, so no
  // destructor runs at exit. The tests share the reader but bring their own Diagnostics and
  // LocaleSource.
  static SourceReader* reader = new SourceReader(SourceReader::DefaultSearchPath());
  return *reader;
}

// Gives the first statement whose first two tokens have these texts, or null. Token kinds are not
// compared, so "LATIN" matches the symbol <LATIN>. The pointer leads into the category and is
// valid just as long as its source.
const Statement* FindStatement(const CategorySource& category, const std::string& keyword, const std::string& second) {
  for (const Statement& statement : category.statements) {
    if (statement.tokens.size() >= 2 && statement.tokens[0].text == keyword && statement.tokens[1].text == second) {
      return &statement;
    }
  }
  return nullptr;
}

TEST(LocaledefReaderMachineSources, GermanHoldsTheCommonCollationTemplate) {
  if (!HaveMachineSources()) GTEST_SKIP() << "no glibc locale sources";
  SourceReader& reader = MachineReader();
  Diagnostics diagnostics;
  LocaleSource source;
  ASSERT_TRUE(reader.Read("de_DE", diagnostics, &source)) << AllMessages(diagnostics);
  for (const char* name : {"LC_IDENTIFICATION", "LC_CTYPE", "LC_COLLATE", "LC_TIME", "LC_NUMERIC", "LC_MONETARY",
                           "LC_MESSAGES", "LC_PAPER", "LC_NAME", "LC_ADDRESS", "LC_TELEPHONE", "LC_MEASUREMENT"}) {
    EXPECT_NE(source.Find(name), nullptr) << name;
  }
  const CategorySource& collate = *source.Find("LC_COLLATE");
  // A lower bound, not an exact count, so that the test holds for machines with different versions
  // of the template.
  EXPECT_GT(collate.statements.size(), 80000u);
  // de_DE -> iso14651_t1 -> iso14651_t1_common, with DIACRIT_BACKWARD not defined.
  const Statement* latin = FindStatement(collate, "order_start", "LATIN");
  ASSERT_NE(latin, nullptr);
  EXPECT_EQ(std::filesystem::path(latin->at.file).filename(), "iso14651_t1_common");
  // order_start <LATIN>;forward;backward-or-forward;...
  ASSERT_GE(latin->tokens.size(), 6u);
  // Separators are tokens too: order_start, <LATIN>, ;, forward, ;, and then the direction of the
  // second level at index 5.
  EXPECT_EQ(latin->tokens[5].text, "forward");
  // Conditionals are resolved while reading, so no ifdef statement may remain in the result.
  EXPECT_EQ(FindStatement(collate, "ifdef", "DIACRIT_BACKWARD"), nullptr);

  const CategorySource& ctype = *source.Find("LC_CTYPE");
  const Statement* upper = nullptr;
  for (const Statement& statement : ctype.statements) {
    // No break here: when several statements begin with "upper", the last one is taken.
    if (statement.tokens[0].text == "upper") upper = &statement;
  }
  ASSERT_NE(upper, nullptr);
  EXPECT_EQ(std::filesystem::path(upper->at.file).filename(), "i18n_ctype");
  // One statement over many continued lines.
  EXPECT_GT(upper->tokens.size(), 1000u);

  for (const Statement& statement : source.Find("LC_TIME")->statements) {
    if (statement.tokens[0].text != "mon") continue;
    // An empty charmap is enough, because symbols of the form <Uxxxx> name their character without
    // one.
    Charmap none;
    std::vector<std::u32string> months = StringOperands(statement, none, diagnostics);
    ASSERT_EQ(months.size(), 12u);
    // Index 2 is March. The umlaut shows that the name has become characters and is no longer a
    // symbol or raw UTF-8 bytes.
    EXPECT_EQ(months[2], U"M\u00E4rz");
  }
}

// Counterpart of the German test: the same template yields "backward" at the same place because
// fr_CA defines the name the template asks about. With the shared reader it also shows that the
// choice is made anew for each read.
TEST(LocaledefReaderMachineSources, CanadianFrenchDefinesBackwardAccents) {
  if (!HaveMachineSources()) GTEST_SKIP() << "no glibc locale sources";
  SourceReader& reader = MachineReader();
  Diagnostics diagnostics;
  LocaleSource source;
  ASSERT_TRUE(reader.Read("fr_CA", diagnostics, &source)) << AllMessages(diagnostics);
  const Statement* latin = FindStatement(*source.Find("LC_COLLATE"), "order_start", "LATIN");
  ASSERT_NE(latin, nullptr);
  ASSERT_GE(latin->tokens.size(), 6u);
  EXPECT_EQ(latin->tokens[5].text, "backward");
}

TEST(LocaledefReaderMachineSources, SourcesOfManyKindsRead) {
  if (!HaveMachineSources()) GTEST_SKIP() << "no glibc locale sources";
  SourceReader& reader = MachineReader();
  // zh_CN comments out a line inside a continued class and copies iso14651_t1_pinyin, which
  // uses the default '#' comments; ja_JP has a long LC_COLLATE of its own.
  for (const char* name : {"cs_CZ", "ja_JP", "tr_TR", "zh_CN", "translit_combining"}) {
    SCOPED_TRACE(name);
    Diagnostics diagnostics;
    LocaleSource source;
    EXPECT_TRUE(reader.Read(name, diagnostics, &source)) << AllMessages(diagnostics);
    // Warnings are acceptable in real sources, so their number is not checked, but any other kind
    // of message fails the test.
    for (const std::string& message : diagnostics.messages()) {
      EXPECT_NE(message.find("warning"), std::string::npos) << message;
    }
    EXPECT_FALSE(source.categories.empty());
  }
}

// --- Charmaps ---

bool HaveMachineCharmaps() { return std::filesystem::exists(std::string(kCharmaps) + "/IBM850.gz"); }

TEST(LocaledefReaderCharmap, MachineCharmaps) {
  if (!HaveMachineCharmaps()) GTEST_SKIP() << "no glibc charmaps";
  // The UTF-8 range cases worked through: U+3401 is one past the start, so the last byte is 0x80 +
  // 1 = 0x81; U+343F is 0x3F past it, giving 0x80 + 0x3F = 0xBF.
  const struct {
    const char* charmap;
    int mb_cur_max;
    char32_t character;
    std::string bytes;
  } cases[] = {
      {"IBM437", 1, 0x00E4, "\x84"},
      {"IBM850", 1, 0x00E4, "\x84"},
      {"IBM850", 1, 0x00D8, "\x9D"},
      {"CP1252", 1, 0x20AC, "\x80"},
      {"HP-ROMAN8", 1, 0x00E4, "\xCC"},
      {"ISO-8859-1", 1, 0x00FF, "\xFF"},
      {"WINDOWS-31J", 2, 0x3042, "\x82\xA0"},
      {"WINDOWS-31J", 2, 0xFF71, "\xB1"},
      {"GBK", 2, 0x4E02, "\x81\x40"},
      {"CP949", 2, 0xAC00, "\xB0\xA1"},
      {"BIG5", 2, 0x4E00, "\xA4\x40"},
      {"UTF-8", 6, 0x00E4, "\xC3\xA4"},
      // Inside the range line <U3400>..<U343F> /xe3/x90/x80, and at its last character.
      {"UTF-8", 6, 0x3401, "\xE3\x90\x81"},
      {"UTF-8", 6, 0x343F, "\xE3\x90\xBF"},
      {"UTF-8", 6, 0x20001, "\xF0\xA0\x80\x81"},
  };
  // Several cases use the same charmap, so each is loaded once and kept for the cases that follow.
  std::map<std::string, Charmap> loaded;
  for (const auto& test : cases) {
    SCOPED_TRACE(std::string(test.charmap) + " " + Hex(test.character));
    Charmap& charmap = loaded[test.charmap];
    Diagnostics diagnostics;
    // operator[] has just created an empty charmap if the name is new, and having no characters is
    // the sign that it still needs loading.
    if (charmap.characters().empty()) {
      ASSERT_TRUE(charmap.Load(test.charmap, diagnostics)) << AllMessages(diagnostics);
    }
    EXPECT_EQ(charmap.code_set_name(), test.charmap);
    EXPECT_EQ(charmap.mb_cur_max(), test.mb_cur_max);
    // Checks both directions, as the two lookups can differ where a charmap gives one character
    // several byte sequences.
    EXPECT_EQ(charmap.BytesOf(test.character), test.bytes);
    EXPECT_EQ(charmap.CharacterOf(test.bytes), test.character);
    std::string name = SymbolName(test.character);
    // SymbolName returns the name with its angle brackets, while the lookup wants it without:
    // "<U00E4>" has seven characters, of which the middle five are passed.
    EXPECT_EQ(charmap.CharacterOfSymbol(name.substr(1, name.size() - 2)), test.character);
  }
}

// Two byte pairs stand for U+2252 in this charmap. Both must read as the character, but writing
// may produce only 0x81E0. The target's codes have to follow the same rule, with the first byte in
// the upper half of the code.
TEST(LocaledefReaderCharmap, IrreversibleBytesReadButDoNotWrite) {
  if (!HaveMachineCharmaps()) GTEST_SKIP() << "no glibc charmaps";
  Charmap charmap;
  Diagnostics diagnostics;
  ASSERT_TRUE(charmap.Load("WINDOWS-31J", diagnostics)) << AllMessages(diagnostics);
  EXPECT_EQ(charmap.BytesOf(0x2252), "\x81\xE0");
  EXPECT_EQ(charmap.CharacterOf("\x87\x90"), 0x2252u);
  TargetCharset target(charmap, Variant::kMulti);
  EXPECT_EQ(target.CodeOf(0x2252), 0x81E0);
  EXPECT_EQ(target.CharacterOf(0x8790), 0x2252u);
}

TEST(LocaledefReaderCharmap, SmallFiles) {
  TempDir dir;
  // Uses a backslash and '#' in place of the default characters to show that the header takes
  // effect on the lines below. The WIDTH section after END CHARMAP must not disturb the loading.
  std::string plain = WriteText(dir, "SMALL",
                                "<code_set_name> SMALL\n<comment_char> #\n<escape_char> \\\n<mb_cur_max> 2\n"
                                "# comment\nCHARMAP\n"
                                "<U0041> \\x41 LATIN CAPITAL LETTER A\n"
                                "<adiaeresis> \\d228 <U00E4> symbolic name with its character\n"
                                "<U0042> \\102\n"
                                "<U0100>..<U0102> \\x41\\xfe range carrying into the first byte\n"
                                "<U00C5> \\x41 same bytes as A: A keeps them\n"
                                "<U0041> \\x61 second bytes of A: the first stay\n"
                                "END CHARMAP\nWIDTH\n<U0041> 1\nEND WIDTH\n");
  Charmap charmap;
  Diagnostics diagnostics;
  ASSERT_TRUE(charmap.Load(plain, diagnostics)) << AllMessages(diagnostics);
  EXPECT_EQ(charmap.code_set_name(), "SMALL");
  EXPECT_EQ(charmap.mb_cur_max(), 2);
  EXPECT_EQ(charmap.BytesOf(0x41), "A");
  // The entry gives the byte in decimal: 228 is 0xE4. Its trailing <U00E4> is what ties the
  // symbolic name to a character.
  EXPECT_EQ(charmap.BytesOf(0xE4), "\xE4");
  EXPECT_EQ(charmap.CharacterOfSymbol("adiaeresis"), 0xE4u);
  EXPECT_EQ(charmap.CharacterOfSymbol("U00E4"), 0xE4u);
  // The charmap's own lookup knows just the characters it contains, so a well-formed name for
  // another character gives nothing.
  EXPECT_EQ(charmap.CharacterOfSymbol("U00E5"), std::nullopt);
  // Three digits without a prefix are octal: 102 is 64 + 2 = 66, 'B'.
  EXPECT_EQ(charmap.BytesOf(0x42), "B");
  EXPECT_EQ(charmap.BytesOf(0x100), "\x41\xFE");
  EXPECT_EQ(charmap.BytesOf(0x101), "\x41\xFF");
  // The range starts at 41 FE for U+0100, so U+0101 is 41 FF and U+0102 carries into 42 00. The
  // explicit length is needed because a plain literal would end at the zero byte.
  EXPECT_EQ(charmap.BytesOf(0x102), std::string("\x42\x00", 2));
  EXPECT_EQ(charmap.CharacterOf("A"), 0x41u);
  // U+00C5 writes the same byte as A, yet that byte reads back as A, which was listed first.
  EXPECT_EQ(charmap.BytesOf(0xC5), "A");
  // The second entry for A adds another way to read it; writing A still gives 0x41, as checked
  // above.
  EXPECT_EQ(charmap.CharacterOf("a"), 0x41u);
  EXPECT_EQ(charmap.BytesOf(0x43), std::nullopt);

  // The same text compressed reads the same, found with or without its .gz.
  std::string text = "<code_set_name> GZ\nCHARMAP\n<U20AC> /x80 EURO SIGN\nEND CHARMAP\n";
  gzFile out = gzopen(dir.File("GZ.gz").c_str(), "wb");
  ASSERT_NE(out, nullptr);
  gzwrite(out, text.data(), static_cast<unsigned>(text.size()));
  // Closing writes out the buffered data and the gzip trailer, so it has to happen before the file
  // is loaded.
  gzclose(out);
  for (const std::string& name : {dir.File("GZ"), dir.File("GZ.gz")}) {
    SCOPED_TRACE(name);
    Charmap compressed;
    ASSERT_TRUE(compressed.Load(name, diagnostics)) << AllMessages(diagnostics);
    EXPECT_EQ(compressed.BytesOf(0x20AC), "\x80");
  }
}

TEST(LocaledefReaderCharmap, Errors) {
  // In the case of the range that runs out of bytes, U+0041 takes 0xFE and U+0042 takes 0xFF, and
  // U+0043 would need a carry that a single byte has no room for. The gzip case gives its length
  // of 17, ten header bytes plus "garbage", because the zero bytes in the header would otherwise
  // cut it short.
  const struct {
    const char* name;
    std::string text;
    std::string expected;
  } cases[] = {
      {"no CHARMAP", "<code_set_name> X\n", "/BAD: the file has no CHARMAP section"},
      {"no END", "CHARMAP\n<U0041> /x41\n", "/BAD: expected 'END CHARMAP'"},
      {"no bytes", "CHARMAP\n<U0041> LATIN\nEND CHARMAP\n", ":2: error: expected the bytes of <U0041>"},
      {"byte too large", "CHARMAP\n<U0041> /d256\nEND CHARMAP\n", ":2: error: expected the bytes of <U0041>"},
      {"no name", "CHARMAP\n/x41 A\nEND CHARMAP\n", ":2: error: expected a character name"},
      {"backward range", "CHARMAP\n<U0042>..<U0041> /x41\nEND CHARMAP\n",
       ":2: error: the range <U0042>..<U0041> runs backwards"},
      {"range past the bytes", "CHARMAP\n<U0041>..<U0043> /xfe\nEND CHARMAP\n", ":2: error: the bytes of the range"},
      {"bad mb_cur_max", "<mb_cur_max> 0\nCHARMAP\nEND CHARMAP\n", ":1: error: expected a number from 1"},
      {"header garbage", "hello\nCHARMAP\nEND CHARMAP\n", ":1: error: expected a header line"},
      {"damaged gzip", std::string("\x1F\x8B\x08\x00\x00\x00\x00\x00\x00\x03garbage", 17),
       "/BAD: cannot read the file"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    TempDir dir;
    std::string path = WriteText(dir, "BAD", test.text);
    Charmap charmap;
    Diagnostics diagnostics;
    EXPECT_FALSE(charmap.Load(path, diagnostics));
    EXPECT_NE(AllMessages(diagnostics).find(test.expected), std::string::npos) << AllMessages(diagnostics);
  }
  Charmap charmap;
  Diagnostics diagnostics;
  // A bare name that matches nothing is reported by that name, as there is no file to point to.
  EXPECT_FALSE(charmap.Load("NO-SUCH-CHARMAP", diagnostics));
  EXPECT_NE(AllMessages(diagnostics).find("cannot find the charmap 'NO-SUCH-CHARMAP'"), std::string::npos);
}

// --- Target codes ---

class LocaledefReaderTarget : public ::testing::Test {
 protected:
  void SetUp() override {
    // Small enough to follow by hand, with an entry for each rule of the target codes: a zero
    // byte, a shared byte, a single byte that also leads a pair, a pair ending in zero, and
    // sequences of three and four bytes.
    std::string path = WriteText(dir_, "MIXED",
                                 "CHARMAP\n"
                                 "<U0000> /x00\n"
                                 "<U0041> /x41\n"
                                 "<U00C4> /xc4\n"
                                 "<UFF21> /x41 shares the byte of A\n"
                                 "<U00B1> /x81 a single byte that also leads pairs\n"
                                 "<U3000> /x81/x40\n"
                                 "<U3001> /x82/x00 a pair ending in zero\n"
                                 "<U3042> /xe3/x81/x82\n"
                                 "<U00020000> /xf0/xa0/x80/x80\n"
                                 "END CHARMAP\n");
    // A fatal failure in SetUp keeps the test body from running, so the tests can rely on a loaded
    // charmap.
    ASSERT_TRUE(charmap_.Load(path, diagnostics_)) << AllMessages(diagnostics_);
  }
  TempDir dir_;
  Charmap charmap_;
  Diagnostics diagnostics_;
};

// Narrow codes are single bytes. Multi also takes pairs, as 0x8140 for 81 40, but refuses a byte
// that leads pairs, a pair ending in zero and longer sequences. Wide uses the character's own
// number whatever its byte count, provided that the charmap has it (U+20AC is absent) and that it
// fits 16 bits (U+20000 does not). U+0000 has no code in any of them.
TEST_F(LocaledefReaderTarget, CodesPerVariant) {
  const std::optional<uint16_t> kNone;
  const struct {
    Variant variant;
    char32_t character;
    std::optional<uint16_t> code;
  } cases[] = {
      {Variant::kNarrow, 0x0000, kNone}, {Variant::kNarrow, 0x0041, 0x41},  {Variant::kNarrow, 0x00C4, 0xC4},
      {Variant::kNarrow, 0xFF21, 0x41},  {Variant::kNarrow, 0x00B1, 0x81},  {Variant::kNarrow, 0x3000, kNone},
      {Variant::kNarrow, 0x3042, kNone}, {Variant::kNarrow, 0x20AC, kNone}, {Variant::kMulti, 0x0041, 0x41},
      {Variant::kMulti, 0x00B1, kNone},  {Variant::kMulti, 0x3000, 0x8140}, {Variant::kMulti, 0x3001, kNone},
      {Variant::kMulti, 0x3042, kNone},  {Variant::kMulti, 0x0000, kNone},  {Variant::kWide, 0x0041, 0x41},
      {Variant::kWide, 0x00C4, 0xC4},    {Variant::kWide, 0x3042, 0x3042},  {Variant::kWide, 0x20000, kNone},
      {Variant::kWide, 0x0000, kNone},   {Variant::kWide, 0x20AC, kNone},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(test.variant)) + " " + Hex(test.character));
    TargetCharset target(charmap_, test.variant);
    EXPECT_EQ(target.CodeOf(test.character), test.code);
    if (test.code) {
      // Where characters share bytes, the code reads as the first of them.
      EXPECT_EQ(target.CharacterOf(*test.code), test.character == 0xFF21 ? 0x41u : test.character);
    }
  }
}

TEST_F(LocaledefReaderTarget, MapsAndEncoding) {
  // Bits are counted from the lowest in each byte: 0x41 is 65, hence bit 1 of byte 8.
  auto bit = [](const std::vector<uint8_t>& map, unsigned b) { return (map[b / 8] >> (b % 8)) & 1; };
  TargetCharset narrow(charmap_, Variant::kNarrow);
  TargetCharset multi(charmap_, Variant::kMulti);
  TargetCharset wide(charmap_, Variant::kWide);

  std::vector<uint8_t> defined = narrow.DefinedMap();
  // One bit for each of 256 byte values makes 32 bytes.
  ASSERT_EQ(defined.size(), 32u);
  EXPECT_EQ(bit(defined, 0), 0);
  EXPECT_EQ(bit(defined, 0x41), 1);
  EXPECT_EQ(bit(defined, 0x42), 0);
  EXPECT_EQ(bit(defined, 0x81), 1);
  EXPECT_TRUE(narrow.LeadByteMap().empty());

  defined = multi.DefinedMap();
  // Codes have 16 bits here, so the map needs 65536 bits, which is 8192 bytes.
  ASSERT_EQ(defined.size(), 8192u);
  EXPECT_EQ(bit(defined, 0x8140), 1);
  // Defined in the narrow map above but not here, because in this variant 0x81 starts the pair
  // 0x8140 and cannot stand alone.
  EXPECT_EQ(bit(defined, 0x81), 0);
  EXPECT_EQ(bit(defined, 0xC4), 1);
  std::vector<uint8_t> leads = multi.LeadByteMap();
  ASSERT_EQ(leads.size(), 32u);
  // 0x82 begins just a pair that ends in zero, and 0xE3 and 0xF0 begin sequences too long for a
  // code, so none of them counts as a lead byte. Of the bytes in this charmap 0x81 alone remains.
  for (unsigned b = 0; b < 256; ++b) EXPECT_EQ(bit(leads, b), b == 0x81 ? 1 : 0) << b;

  defined = wide.DefinedMap();
  ASSERT_EQ(defined.size(), 8192u);
  EXPECT_EQ(bit(defined, 0x3042), 1);
  EXPECT_EQ(bit(defined, 0x3043), 0);
  EXPECT_TRUE(wide.LeadByteMap().empty());

  const std::u32string text = U"A\u00C4\u3000\u3042";
  // Starts at a value no call should leave behind: Encode must set the count, not add to it, or
  // the first check would see 101 instead of 2.
  size_t dropped = 99;
  // U+3000 takes two bytes and U+3042 three, so the narrow variant drops both. Multi keeps the
  // pair and drops one, and wide keeps everything.
  EXPECT_EQ(narrow.Encode(text, &dropped).Bytes(), "A\xC4");
  EXPECT_EQ(dropped, 2u);
  EXPECT_EQ(multi.Encode(text, &dropped).Bytes(), "A\xC4\x81\x40");
  EXPECT_EQ(dropped, 1u);
  EXPECT_EQ(wide.Encode(text, &dropped).Units(), u"A\u00C4\u3000\u3042");
  EXPECT_EQ(dropped, 0u);
  // The pointer for the count may be left out.
  EXPECT_EQ(wide.Encode(U"").Units(), u"");
}

TEST(LocaledefReaderTargetMachine, ShiftJisLeadBytes) {
  if (!HaveMachineCharmaps()) GTEST_SKIP() << "no glibc charmaps";
  Charmap charmap;
  Diagnostics diagnostics;
  ASSERT_TRUE(charmap.Load("WINDOWS-31J", diagnostics)) << AllMessages(diagnostics);
  TargetCharset target(charmap, Variant::kMulti);
  EXPECT_EQ(target.CodeOf(0x3042), 0x82A0);
  // The half-width letter has the single byte 0xB1, which lies between the two lead byte ranges
  // 0x81-0x9F and 0xE0-0xFC, so it must not swallow the byte after it.
  EXPECT_EQ(target.CodeOf(0xFF71), 0xB1);
  EXPECT_EQ(target.CodeOf(U'A'), 0x41);
  EXPECT_EQ(target.Encode(U"A\u3042\uFF71").Bytes(), "A\x82\xA0\xB1");
}

// Lead bytes are those of the code page's definition: rows the charmap leaves empty (0x85, 0x86,
// 0xEB, 0xEC and 0xEF in 932; 0xC9 and 0xFE in 949; 0x81-0xA0 and 0xFA-0xFE in 950) still lead.
TEST(LocaledefReaderTargetMachine, LeadBytesFollowTheCodePage) {
  if (!HaveMachineCharmaps()) GTEST_SKIP() << "no glibc charmaps";
  struct Range {
    // Both ends belong to the range, as the comparison below shows.
    unsigned first, last;
  };
  const struct {
    const char* charmap;
    std::vector<Range> leads;
  } cases[] = {
      {"WINDOWS-31J", {{0x81, 0x9F}, {0xE0, 0xFC}}},
      {"GBK", {{0x81, 0xFE}}},
      {"CP949", {{0x81, 0xFE}}},
      {"BIG5", {{0x81, 0xFE}}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.charmap);
    Charmap charmap;
    Diagnostics diagnostics;
    ASSERT_TRUE(charmap.Load(test.charmap, diagnostics)) << AllMessages(diagnostics);
    TargetCharset target(charmap, Variant::kMulti);
    std::vector<uint8_t> leads = target.LeadByteMap();
    ASSERT_EQ(leads.size(), 32u);
    // The counter is wider than a byte because it must reach 256 for the loop to end.
    for (unsigned b = 0; b < 256; ++b) {
      bool expected = false;
      // Adds up over the ranges, so one match is enough, and a byte outside them must have its bit
      // clear.
      for (const Range& range : test.leads) expected = expected || (b >= range.first && b <= range.last);
      EXPECT_EQ((leads[b / 8] >> (b % 8)) & 1, expected ? 1 : 0) << b;
      // A lead byte is never a character of its own.
      if (expected) {
        EXPECT_EQ(target.CharacterOf(static_cast<uint16_t>(b)), std::nullopt) << b;
      }
    }
  }
}

// --- Operand values ---

class LocaledefReaderValues : public ::testing::Test {
 protected:
  void SetUp() override {
    // Has one symbolic name and one plain entry. The euro sign is left out so that the tests can
    // show which names resolve without the charmap.
    std::string path = WriteText(dir_, "NAMED", "CHARMAP\n<a-umlaut> /xe4 <U00E4>\n<U0041> /x41\nEND CHARMAP\n");
    ASSERT_TRUE(charmap_.Load(path, diagnostics_)) << AllMessages(diagnostics_);
  }
  TempDir dir_;
  Charmap charmap_;
  Diagnostics diagnostics_;
};

TEST_F(LocaledefReaderValues, SymbolsAndText) {
  // A valid name is 'U' followed by exactly four or eight hexadecimal digits in either case, with
  // a value no higher than 10FFFF. The rejected names each break one part of that: too large,
  // three digits, an underscore, the wrong letter, and a letter that is no digit.
  EXPECT_EQ(UcsOfSymbol("U00E4"), 0xE4u);
  EXPECT_EQ(UcsOfSymbol("U00e4"), 0xE4u);
  EXPECT_EQ(UcsOfSymbol("U0001F600"), 0x1F600u);
  EXPECT_EQ(UcsOfSymbol("U00110000"), std::nullopt);
  EXPECT_EQ(UcsOfSymbol("U00E"), std::nullopt);
  EXPECT_EQ(UcsOfSymbol("U0E40_0E01"), std::nullopt);
  EXPECT_EQ(UcsOfSymbol("X0041"), std::nullopt);
  EXPECT_EQ(UcsOfSymbol("U00G4"), std::nullopt);

  // <Uxxxx> names stand for their character whether or not the charmap has it.
  EXPECT_EQ(CharacterOfSymbol("U20AC", charmap_), 0x20ACu);
  EXPECT_EQ(CharacterOfSymbol("a-umlaut", charmap_), 0xE4u);
  // Any other name has to come from the charmap, and one it does not list gives nothing.
  EXPECT_EQ(CharacterOfSymbol("nothing", charmap_), std::nullopt);

  // Four digits are used where they suffice and eight beyond that, which are the two lengths
  // UcsOfSymbol accepts.
  EXPECT_EQ(SymbolName(0xE4), "<U00E4>");
  EXPECT_EQ(SymbolName(0x1F600), "<U0001F600>");

  Statement statement = OneStatement("x \"<a-umlaut>b<U20AC>/x41<nothing>\"");
  Diagnostics diagnostics;
  // The unknown symbol is left out and reported once, and the text around it is kept: the umlaut,
  // b, the euro sign and the A from /x41. Token 0 is the keyword x, so the string is token 1.
  EXPECT_EQ(TextOf(statement.tokens[1], charmap_, statement.at, diagnostics), U"\u00E4b\u20ACA");
  EXPECT_EQ(diagnostics.error_count(), 1u);
  EXPECT_NE(AllMessages(diagnostics).find("t:1: error: <nothing> names no character"), std::string::npos);
}

TEST_F(LocaledefReaderValues, Operands) {
  // On a fault the operands before it are still returned and the rest are not, hence the lone "a"
  // in the failing cases. A keyword without operands is not an error.
  const struct {
    const char* source;
    std::vector<std::u32string> strings;
    const char* error;  // empty: none
  } string_cases[] = {
      {"day \"Sun\";\"Mon\";\"<U00E4>\"", {U"Sun", U"Mon", U"\u00E4"}, ""},
      {"am_pm \"\";\"\"", {U"", U""}, ""},
      {"day", {}, ""},
      {"day \"a\" \"b\"", {U"a"}, "expected ';' between the operands of 'day'"},
      {"day \"a\";;\"b\"", {U"a"}, "expected an operand of 'day' before ';'"},
      {"day \"a\";", {U"a"}, "expected an operand of 'day' after ';'"},
      {"day \"a\";<U0041>", {U"a"}, "expected a string as operand of 'day', not a symbol <U0041>"},
  };
  for (const auto& test : string_cases) {
    SCOPED_TRACE(test.source);
    Diagnostics diagnostics;
    EXPECT_EQ(StringOperands(OneStatement(test.source), charmap_, diagnostics), test.strings);
    // Searching for an empty text succeeds at position 0, so for cases without an error the left
    // side comes down to failed(), which must be false. The other cases need both the message and
    // the failed state.
    EXPECT_EQ(AllMessages(diagnostics).find(test.error) != std::string::npos && diagnostics.failed(),
              *test.error != '\0')
        << AllMessages(diagnostics);
  }

  // The whole word must be a decimal number that fits a long: 0x10 is not read as 0 with something
  // left over, and a twenty-digit value is refused instead of being cut to the limit. The failing
  // cases fault on their first operand, so nothing is returned.
  const struct {
    const char* source;
    std::vector<long> integers;
    const char* error;
  } integer_cases[] = {
      {"grouping 3;3", {3, 3}, ""},
      {"grouping -1", {-1}, ""},
      {"week 7;19971130;4", {7, 19971130, 4}, ""},
      {"grouping 0x10", {}, "expected an integer as operand of 'grouping', not a word '0x10'"},
      {"grouping three", {}, "expected an integer"},
      {"grouping \"3\"", {}, "expected an integer as operand of 'grouping', not a string"},
      {"grouping 99999999999999999999", {}, "expected an integer"},
  };
  for (const auto& test : integer_cases) {
    SCOPED_TRACE(test.source);
    Diagnostics diagnostics;
    EXPECT_EQ(IntegerOperands(OneStatement(test.source), diagnostics), test.integers);
    // Works as for the strings above: an empty expected text is always found, which leaves
    // failed() to decide.
    EXPECT_EQ(AllMessages(diagnostics).find(test.error) != std::string::npos && diagnostics.failed(),
              *test.error != '\0')
        << AllMessages(diagnostics);
  }
}

}  // namespace
}  // namespace qxw32::localedef
