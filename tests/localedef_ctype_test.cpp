// The LC_CTYPE and LC_MESSAGES compilers: small sources for each rule, then whole glibc
// locales compiled both ways — by glibc's localedef and by ours — compared byte for byte
// through the C library and through the library's own class and case functions.
#include <gtest/gtest.h>
#include <locale.h>
#include <sys/wait.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

#include "library/writer/ctype_payload.h"
#include "library/writer/library_writer.h"
#include "library/writer/messages_payload.h"
#include "glibc_locale.h"
#include "library_fixture.h"
#include "locale/locale.h"
#include "qxw32.h"
#include "test_support.h"
#include "tools/localedef/category_compilers.h"
#include "tools/localedef/charmap.h"
#include "tools/localedef/source_reader.h"
#include "tools/localedef/target_charset.h"

namespace qxw32::localedef {
namespace {

using test_support::TempDir;

// Lines before the body of an inline source; its first body line is line kBodyLine.
constexpr const char kPreamble[] = "comment_char %\nescape_char /\nLC_CTYPE\n";
constexpr int kBodyLine = 4;

// What one compile of a small source left behind: the plan, the messages and the path those
// messages quote. The helpers look things up by class or translation name, so most checks need no
// bit positions.
struct CtypeResult {
  bool ok = false;
  bool read = false;
  writer::CtypePlan plan;
  Diagnostics diagnostics;
  std::string path;

  // A class value may hold bits of other classes, so membership is any overlap and not equality:
  // alpha is 0x40C, so a character with the lower bit 0x4 counts as alpha. A name whose mask is 0
  // matches nothing, and a code without an entry is in no class. Bit 31 is masked off and cannot
  // make a match.
  bool InClass(const std::string& name, uint16_t code) const {
    uint32_t mask = writer::ClassValueOf(plan.class_names, name);
    auto it = plan.class_values.find(code);
    return mask != 0 && it != plan.class_values.end() && (it->second & mask & 0x7FFFFFFFu) != 0;
  }
  // The pointer goes into plan.translations, so it holds only while that vector is left alone.
  // Null means there is no translation of that name, which differs from one that exists with no
  // entries.
  const writer::TranslationPlan* Translation(const std::string& name) const {
    for (const auto& t : plan.translations) {
      if (t.name == name) return &t;
    }
    return nullptr;
  }
  // The mapped code, or the code itself when the translation leaves it unchanged.
  uint16_t Map(const std::string& name, uint16_t code) const {
    // A missing translation gives 0 rather than the code, so a check that expects an unchanged
    // letter fails when the whole table is absent.
    const writer::TranslationPlan* t = Translation(name);
    if (t == nullptr) return 0;
    auto it = t->entries.find(code);
    return it != t->entries.end() ? it->second : code;
  }
  // Counts messages, not occurrences: a message that contains the text twice adds one. Comparing
  // with 1 shows that a warning is given and not repeated.
  size_t CountMessages(const std::string& part) const {
    size_t n = 0;
    for (const std::string& m : diagnostics.messages()) n += m.find(part) != std::string::npos ? 1 : 0;
    return n;
  }
  std::string AllMessages() const {
    std::string all;
    for (const std::string& m : diagnostics.messages()) all += m + "\n";
    return all;
  }
};

// Reads the named category of a source (a file in the machine's search path, or a path) and
// compiles it for the charmap and variant.
template <class Plan, class Compile>
bool CompileCategory(SourceReader& reader, const std::string& source_path, const char* category,
                     const std::string& charmap_name, Variant variant, Diagnostics& diagnostics, Plan* plan,
                     Compile compile) {
  // The charmap comes first because the target set is built on it. When it or the source cannot be
  // loaded, the function returns false before the plan is touched.
  Charmap charmap;
  if (!charmap.Load(charmap_name, diagnostics)) return false;
  LocaleSource source;
  if (!reader.Read(source_path, diagnostics, &source)) return false;
  // A source without the category is no error here: an empty category that has just its name goes
  // to the compiler, which then works as if no keyword had been written.
  const CategorySource* found = source.Find(category);
  CategorySource empty;
  empty.name = category;
  TargetCharset target(charmap, variant);
  const CategorySource& category_source = found != nullptr ? *found : empty;
  // The compilers of tables too small for a whole charmap also take the locale's scripts.
  if constexpr (std::is_invocable_v<Compile, const CategorySource&, const TargetCharset&, const LocaleScripts&,
                                    Diagnostics&, Plan*>) {
    // The choice has to be made at compile time. With a plain if, both calls would be compiled for
    // each compiler function, and the one with the wrong number of arguments would be rejected.
    return compile(category_source, target, LocaleScripts::Of(source), diagnostics, plan);
  } else {
    return compile(category_source, target, diagnostics, plan);
  }
}

// One reader for the machine's sources, so that i18n and the collation template they copy are
// read once for all the tests.
SourceReader& MachineSources() {
  // Built on first use and kept until the process ends, so it is shared state between tests. Tests
  // with inline sources make their own reader instead.
  static SourceReader reader(SourceReader::DefaultSearchPath());
  return reader;
}

// Wraps the body in the preamble and the END line, writes it to a file and runs it through
// CompileCategory, so inline sources take the same path as the machine's. The file name is fixed:
// a second call with the same directory overwrites the first source.
CtypeResult CompileInline(const TempDir& dir, const std::string& body, const std::string& charmap = "ISO-8859-1",
                          Variant variant = Variant::kNarrow) {
  CtypeResult result;
  result.path = dir.File("xx_XX");
  // The stream is a temporary, destroyed at the end of this statement, so the text is flushed and
  // the file closed before the reader opens it.
  std::ofstream(result.path) << kPreamble << body << "END LC_CTYPE\n";
  SourceReader reader({dir.File("")});
  result.ok = CompileCategory(reader, result.path, "LC_CTYPE", charmap, variant, result.diagnostics, &result.plan,
                              CompileCtype);
  return result;
}

// A standard class gets its bit from its position in class_names: lower at index 2 is 0x4, upper
// at 3 is 0x8, alpha at 10 is 0x400. Reordering the names would therefore change the values that
// programs test against.
TEST(CtypeCompiler, ClassLayoutGivesTheLibrarysBits) {
  TempDir dir;
  CtypeResult r = CompileInline(dir, "upper <U0041>..<U005A>\nlower <U0061>..<U007A>\n");
  ASSERT_TRUE(r.ok) << r.AllMessages();
  const std::vector<std::string> expected = {"space", "digit", "lower", "upper", "xdigit", "cntrl",
                                             "punct", "blank", "print", "alnum", "alpha",  "graph"};
  EXPECT_EQ(r.plan.class_names, expected);
  EXPECT_EQ(writer::ClassValueOf(r.plan.class_names, "space"), kClassSpace);
  EXPECT_EQ(writer::ClassValueOf(r.plan.class_names, "upper"), kClassUpper);
  EXPECT_EQ(writer::ClassValueOf(r.plan.class_names, "blank"), kClassBlank);
  // Alpha's own bit 0x400 together with upper's 0x8 and lower's 0x4.
  EXPECT_EQ(writer::ClassValueOf(r.plan.class_names, "alpha"), 0x40Cu);
  // The characters carry their classes' own bits only: a lower-case letter must not test as
  // upper case through the alpha value's borrowed bits.
  EXPECT_EQ(r.plan.class_values.at('a'), kClassLower | 0x100u | 0x200u | 0x400u | 0x800u);
}

// The first class that the source names takes the place before graph, and further ones go after
// it. So vowels gets index 11 and moves graph to 12, and odd and dotted follow at 13 and 14, which
// makes 15 names.
TEST(CtypeCompiler, NamedClassesFollowTheStandardOnes) {
  TempDir dir;
  CtypeResult r = CompileInline(dir,
                                "lower <U0061>..<U007A>\n"
                                "class \"vowels\"; <U0061>;<U0065>;<U0069>;<U006F>;<U0075>\n"
                                "charclass odd;dotted\n"
                                "odd <U0061>..(2)..<U0067>\n"
                                "dotted <U0069>;<U006A>\n");
  ASSERT_TRUE(r.ok) << r.AllMessages();
  ASSERT_EQ(r.plan.class_names.size(), 15u);
  EXPECT_EQ(r.plan.class_names[11], "vowels");
  EXPECT_EQ(r.plan.class_names[12], "graph");
  EXPECT_EQ(r.plan.class_names[13], "odd");
  // With graph at index 12 its own bit is 0x1000, joined by alpha 0x400, punct 0x40, xdigit 0x10,
  // upper 0x8, lower 0x4 and digit 0x2. The value of graph thus depends on whether the source
  // names a class.
  EXPECT_EQ(writer::ClassValueOf(r.plan.class_names, "graph"), 0x145Eu);
  // Index 13 does not mean bit 13: the classes after graph start at bit 24.
  EXPECT_EQ(writer::ClassValueOf(r.plan.class_names, "odd"), 0x1000000u);
  struct Row {
    const char* name;
    char ch;
    bool in;
  };
  // The range of odd steps by two, which takes a, c, e and g; b is skipped and h lies past the
  // end. The letter q is in graph although the source has no graph line, because it is listed
  // under lower.
  const Row rows[] = {{"vowels", 'e', true}, {"vowels", 'b', false}, {"odd", 'a', true},  {"odd", 'b', false},
                      {"odd", 'c', true},    {"odd", 'g', true},     {"odd", 'h', false}, {"dotted", 'j', true},
                      {"graph", 'q', true},  {"upper", 'q', false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.name) + " " + row.ch);
    EXPECT_EQ(r.InClass(row.name, static_cast<uint8_t>(row.ch)), row.in);
  }
}

// A second line with the same keyword adds to the first and does not replace it: 'Q' from the
// range and U+00C0 from the next line both keep their classes.
TEST(CtypeCompiler, PosixInclusionsAndRepeatedKeywords) {
  TempDir dir;
  CtypeResult r = CompileInline(dir,
                                "upper <U0041>..<U005A>\n"
                                "upper <U00C0>\n"
                                "digit <U0030>..<U0039>\n"
                                "punct <U0021>\n"
                                "blank <U0020>;<U0009>\n");
  ASSERT_TRUE(r.ok) << r.AllMessages();
  struct Row {
    const char* name;
    uint16_t code;
    bool in;
  };
  // The true rows follow the inclusions: upper puts 0xC0 into alpha, digit puts '5' into alnum and
  // xdigit, punct puts '!' into graph, blank puts the tab into space. The false rows bound them:
  // '5' is no letter, and listing the space under blank does not make it printable.
  const Row rows[] = {{"upper", 0xC0, true}, {"alpha", 0xC0, true}, {"alnum", '5', true},  {"xdigit", '5', true},
                      {"graph", '!', true},  {"print", 'Q', true},  {"space", '\t', true}, {"alpha", '5', false},
                      {"punct", 'A', false}, {"print", ' ', false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.name) + " " + std::to_string(row.code));
    EXPECT_EQ(r.InClass(row.name, row.code), row.in);
  }
}

TEST(CtypeCompiler, TranslationsOverrideAndOrder) {
  TempDir dir;
  CtypeResult r = CompileInline(dir,
                                "toupper (<U0061>,<U0041>);(<U0069>,<U0049>);(<U00E9>,<U00C9>)\n"
                                "tolower (<U0041>,<U0061>)\n"
                                "map \"totitle\"; (<U0061>,<U0041>)\n"
                                "charconv swap\n"
                                "swap (<U0078>,<U0079>);(<U0079>,<U0078>)\n"
                                "toupper (<U0069>,<U00DD>);(<U00E9>,<U00E9>)\n");
  ASSERT_TRUE(r.ok) << r.AllMessages();
  // The two toupper lines merge into one translation, so five keyword lines that hold pairs give
  // four. The standard two come first and the named ones follow in the order of the source.
  ASSERT_EQ(r.plan.translations.size(), 4u);
  EXPECT_EQ(r.plan.translations[0].name, "toupper");
  EXPECT_EQ(r.plan.translations[1].name, "tolower");
  EXPECT_EQ(r.plan.translations[2].name, "totitle");
  EXPECT_EQ(r.plan.translations[3].name, "swap");
  EXPECT_EQ(r.Map("toupper", 'a'), 'A');
  EXPECT_EQ(r.Map("toupper", 'i'), 0xDD);                        // the later pair wins, as tr_TR's over i18n's
  // Map returns 0xE9 both for an absent entry and for one that maps to itself, so the entries are
  // looked at directly.
  EXPECT_EQ(r.Translation("toupper")->entries.count(0xE9), 0u);  // and an identity pair removes one
  EXPECT_EQ(r.Map("totitle", 'a'), 'A');
  // A mapping is applied once: x becomes y and does not return to x through the second pair.
  EXPECT_EQ(r.Map("swap", 'x'), 'y');
  EXPECT_EQ(r.Map("swap", 'y'), 'x');
  EXPECT_FALSE(writer::BuildCtypePayload(Variant::kNarrow, r.plan).empty());
}

// Latin-1 ends at U+00FF, and a pair is kept when both of its characters exist in the target. Of
// the three toupper pairs just b to B is left, and the single tolower pair falls away.
TEST(CtypeCompiler, CharactersOutsideTheTargetAreDropped) {
  TempDir dir;
  CtypeResult r = CompileInline(dir,
                                "upper <U0041>;<U0100>;<U0102>..<U0110>\n"
                                "toupper (<U00FF>,<U0178>);(<U0101>,<U0100>);(<U0062>,<U0042>)\n"
                                "tolower (<U0178>,<U00FF>)\n");
  ASSERT_TRUE(r.ok) << r.AllMessages();
  EXPECT_TRUE(r.InClass("upper", 'A'));
  // U+0102 to U+0110 must vanish and not turn up under a shortened code, such as 0x02 for U+0102.
  for (const auto& [code, value] : r.plan.class_values) EXPECT_LE(code, 0xFF);
  EXPECT_EQ(r.Map("toupper", 0xFF), 0xFF);  // y with diaeresis has no capital in Latin-1
  EXPECT_EQ(r.Map("toupper", 'b'), 'B');
  EXPECT_EQ(r.Translation("toupper")->entries.size(), 1u);
  // The translation still exists, with no entries; if it had been left out, Translation would
  // return null here.
  EXPECT_TRUE(r.Translation("tolower")->entries.empty());
  EXPECT_TRUE(r.diagnostics.messages().empty()) << r.AllMessages();
}

TEST(CtypeCompiler, UnsupportedKeywordIsWarnedOnce) {
  TempDir dir;
  CtypeResult r = CompileInline(dir,
                                "outdigit <U0030>..<U0039>\n"
                                "upper <U0041>\n"
                                "outdigit <U0030>\n"
                                "width <U0041> 2\n");
  ASSERT_TRUE(r.ok) << r.AllMessages();
  EXPECT_EQ(r.CountMessages("warning: LC_CTYPE: 'outdigit' is not supported, left out"), 1u) << r.AllMessages();
  EXPECT_EQ(r.CountMessages("'width' is not supported"), 1u) << r.AllMessages();
  EXPECT_NE(r.AllMessages().find(r.path + ":" + std::to_string(kBodyLine) + ": warning"), std::string::npos);
  EXPECT_TRUE(r.InClass("upper", 'A'));
}

TEST(CtypeCompiler, MalformedListsAreErrorsAtTheirLine) {
  struct Row {
    const char* body;
    int line;  // of the body
    const char* message;
  };
  // Lines are counted within the body, from 1. A ';' inside a pair and a pair that is never closed
  // both end in the message that a pair was expected.
  const Row rows[] = {
      {"upper <U0041>\ntoupper (<U0061>;<U0041>)\n", 2, "expected a pair such as (<U0061>,<U0041>) in 'toupper'"},
      {"toupper (<U0061>,<U0041>) (<U0062>,<U0042>)\n", 1, "expected ';' between the pairs of 'toupper'"},
      {"toupper (<U0061>,<U0041>\n", 1, "expected a pair"},
      {"upper <U0041> <U0042>\n", 1, "expected ';' between the characters of 'upper'"},
      {"upper <U005A>..<U0041>\n", 1, "runs backwards"},
      {"upper ;\n", 1, "expected a character or a range"},
      {"lower <U0061>..\n", 1, "expected the character that ends the range"},
      {"map ;(<U0061>,<U0041>)\n", 1, "expected a name and ';' after 'map'"},
      {"charclass a,b\n", 1, "expected names separated by ';' after 'charclass'"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.body);
    TempDir dir;
    CtypeResult r = CompileInline(dir, row.body);
    EXPECT_FALSE(r.ok);
    std::string at = r.path + ":" + std::to_string(kBodyLine + row.line - 1) + ": error: ";
    // Exactly one error at that position: the rest of a malformed line must not bring follow-up
    // errors.
    EXPECT_EQ(r.CountMessages(at), 1u) << r.AllMessages();
    EXPECT_EQ(r.CountMessages(row.message), 1u) << r.AllMessages();
  }
}

TEST(CtypeCompiler, LimitsOnNamesAndCounts) {
  TempDir dir;
  std::string body;
  // Ten classes compete for eight places. c0 takes the one before graph, and c1 to c7 take bits 24
  // to 30. Bit 31 goes to no class, in keeping with the mask in InClass, so c8 is the first left
  // out.
  for (int i = 0; i < 10; ++i) body += "class \"c" + std::to_string(i) + "\"; <U0041>\n";
  // Seventeen characters, whatever the name says, and so over the limit of 15. By now the places
  // are taken, and the message about the length must still come.
  body += "class \"a_name_of_sixteen\"; <U0041>\n";
  // toupper and tolower count towards the eight translations, so m0 to m5 fit and m6 is the first
  // left out.
  for (int i = 0; i < 8; ++i) body += "map \"m" + std::to_string(i) + "\"; (<U0061>,<U0041>)\n";
  CtypeResult r = CompileInline(dir, body);
  ASSERT_TRUE(r.ok) << r.AllMessages();
  EXPECT_EQ(r.plan.class_names.size(), 20u);  // 12 standard and 8 named: bits 24..30 are the last
  EXPECT_EQ(r.plan.class_names.back(), "c7");
  EXPECT_EQ(r.CountMessages("class 'c8' left out"), 1u) << r.AllMessages();
  EXPECT_EQ(r.CountMessages("'a_name_of_sixteen' is not 1 to 15"), 1u) << r.AllMessages();
  EXPECT_EQ(r.plan.translations.size(), 8u);
  EXPECT_EQ(r.CountMessages("map 'm6' left out"), 1u) << r.AllMessages();
  EXPECT_FALSE(writer::BuildCtypePayload(Variant::kNarrow, r.plan).empty());
}

TEST(CtypeCompiler, EmptyCategoryGivesThePosixClasses) {
  TempDir dir;
  // The body is empty but the category itself is there, so the compiler gets a category without
  // keywords and has to fill in the standard classes and case pairs.
  CtypeResult r = CompileInline(dir, "");
  ASSERT_TRUE(r.ok) << r.AllMessages();
  // The plain C functions follow the process's locale, which is "C" unless the program sets
  // another. The loop stays within ASCII, where that locale has its classes.
  for (int c = 0; c < 128; ++c) {
    SCOPED_TRACE(c);
    EXPECT_EQ(r.InClass("alpha", c), std::isalpha(c) != 0);
    EXPECT_EQ(r.InClass("punct", c), std::ispunct(c) != 0);
    EXPECT_EQ(r.InClass("cntrl", c), std::iscntrl(c) != 0);
    EXPECT_EQ(r.InClass("print", c), std::isprint(c) != 0);
    EXPECT_EQ(r.InClass("space", c), std::isspace(c) != 0);
    // Since Map gives 0 for a missing translation, this also checks that toupper was filled in:
    // 'a' must give 'A', and '5' must give itself.
    EXPECT_EQ(r.Map("toupper", c), std::toupper(c));
  }
}

// Paged targets: a table of the whole of i18n holds more class pages than a library stores;
// the pages of the locale's own scripts are kept first, then the lowest, and the rest named
// in a warning. Double-byte characters keep their classes and case pairs under their
// lead x 256 + trail codes.
TEST(CtypeCompiler, PagedTargets) {
  // One source under one charmap, with the same three characters in the codes of that target.
  // Hiragana a in SHIFT_JIS is lead byte 0x82 and trail byte 0xA0, so 0x82A0; in the wide rows the
  // code is the Unicode value.
  struct Row {
    const char* source;
    const char* charmap;
    Variant variant;
    bool cut;              // more than 62 class pages among the target's characters
    uint16_t hiragana_a;   // U+3042
    uint16_t fullwidth_a;  // U+FF41, whose capital is U+FF21
    uint16_t fullwidth_A;
    // Characters of the locale's own scripts with a class they must keep; 0 ends the list.
    std::pair<uint16_t, const char*> own[4];
  };
  // The Hangul range alone covers pages 0xAC to 0xD7, 44 of the 62, so the Korean row fails if
  // pages are simply kept from the lowest upwards.
  const Row rows[] = {
      {"de_DE", "UTF-8", Variant::kWide, true, 0x3042, 0xFF41, 0xFF21, {{0x1E9E, "upper"}, {0x20AC, "punct"}}},
      // Hangul syllables run from U+AC00 to U+D7A3, far beyond the lowest 62 pages.
      {"ko_KR", "UTF-8", Variant::kWide, true, 0x3042, 0xFF41, 0xFF21,
       {{0xAC00, "alpha"}, {0xD7A3, "alpha"}, {0xAC00, "hangul"}, {0x3131, "alpha"}}},
      {"ja_JP", "UTF-8", Variant::kWide, true, 0x3042, 0xFF41, 0xFF21,
       {{0x4E00, "alpha"}, {0x4E00, "jkanji"}, {0x30A2, "jkata"}, {0xFF41, "lower"}}},
      {"ja_JP", "SHIFT_JIS", Variant::kMulti, false, 0x82A0, 0x8281, 0x8260, {}},
      {"ja_JP", "EUC-JP", Variant::kMulti, true, 0xA4A2, 0xA3E1, 0xA3C1, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.source) + "." + row.charmap);
    Diagnostics diagnostics;
    writer::CtypePlan plan;
    ASSERT_TRUE(CompileCategory(MachineSources(), row.source, "LC_CTYPE", row.charmap, row.variant, diagnostics, &plan,
                                CompileCtype));
    std::set<int> pages;
    // The high byte is the page: 0x82A0 falls in page 0x82, and single-byte characters in page 0.
    // The set is sorted, so its first element is the lowest page.
    for (const auto& [code, value] : plan.class_values) pages.insert(code >> 8);
    EXPECT_LE(pages.size(), 62u);
    EXPECT_EQ(*pages.begin(), 0);
    bool warned = false;
    for (const std::string& m : diagnostics.messages())
      warned = warned || m.find("at most 62 pages") != std::string::npos;
    // Checked both ways: a missing warning fails where pages are cut, and so does a warning where
    // they all fit.
    EXPECT_EQ(warned, row.cut);
    EXPECT_EQ(plan.class_names[11], "combining");
    // Serves here just for its lookups; the fields other than the plan keep their defaults.
    CtypeResult r;
    r.plan = plan;
    EXPECT_TRUE(r.InClass("alpha", row.hiragana_a));
    // Rows with fewer than four characters end in zero codes with null names. The code has to be
    // tested before InClass is called, because a null name cannot be made into a std::string.
    for (const auto& [code, name] : row.own) {
      if (code != 0) EXPECT_TRUE(r.InClass(name, code)) << name << " " << code;
    }
    // A Latin locale keeps its own pages and the lowest others: the full-width forms of page
    // 0xFF lose their classes but keep their case pairs, which have no page limit.
    bool latin_wide = row.variant == Variant::kWide && std::string(row.source) == "de_DE";
    EXPECT_EQ(r.InClass("lower", row.fullwidth_a), !latin_wide);
    EXPECT_FALSE(r.InClass("upper", row.fullwidth_a));
    if (std::string(row.source) == "ja_JP") {
      EXPECT_TRUE(r.InClass("jhira", row.hiragana_a));
    }
    EXPECT_EQ(r.Map("toupper", row.fullwidth_a), row.fullwidth_A);
    EXPECT_EQ(r.Map("tolower", row.fullwidth_A), row.fullwidth_a);
    EXPECT_EQ(r.Map("toupper", 'q'), 'Q');
    EXPECT_FALSE(writer::BuildCtypePayload(row.variant, plan).empty());
  }
}

// glibc's localedef and ours compile the same source and charmap; every byte must classify and
// map the same through isalpha_l/toupper_l and through the library's QXN_ functions.
class CtypeAgainstGlibc : public test_support::ClientTest {
 protected:
  // Takes a source through the whole chain: compile, payload, library file, open. The ASSERT
  // macros need a function that returns void, so this one records failures with EXPECT and goes
  // on; the caller checks the handle for null.
  HLOCALE OpenOurs(const std::string& source, const std::string& charmap, const std::string& name) {
    Diagnostics diagnostics;
    writer::CtypePlan plan;
    bool ok = CompileCategory(MachineSources(), source, "LC_CTYPE", charmap, Variant::kNarrow, diagnostics, &plan,
                              CompileCtype);
    EXPECT_TRUE(ok);
    // Warnings are accepted, but a message that contains "error" fails the test.
    for (const std::string& m : diagnostics.messages()) EXPECT_EQ(m.find("error"), std::string::npos) << m;
    std::vector<uint8_t> payload = writer::BuildCtypePayload(Variant::kNarrow, plan);
    EXPECT_FALSE(payload.empty());
    writer::LocalePlan locale = test_support::Locale(name, Variant::kNarrow);
    // Replaces just the LC_CTYPE records of the fixture's locale, so its other categories stay as
    // the helper made them.
    locale.categories[kCtype] = {{name, "ctype compiled from " + source, 1, 0, payload}};
    writer::LibraryPlan library;
    library.locales.push_back(locale);
    std::string path = dir_.Write(name + ".qxl", writer::BuildLibrary(library));
    EXPECT_EQ(QX_SetLocaleLibrary(path.c_str(), 1), QXERR_OK);
    HLOCALE h = nullptr;
    EXPECT_EQ(QX_OpenLocale(&h, QXC_CTYPE, name.c_str()), QXERR_OK);
    // Stored even when the open failed; TearDown skips the null handles.
    opened_.push_back(h);
    return h;
  }

  // The mask limits the glibc side to LC_CTYPE. The caller owns the returned locale and releases
  // it with freelocale.
  locale_t OpenGlibc(const std::string& source, const std::string& charmap) {
    return test_support::CompileWithGlibc(dir_, source, charmap, LC_CTYPE_MASK);
  }

  // The handles are closed before the base fixture's own TearDown runs. The loop variable is a
  // copy, so opened_ keeps the old values and must not be used after this.
  void TearDown() override {
    for (HLOCALE h : opened_) {
      if (h == nullptr) continue;
      ToLocale(h)->closing = 1;
      EXPECT_EQ(QX_CloseLocale(&h), QXERR_OK);
    }
    ClientTest::TearDown();
  }

  TempDir dir_;
  std::vector<HLOCALE> opened_;
};

TEST_F(CtypeAgainstGlibc, EveryByteClassifiesAndMapsTheSame) {
  struct Row {
    const char* source;
    const char* charmap;
  };
  // ru_RU comes with two charmaps that put the same Cyrillic letters on different bytes, so the
  // result has to follow the charmap as well as the source.
  const Row rows[] = {{"de_DE", "ISO-8859-1"}, {"fr_FR", "ISO-8859-1"}, {"tr_TR", "ISO-8859-9"},
                      {"cs_CZ", "ISO-8859-2"}, {"ru_RU", "KOI8-R"},     {"ru_RU", "CP1251"}};
  using Test = int (*)(int, locale_t);
  struct Class {
    const char* name;
    Test test;
  };
  const Class classes[] = {{"upper", isupper_l},   {"lower", islower_l}, {"alpha", isalpha_l}, {"digit", isdigit_l},
                           {"xdigit", isxdigit_l}, {"space", isspace_l}, {"print", isprint_l}, {"graph", isgraph_l},
                           {"blank", isblank_l},   {"cntrl", iscntrl_l}, {"punct", ispunct_l}, {"alnum", isalnum_l}};
  for (const Row& row : rows) {
    std::string label = std::string(row.source) + "." + row.charmap;
    SCOPED_TRACE(label);
    locale_t glibc = OpenGlibc(row.source, row.charmap);
    ASSERT_NE(glibc, static_cast<locale_t>(0));
    int high_letters = 0;
    // In the C locale no byte from 0x80 up is a letter, so a good number of them shows that
    // glibc's answers come from the compiled locale.
    for (int b = 0x80; b < 256; ++b) high_letters += isalpha_l(b, glibc) != 0;
    EXPECT_GT(high_letters, 20) << "glibc did not load the compiled locale";
    // The row index keeps the names apart: the two ru_RU rows become ru_RU.T4 and ru_RU.T5.
    std::string name = std::string(row.source) + ".T" + std::to_string(&row - rows);
    HLOCALE ours = OpenOurs(row.source, row.charmap, name);
    ASSERT_NE(ours, nullptr);
    // Differences are gathered over all 256 bytes and reported together, so one run shows the
    // whole pattern of a failure.
    std::ostringstream mismatches;
    for (int b = 0; b < 256; ++b) {
      auto ch = static_cast<unsigned char>(b);
      for (const Class& c : classes) {
        // A class function may return any nonzero value for true, so both sides are reduced to
        // bool before they are compared.
        bool theirs = c.test(b, glibc) != 0;
        bool mine = QXN_IsClass(ours, ch, QX_GetClassValue(ours, c.name)) != 0;
        if (theirs != mine) mismatches << " 0x" << std::hex << b << std::dec << " " << c.name << "=" << theirs;
      }
      if ((toupper_l(b, glibc) & 0xFF) != QXN_ToUpper(ours, ch)) mismatches << " 0x" << std::hex << b << " toupper";
      if ((tolower_l(b, glibc) & 0xFF) != QXN_ToLower(ours, ch)) mismatches << " 0x" << std::hex << b << " tolower";
    }
    EXPECT_EQ(mismatches.str(), "") << "(byte class=glibc's answer)";
    freelocale(glibc);
  }
}

// LC_MESSAGES of machine sources, in every variant.
TEST(MessagesCompiler, AnswerLettersAndName) {
  struct Row {
    const char* source;
    const char* charmap;
    Variant variant;
    std::string yes;  // bytes, or UTF-8 for Wide
    std::string no;
  };
  // Full-width letters are kept where the charmap has them, and the answers are counted in
  // characters: yY and two double-byte letters make four characters in six bytes. ISO-8859-1 has
  // no full-width forms, which leaves the last row with the ASCII letters.
  const Row rows[] = {
      {"de_DE", "ISO-8859-1", Variant::kNarrow, "jJyY", "nN"},
      {"fr_FR", "ISO-8859-1", Variant::kNarrow, "oOyY", "nN"},
      {"fr_FR", "UTF-8", Variant::kWide, "oOyY", "nN"},
      {"ja_JP", "EUC-JP", Variant::kMulti, "yY\xA3\xF9\xA3\xD9", "nN\xA3\xEE\xA3\xCE"},
      {"ja_JP", "SHIFT_JIS", Variant::kMulti, "yY\x82\x99\x82\x78", "nN\x82\x8E\x82\x6D"},
      {"ja_JP", "UTF-8", Variant::kWide, "yY\xEF\xBD\x99\xEF\xBC\xB9", "nN\xEF\xBD\x8E\xEF\xBC\xAE"},
      {"ja_JP", "ISO-8859-1", Variant::kNarrow, "yY", "nN"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.source) + "." + row.charmap);
    Diagnostics diagnostics;
    writer::MessagesPlan plan;
    ASSERT_TRUE(CompileCategory(MachineSources(), row.source, "LC_MESSAGES", row.charmap, row.variant, diagnostics,
                                &plan, CompileMessages));
    if (row.variant == Variant::kWide) {
      // Turns the UTF-8 of the table into 16-bit units: the bytes EF BD 99 become the single unit
      // 0xFF59.
      writer::SlotText yes(row.yes), no(row.no);
      EXPECT_EQ(plan.yes_characters.Units(), yes.Units());
      EXPECT_EQ(plan.no_characters.Units(), no.Units());
      // The 5 is the length of source names such as de_DE; a longer name in the table would be cut
      // short. Copying char by char into 16-bit units works because the names are ASCII.
      EXPECT_EQ(plan.message_name.Units(), std::u16string(row.source, row.source + 5));
    } else {
      EXPECT_EQ(plan.yes_characters.Bytes(), row.yes);
      EXPECT_EQ(plan.no_characters.Bytes(), row.no);
      EXPECT_EQ(plan.message_name.Bytes(), row.source);
    }
    size_t yesstr_warnings = 0;
    for (const std::string& m : diagnostics.messages()) yesstr_warnings += m.find("'yesstr'") != std::string::npos;
    EXPECT_EQ(yesstr_warnings, 1u);
    EXPECT_FALSE(writer::BuildMessagesPayload(row.variant, plan).empty());
  }
}

TEST(MessagesCompiler, BracketExpressions) {
  struct Row {
    const char* body;
    std::string yes;
    bool ok;
  };
  // In the first row + and 1 are passed over, then s, S, j and J fill the four places and the rest
  // no longer fit. The expected text with \xE4 is split into two literals because a following a
  // would be read as part of the hex escape.
  const Row rows[] = {
      {"yesexpr \"^[+1sSjJoOyY]\"\n", "sSjJ", true},  // as many as the slot holds, in source order
      {"yesexpr \"^[^x][dD]\"\n", "dD", true},        // a negated bracket is no answer list
      {"yesexpr \"^[[:alpha:]yY]\"\n", "yY", true},   // nor is a character class
      {"yesexpr \"^(yes|ok)\"\n", "yY", true},        // no bracket: the built-in answers stay
      {"yesexpr \"^[<U00E4><U0100>a]\"\n",
       "\xE4"
       "a",
       true},  // Latin-1 holds one of the two
      {"yesexpr 1\n", "yY", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.body);
    TempDir dir;
    std::string path = dir.File("xx_XX");
    std::ofstream(path) << "comment_char %\nescape_char /\nLC_MESSAGES\n" << row.body << "END LC_MESSAGES\n";
    Diagnostics diagnostics;
    writer::MessagesPlan plan;
    SourceReader reader({dir.File("")});
    bool ok = CompileCategory(reader, path, "LC_MESSAGES", "ISO-8859-1", Variant::kNarrow, diagnostics, &plan,
                              CompileMessages);
    // The last row fails because its operand is not a string, yet the plan still has the built-in
    // answers and the name, so the checks below hold for it too.
    EXPECT_EQ(ok, row.ok);
    EXPECT_EQ(plan.yes_characters.Bytes(), row.yes);
    // No row has a noexpr, so the built-in letters stay.
    EXPECT_EQ(plan.no_characters.Bytes(), "nN");
    // The body gives no name; it comes from the file name of the source.
    EXPECT_EQ(plan.message_name.Bytes(), "xx_XX");
  }
}

}  // namespace
}  // namespace qxw32::localedef
