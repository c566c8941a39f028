// The LC_COLLATE compiler: small sources whose order is checked through the library's own
// collating compare, the errors it reports with their lines, and the machine's locale sources
// compiled by us and by the C library's localedef, compared on many word pairs.
#include <gtest/gtest.h>
#include <locale.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "library/writer/collate_payload.h"
#include "library/writer/library_writer.h"
#include "glibc_agreement.h"
#include "glibc_locale.h"
#include "library_fixture.h"
#include "test_support.h"
#include "tools/localedef/category_compilers.h"
#include "tools/localedef/charmap.h"
#include "tools/localedef/collate_budget.h"
#include "tools/localedef/collate_weights.h"
#include "tools/localedef/locale_compiler.h"
#include "tools/localedef/source_reader.h"
#include "tools/localedef/target_charset.h"

namespace qxw32::localedef {
namespace {

using test_support::TempDir;

// A source of one LC_COLLATE category; its body starts on line 4.
std::string SourceText(const std::string& body) {
  // The body is pasted between the header and END LC_COLLATE without a separator, so it must end
  // with its own newline or the closing line would join its last one. Percent is the comment
  // character and slash the escape character for every source built here.
  return "comment_char %\nescape_char /\nLC_COLLATE\n" + body + "END LC_COLLATE\n";
}
// Must equal the number of header lines in SourceText plus one. The error cases add their body
// line to it, so a line put into or taken out of the header changes every expected line number.
constexpr int kFirstBodyLine = 4;

// What one compile gave. ok stays false when the source cannot be read or has no LC_COLLATE, and
// plan is worth using only when ok is true. The messages are filled in either way, since a compile
// that succeeds can still have warnings.
struct Compiled {
  bool ok = false;
  writer::CollatePlan plan;
  std::vector<std::string> messages;
};

// The tests go from text to order in three steps: CompileText or Compile makes a plan, Open writes
// it into a library file and opens it as a locale, and the library's compare is then asked about
// pairs of strings. The temporary directory and the serial number are shared by the sources and
// the libraries of one test.
class CollateCompilerTest : public test_support::ClientTest {
 protected:
  // Loads the charmap on first use and keeps it for the rest of the test. The flag is set even
  // when the load fails, so a failure is reported once and not at each call.
  const Charmap& Latin1() {
    if (!charmap_loaded_) {
      Diagnostics diagnostics;
      EXPECT_TRUE(charmap_.Load("ISO-8859-1", diagnostics));
      charmap_loaded_ = true;
    }
    return charmap_;
  }

  // Compiles source (a name in the machine's sources, or a path) against charmap.
  static Compiled Compile(SourceReader& reader, const std::string& source, const Charmap& charmap,
                          Variant variant = Variant::kNarrow) {
    Compiled compiled;
    Diagnostics diagnostics;
    LocaleSource locale;
    if (reader.Read(source, diagnostics, &locale)) {
      const CategorySource* collate = locale.Find("LC_COLLATE");
      // gtest's ASSERT macros return without a value and cannot be used in a function that returns
      // one. So the missing category is recorded with EXPECT, and the test below keeps the null
      // pointer from being followed.
      EXPECT_NE(collate, nullptr);
      if (collate != nullptr) {
        TargetCharset target(charmap, variant);
        compiled.ok = CompileCollate(*collate, target, LocaleScripts::Of(locale), diagnostics, &compiled.plan);
      }
    }
    // Copied after success and failure alike: callers print the messages when a compile fails, and
    // some tests look for warnings in a compile that succeeded.
    compiled.messages = diagnostics.messages();
    return compiled;
  }

  // Writes the body to a source file of its own and compiles it by path for a Narrow Latin-1
  // target. Whoever opens the plan has to build a TargetCharset from the same charmap and variant.
  Compiled CompileText(const std::string& body) {
    std::string path = dir_.File("src" + std::to_string(serial_++));
    // The stream is a temporary that is destroyed at the end of this statement. That flushes and
    // closes the file before the reader opens it.
    std::ofstream(path) << SourceText(body);
    SourceReader reader({dir_.File("")});
    return Compile(reader, path, Latin1());
  }

  // Opens a Narrow locale holding only the compiled collation.
  HLOCALE Open(const writer::CollatePlan& plan, const TargetCharset& target) {
    // The number comes from the same counter as the source files, so no two names in a test
    // collide: the first CompileText takes src0, the Open after it cc_T1.TEST, the next
    // CompileText src2.
    std::string name = "cc_T" + std::to_string(serial_++) + ".TEST";
    writer::LocalePlan locale = test_support::Locale(name, target.variant());
    // Both maps come from the target and not from the plan, so target must describe the charset
    // and variant the plan was compiled for. Otherwise the locale would read strings by other
    // codes than those its weights belong to.
    locale.defined_map = target.DefinedMap();
    locale.lead_byte_map = target.LeadByteMap();
    std::vector<uint8_t> payload = writer::BuildCollatePayload(target.variant(), plan);
    EXPECT_FALSE(payload.empty());
    locale.categories[kCollate] = {{name, "compiled collation", 1, 0, payload}};
    writer::LibraryPlan library;
    library.locales.push_back(locale);
    std::string path = dir_.Write(name + ".qxl", writer::BuildLibrary(library));
    // The library has to be set before the open, because the locale's name is looked up in it.
    EXPECT_EQ(QX_SetLocaleLibrary(path.c_str(), 1), QXERR_OK);
    // Starts as null so that callers can test for a failed open. The caller owns the handle and
    // closes it with QX_CloseLocale.
    HLOCALE h = nullptr;
    EXPECT_EQ(QX_OpenLocale(&h, QXC_COLLATE, name.c_str()), QXERR_OK);
    return h;
  }

  TempDir dir_;
  int serial_ = 0;
  Charmap charmap_;
  bool charmap_loaded_ = false;
};

// Ends each message with a newline, so a search in the result can match a message at any position
// in the list. An empty list gives an empty string.
std::string Joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const std::string& line : lines) all += line + "\n";
  return all;
}

// The expected results carry more than a sign: the number is the level at which the strings first
// differ. With a and A alike on level 1 and told apart on level 2, a against A is -2, while A
// against b is -1.
struct OrderCase {
  const char* name;
  const char* body;
  // Pairs of Latin-1 strings and the collating compare's result for them.
  std::vector<std::tuple<const char*, const char*, int>> compares;
};

TEST_F(CollateCompilerTest, SmallSourcesOrderAsWritten) {
  // Some results worked out. With the expansion, æ and ae are equal on level 1 and the ligature's
  // later second weight gives 2; d has no line, so it follows e and æ sorts before ad. In the
  // contraction case hc starts with h, which is placed before the single letter ch, hence -1. On
  // the backward level côte and coté are read from the end, where e without accent meets é, hence
  // -2; read forward, the ô would decide and give 2.
  const std::vector<OrderCase> cases = {
      {"the lines give the order; unlisted characters follow",
       "order_start forward\n<U0063>\n<U0062>\n<U0061>\norder_end\n",
       {{"c", "b", -1}, {"b", "a", -1}, {"ac", "ab", -1}, {"a", "d", -1}, {"", "c", -1}, {"cab", "cab", 0}}},
      {"IGNORE, and a second level that tells case",
       "collating-symbol <low>\ncollating-symbol <cap>\n<low>\n<cap>\n"
       "order_start forward;forward\n<U002D> IGNORE;IGNORE\n<U0061> <U0061>;<low>\n<U0041> <U0061>;<cap>\n"
       "<U0062> <U0062>;<low>\n<U0042> <U0062>;<cap>\norder_end\n",
       {{"a", "A", -2}, {"A", "b", -1}, {"a-b", "ab", 0}, {"aB", "Ab", -2}, {"-", "", 0}, {"Ab", "ab", 2}}},
      {"an expansion weighs as the characters it names",
       "collating-symbol <plain>\ncollating-symbol <lig>\n<plain>\n<lig>\n"
       "order_start forward;forward\n<U0061> <U0061>;<plain>\n<U0065> <U0065>;<plain>\n"
       "<U0066> <U0066>;<plain>\n<U00E6> \"<U0061><U0065>\";\"<lig><lig>\"\norder_end\n",
       {{"\xE6", "ae", 2},
        {"\xE6", "af", -1},
        {"\xE6", "ad", -1},
        {"\xE6"
         "a",
         "aea", 2}}},
      {"a contraction weighs as one letter",
       "collating-element <c-h> from \"<U0063><U0068>\"\n"
       "order_start forward\n<U0063>\n<U0068>\n<c-h>\n<U0069>\norder_end\n",
       {{"ch", "h", 1}, {"ch", "i", -1}, {"c", "ch", -1}, {"hc", "ch", -1}, {"cha", "chb", -1}}},
      {"reorder-after moves a placed letter and its weights",
       "order_start forward\n<U0061>\n<U0062>\n<U0063>\n<U0064>\norder_end\n"
       "reorder-after <U0061>\n<U0064>\nreorder-end\n",
       {{"d", "b", -1}, {"a", "d", -1}, {"dc", "bc", -1}}},
      {"on a backward level the last difference decides",
       "collating-symbol <none>\ncollating-symbol <acute>\ncollating-symbol <circ>\n<none>\n<acute>\n<circ>\n"
       "order_start forward;backward\n<U0063> <U0063>;<none>\n<U0065> <U0065>;<none>\n<U00E9> <U0065>;<acute>\n"
       "<U006F> <U006F>;<none>\n<U00F4> <U006F>;<circ>\n<U0074> <U0074>;<none>\norder_end\n",
       {{"c\xF4te", "cot\xE9", -2}, {"cote", "c\xF4te", -2}, {"cot\xE9", "c\xF4t\xE9", -2}}},
      {"UNDEFINED places the characters no line names",
       "order_start forward\n<U0061>\nUNDEFINED\n<U0062>\norder_end\n",
       {{"z", "b", -1}, {"z", "a", 1}, {"y", "z", -1}}},
      {"UNDEFINED IGNORE makes them ignorable",
       "order_start forward;forward\n<U0061>\nUNDEFINED IGNORE;IGNORE\n<U0062>\norder_end\n",
       {{"az", "a", 0}, {"zb", "b", 0}}},
      {"a character or element the charmap lacks is left out",
       "collating-element <a-amacron> from \"<U0061><U0101>\"\n"
       "order_start forward\n<U0062>\n<U0101>\n<a-amacron>\n<U0061>\norder_end\n",
       {{"b", "a", -1}, {"ab", "b", 1}}},
      {"an ellipsis fills the characters between two lines",
       "order_start forward;forward\n<U0062> <U0062>;IGNORE\n.. ..;IGNORE\n<U0065> <U0065>;IGNORE\n<U0061>\n"
       "order_end\n",
       {{"c", "d", -1}, {"d", "e", -1}, {"e", "a", -1}, {"b", "c", -1}}},
      {"a range declares numbered symbols; an equivalence names one twice",
       "collating-symbol <S0061>..<S0063>\nsymbol-equivalence <third> <S0063>\n<third>\n<S0062>\n<S0061>\n"
       "order_start forward\n<U0061> <S0061>\n<U0062> <S0062>\n<U0063> <third>\norder_end\n",
       {{"c", "b", -1}, {"b", "a", -1}}},
      {"a weight the order does not place weighs after everything",
       "collating-symbol <nowhere>\norder_start forward\n<U0061> <nowhere>\n<U0062>\norder_end\n",
       {{"b", "a", -1}, {"z", "a", -1}}},
  };
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(c.name);
    Compiled compiled = CompileText(c.body);
    ASSERT_TRUE(compiled.ok) << Joined(compiled.messages);
    // Built again because CompileText keeps its own target to itself. It must match that one:
    // Latin-1 and Narrow.
    TargetCharset target(Latin1(), Variant::kNarrow);
    HLOCALE h = Open(compiled.plan, target);
    ASSERT_NE(h, nullptr);
    for (const auto& [s1, s2, expected] : c.compares) {
      SCOPED_TRACE(std::string(s1) + " : " + s2);
      EXPECT_EQ(QXN_StrCollate(h, s1, s2), expected);
      // Swapping the strings must turn the sign and keep the level, which catches a compare that
      // treats its two arguments differently.
      EXPECT_EQ(QXN_StrCollate(h, s2, s1), -expected);
    }
    QX_CloseLocale(&h);
  }
}

// Looks at the plan itself and not at the order it gives, since gaps in the numbering or needless
// entries would not show in a compare.
TEST_F(CollateCompilerTest, WeightsAreDenseAndTheTablesCoverTheCharacters) {
  Compiled compiled = CompileText(
      "collating-element <c-h> from \"<U0063><U0068>\"\n"
      "collating-element <a-amacron> from \"<U0061><U0101>\"\n"
      "order_start forward;backward,position\n<U0063>\n<U0068> <U0068>;IGNORE\n<c-h>\n"
      "<U00E6> \"<U0063><U0068>\";<U00E6>\n<U0101>\norder_end\n");
  ASSERT_TRUE(compiled.ok) << Joined(compiled.messages);
  const writer::CollatePlan& plan = compiled.plan;
  ASSERT_EQ(plan.levels.size(), 2u);
  EXPECT_EQ(plan.levels[0].flags, 0);
  // Level 1 is plain forward and has no flag. Level 2 is declared backward and position, and the
  // value holds both.
  EXPECT_EQ(plan.levels[1].flags, 0x12);
  // Level 1 uses c, h, c-h (for æ's expansion too) and every unlisted character after them.
  EXPECT_EQ(plan.levels[0].weights.at('c'), 1);
  EXPECT_EQ(plan.levels[0].weights.at('h'), 2);
  // IGNORE is stored as a missing entry, not as a weight of zero, so readers of this map must
  // allow for characters that are not in it.
  EXPECT_EQ(plan.levels[1].weights.count('h'), 0u);
  // The value is 4 and not 5 because æ uses up no number here. It has a place in the order, but
  // its level 1 weight is the expansion c h, so no level 1 weight refers to that place, and U+0101
  // is not in the charmap at all.
  EXPECT_EQ(plan.levels[0].weights.at(0x01), 4);
  // The contraction, then æ's expansion; the element with U+0101 is left out.
  ASSERT_EQ(plan.contractions.size(), 2u);
  EXPECT_EQ(plan.contractions[0].chars, (std::vector<uint16_t>{'c', 'h'}));
  EXPECT_EQ(plan.contractions[0].weights[0], (std::vector<uint16_t>{3}));
  // Expansions share the list with contractions: a sequence of one character with several weights
  // is an expansion, a sequence of several characters with one weight a contraction.
  EXPECT_EQ(plan.contractions[1].chars, (std::vector<uint16_t>{0xE6}));
  // The weights of c and h as numbered above, not the 3 of the contraction: the string in the
  // source names two symbols, and each keeps its own weight.
  EXPECT_EQ(plan.contractions[1].weights[0], (std::vector<uint16_t>{1, 2}));
  // The range starts at 1, so the code 0 that ends a string lies outside it.
  EXPECT_EQ(plan.first_char, 0x01);
  EXPECT_EQ(plan.last_char, 0xFF);
}

// One faulty body with the error it must give. The message is searched for as a piece of the
// output, so it may stop before the real message does, as the one that ends after 'from' inside an
// open quote.
struct ErrorCase {
  const char* body;
  int line;  // of the body, from 0
  const char* message;
};

TEST_F(CollateCompilerTest, ErrorsNameTheLineAndWhatWasExpected) {
  const std::vector<ErrorCase> cases = {
      {"order_start forward\n<U0061> <nosuch>\norder_end\n", 1, "unknown collating symbol <nosuch> in the weights"},
      {"order_start forward\n<U0061>\n", 0, "expected order_end for this order_start"},
      {"order_start forward\n<U0061> <U0061>;<U0061>\norder_end\n", 1, "more weights than the 1 levels of the order"},
      {"order_start forward;sideways\norder_end\n", 0, "expected forward, backward or position"},
      {"order_start forward;forward,backward\norder_end\n", 0, "a level is either forward or backward"},
      {"order_start forward\n<U0061>\n..\norder_end\n", 2, "an ellipsis needs a character on the line after it"},
      {"order_start forward\n..\n<U0061>\norder_end\n", 1, "an ellipsis needs a character on the line before it"},
      {"reorder-after <nosuch>\n<U0061>\nreorder-end\n", 0, "<nosuch> has no place in the order to reorder after"},
      {"collating-element <x> \"<U0061>\"\n", 0, "expected 'collating-element <name> from"},
      {"collating-symbol <s>\norder_start forward\n<s> <U0061>\norder_end\n", 2,
       "the collating symbol <s> takes no weights"},
      {"order_end\n", 0, "order_end without order_start"},
      {"order_start forward\n<U0061> foo\norder_end\n", 1,
       "expected a collating symbol, a string of symbols or IGNORE"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.body);
    Compiled compiled = CompileText(c.body);
    EXPECT_FALSE(compiled.ok);
    std::string expected = ":" + std::to_string(kFirstBodyLine + c.line) + ": error: " + c.message;
    EXPECT_NE(Joined(compiled.messages).find(expected), std::string::npos) << Joined(compiled.messages);
  }
}

TEST_F(CollateCompilerTest, UnsupportedFeaturesAreNamedOnce) {
  Compiled compiled = CompileText(
      "order_start forward\n<U0061>\norder_end\nreorder-sections-after <X>\n<Y>\nreorder-sections-end\n"
      "frobnicate 3\n");
  // Features that are left out give warnings and must not fail the compile, or a source that uses
  // them could not be compiled at all.
  ASSERT_TRUE(compiled.ok) << Joined(compiled.messages);
  std::string all = Joined(compiled.messages);
  EXPECT_NE(all.find("warning: 'reorder-sections-after' is not supported, left out"), std::string::npos) << all;
  EXPECT_NE(all.find("warning: 'frobnicate' is not supported in LC_COLLATE, left out"), std::string::npos) << all;
}

// Weights of many entries, each entry its own code; per level the places given.
struct SyntheticWeights {
  // The weighed list points into this vector, so it must not grow or be replaced after
  // construction. A copy of the whole struct would still point at the entries of the original.
  std::vector<CollateEntry> entries;
  std::vector<CollateWeighed> weighed;

  SyntheticWeights(size_t count, const std::function<uint16_t(size_t)>& code,
                   const std::function<std::vector<std::vector<int32_t>>(size_t)>& ranks) {
    // Takes the full size at once. Adding entries one by one could move them and leave the
    // pointers taken further down hanging.
    entries.resize(count);
    for (size_t i = 0; i < count; ++i) {
      entries[i].kind = CollateEntry::Kind::kCharacter;
      entries[i].codes = {code(i)};
      entries[i].character = code(i);
    }
    for (size_t i = 0; i < count; ++i) weighed.push_back({&entries[i], ranks(i)});
  }
  // Reads the first weight of a level, which is enough here because each entry is given exactly
  // one per level. RenumberWeights changes the ranks in place, so this gives the old rank before
  // that call and the new weight after it.
  int32_t Value(size_t i, size_t level) const { return weighed[i].ranks[level][0]; }
};

TEST(CollateWeightsTest, AnOverfullLevelMergesWhereLowerLevelsAlreadyDecide) {
  // 30 000 characters in pairs that share their first weight: the levels have more values
  // together than 15 bits hold, but at the second level only the two of a pair need telling
  // apart. The second level's weights all lie below the first level's.
  constexpr size_t kCount = 30000;
  SyntheticWeights w(
      kCount, [](size_t i) { return static_cast<uint16_t>(0x100 + i); },
      [](size_t i) {
        // Codes 0 and 1 get first rank 1 and second ranks 1 and 2; codes 2 and 3 get 2, then 3 and
        // 4. Taken whole that is 15 000 + 30 000 = 45 000 values, over the 32 767 of 15 bits.
        // Ranks 2 and 3 of the second level may merge, as the first level already tells those
        // characters apart, and 1 and 2 may not. So 15 001 second weights are enough, and 30 001
        // in all fit.
        return std::vector<std::vector<int32_t>>{{static_cast<int32_t>(i / 2 + 1)}, {static_cast<int32_t>(i + 1)}};
      });
  Diagnostics diagnostics;
  // The ranks run from 1 to kCount, so kCount + 1 is one past the highest.
  EXPECT_TRUE(RenumberWeights(Variant::kWide, {0, 0}, kCount + 1, w.weighed, LocaleScripts(), diagnostics, {}));
  // A merge that changes no order is not worth a warning, so the list has to stay empty.
  EXPECT_TRUE(diagnostics.messages().empty()) << Joined(diagnostics.messages());
  int32_t highest_second = 0;
  for (size_t i = 0; i < kCount; ++i) {
    highest_second = std::max(highest_second, w.Value(i, 1));
    if (i > 0) {
      // Neighbours may become equal but must not change places, on either level.
      ASSERT_LE(w.Value(i - 1, 1), w.Value(i, 1)) << i;
      ASSERT_LE(w.Value(i - 1, 0), w.Value(i, 0)) << i;
    }
    if (i % 2 == 1) {
      // The two of a pair are equal on level 1, so only a real difference here keeps them apart.
      ASSERT_LT(w.Value(i - 1, 1), w.Value(i, 1)) << i;
      ASSERT_EQ(w.Value(i - 1, 0), w.Value(i, 0)) << i;
    }
  }
  // In a sort key the levels follow one another, so where a shorter string has come to its second
  // weights, a longer one with the same beginning still has first weights. The key of a sorts
  // before that of ab only if the second weight of a is below the first weight of b.
  EXPECT_LT(highest_second, w.Value(0, 0));
  // The first level spans exactly 15 000 values, one for each pair: it gave up nothing to make
  // room.
  EXPECT_EQ(w.Value(kCount - 1, 0) - w.Value(0, 0) + 1, static_cast<int32_t>(kCount / 2));
  EXPECT_LE(w.Value(kCount - 1, 0), 0x7FFF);
}

// One level only, so there is no lower level to merge in and the loss falls on level 1 itself. The
// 200 letters leave 55 of the 255 weights for the 100 ideographs, which therefore have to share.
TEST(CollateWeightsTest, AnOverfullFirstLevelMergesIdeographsBeforeLetters) {
  // 200 letters and 100 ideographs, all of different first weights, for a Narrow table.
  SyntheticWeights w(
      300, [](size_t i) { return static_cast<uint16_t>(i < 200 ? 0x20 + i : 0x4E00 + i); },
      [](size_t i) { return std::vector<std::vector<int32_t>>{{static_cast<int32_t>(i + 1)}}; });
  Diagnostics diagnostics;
  // The result is not looked at; what counts is the single message and which weights were merged.
  RenumberWeights(Variant::kNarrow, {0}, 301, w.weighed, LocaleScripts(), diagnostics, {});
  ASSERT_EQ(diagnostics.messages().size(), 1u);
  EXPECT_NE(diagnostics.messages()[0].find("level 1 has more weights than the 255 the target can hold"),
            std::string::npos);
  for (size_t i = 1; i < 300; ++i) {
    // Runs up to and including 200, the first ideograph, so it also shows that the ideographs
    // start right after the last letter and do not share its weight.
    if (i < 201) {
      ASSERT_EQ(w.Value(i, 0), w.Value(i - 1, 0) + 1) << i;
    }
    ASSERT_LE(w.Value(i - 1, 0), w.Value(i, 0)) << i;
  }
  // The last ideograph gets the highest weight there is, so the merge goes no further than the
  // room demands.
  EXPECT_EQ(w.Value(299, 0), 255);
}

TEST(CollateBudgetTest, ExpansionsOfLowCodesFillWhatContractionsLeave) {
  std::vector<writer::ContractionPlan> contractions;
  // Ten sequences from a h to j h, each of two characters and one weight on each of the four
  // levels. They must all survive the fitting.
  for (uint16_t c = 0x61; c < 0x6B; ++c) contractions.push_back({{c, 0x68}, {{1}, {1}, {1}, {1}}});
  std::vector<writer::ContractionPlan> expansions;
  for (uint16_t c = 0x100; c < 0x100 + 5000; ++c) {
    // The length goes round with the code: 0x100 gets 3 weights, 0x101 gets 4, 0x102 gets 2, and
    // so on.
    size_t n = 2 + c % 3;
    expansions.push_back({{c}, {std::vector<uint16_t>(n, 7), {1}, {1}, {1}}});
  }
  expansions.push_back({{0x62}, {{3, 4}, {1}, {1}, {1}}});  // also leads a contraction
  // The expansion of 0x62 was added last but has the lowest code. The sort brings it to the front,
  // and the check for dropped codes at the end of the test also needs the list in ascending order.
  std::sort(expansions.begin(), expansions.end(), [](const auto& a, const auto& b) { return a.chars[0] < b.chars[0]; });
  CollateBudgetResult fitted = FitContractionTable(Variant::kWide, 4, contractions, expansions);
  EXPECT_EQ(fitted.dropped_contractions, 0u);
  EXPECT_GT(fitted.dropped_expansions, 0u);
  // Nothing may vanish uncounted: what is not kept must appear in one of the two dropped counts,
  // and the contractions' count is zero.
  ASSERT_EQ(fitted.kept.size(), contractions.size() + expansions.size() - fitted.dropped_expansions);
  // A third of the expansions have four weights, a third three: leaving the longer out makes
  // every record narrower and the table hold more characters. Among those short enough the
  // lowest codes are kept; a group tries its longest sequence first.
  std::set<uint16_t> kept;
  for (size_t i = 0; i < fitted.kept.size(); ++i) {
    const writer::ContractionPlan& c = fitted.kept[i];
    if (i > 0) {
      ASSERT_LE(fitted.kept[i - 1].chars[0], c.chars[0]);
      if (fitted.kept[i - 1].chars[0] == c.chars[0]) {
        // For 0x62 the contraction b h has to come before the expansion of b alone. Tried in the
        // other order, the shorter sequence would match first and hide the longer one.
        ASSERT_GE(fitted.kept[i - 1].chars.size(), c.chars.size());
      }
    }
    // A kept sequence of one character is an expansion, since the contractions here all have two.
    if (c.chars.size() == 1) kept.insert(c.chars[0]);
  }
  // Its first character also leads a contraction, so it belongs to a group that the table holds
  // anyway, and it must stay.
  EXPECT_EQ(kept.count(0x62), 1u);
  // The most first-level weights among the kept expansions. It is read from the result, so the
  // test does not fix which limit the fitting picks, only that the expansions of four weights are
  // gone.
  size_t width = 0;
  for (const writer::ContractionPlan& e : expansions) {
    if (kept.count(e.chars[0]) != 0) width = std::max(width, e.weights[0].size());
  }
  EXPECT_LT(width, 4u);
  // Set at the first expansion that is short enough and still left out. From there on no higher
  // code may be kept, which is what keeping the lowest codes means when the list is walked in
  // ascending order.
  bool dropped_one = false;
  for (const writer::ContractionPlan& e : expansions) {
    // Skips 0x62, which was kept for its group and not for its place among the codes.
    if (e.chars[0] < 0x100) continue;
    bool short_enough = e.weights[0].size() <= width;
    bool is_kept = kept.count(e.chars[0]) != 0;
    if (!short_enough || dropped_one) {
      ASSERT_FALSE(is_kept) << e.chars[0];
    }
    if (short_enough && !is_kept) dropped_one = true;
  }
  // Without this the loop would also pass if every short expansion had fitted, and would then say
  // nothing about which ones go first.
  EXPECT_TRUE(dropped_one);
  writer::CollatePlan plan;
  plan.levels.resize(4);
  plan.contractions = fitted.kept;
  // The fitting is only useful if the writer accepts its result, so the kept sequences are laid
  // out for real. The levels carry no single weights, as only the sequences matter here.
  EXPECT_FALSE(writer::BuildCollatePayload(Variant::kWide, plan).empty());
}

TEST(CollateWeightsTest, NarrowLevelsThatCannotShareTheirWeightsSaySo) {
  // 300 characters in pairs that share their first weight: the second level must tell the
  // two of each pair apart, so the two levels need some 300 weights together.
  SyntheticWeights w(
      300, [](size_t i) { return static_cast<uint16_t>(i + 1); },
      [](size_t i) {
        // The pairing of the Wide test, in a byte. The first level needs 150 values. The second
        // may merge the end of one pair with the start of the next but not the two of a pair,
        // which leaves 151. Together that is 301, more than 255.
        return std::vector<std::vector<int32_t>>{{static_cast<int32_t>(i / 2 + 1)}, {static_cast<int32_t>(i + 1)}};
      });
  Diagnostics diagnostics;
  // False tells the caller that the levels could not be given separate ranges. The weights are
  // still written and usable for the compare, as the loop at the end checks.
  EXPECT_FALSE(RenumberWeights(Variant::kNarrow, {0, 0}, 301, w.weighed, LocaleScripts(), diagnostics, {}));
  std::string all = Joined(diagnostics.messages());
  EXPECT_NE(all.find("sort keys, whose levels follow one another, may order strings otherwise than the compare"),
            std::string::npos)
      << all;
  // Each level still orders its own weights, within a byte.
  for (size_t i = 1; i < 300; ++i) {
    ASSERT_LE(w.Value(i - 1, 0), w.Value(i, 0));
    // Each level may use the whole byte for itself once the ranges overlap, so only the limit is
    // checked and not that the second level lies below the first.
    ASSERT_LE(w.Value(i, 1), 0xFF);
    if (i % 2 == 1) ASSERT_LT(w.Value(i - 1, 1), w.Value(i, 1));
  }
}

// ---- The machine's locale sources against the C library's own compile of them ----

struct GlibcCase {
  const char* source;
  const char* charmap;
  const char* letters;  // UTF-8: the language's letters beyond a..z, both cases
};

// UTF-8 to code points; the test's alphabets are valid UTF-8.
std::u32string Decode(const std::string& utf8) {
  std::u32string out;
  for (size_t i = 0; i < utf8.size();) {
    unsigned char b = static_cast<unsigned char>(utf8[i]);
    // The lead byte tells the length: below 0x80 one byte, below 0xE0 two, below 0xF0 three,
    // otherwise four.
    int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    // Cuts the length marker off the lead byte; each following byte adds six bits. For é, the
    // bytes C3 A9, n is 2 and the mask 0x1F: C3 leaves 3, and 3 shifted by six with 0x29 added is
    // 0xE9.
    char32_t c = n == 1 ? b : b & (0x3F >> (n - 1));
    for (int k = 1; k < n && i + k < utf8.size(); ++k) c = c << 6 | (utf8[i + k] & 0x3F);
    out.push_back(c);
    i += n;
  }
  return out;
}

// Words of letters, accented letters, capitals, digits and punctuation; half the pairs are a
// word and a small change of it, where the lower levels decide. Words are kept as characters
// (each its bytes in the charmap) so that a change never splits a multibyte character.
class WordPairs {
 public:
  // Characters the charmap lacks are dropped without notice: œ in the French letters has no byte
  // in ISO-8859-1 and so never turns up in those words. At least one character of each list must
  // remain, because Pick cannot draw from an empty list.
  WordPairs(const Charmap& charmap, const std::string& letters, unsigned seed) : random_(seed) {
    auto add = [&](const std::u32string& from, std::vector<std::string>* to) {
      for (char32_t c : from) {
        if (std::optional<std::string> bytes = charmap.BytesOf(c)) to->push_back(*bytes);
      }
    };
    add(U"abcdefghijklmnopqrstuvwxyz", &lower_);
    add(U"ABCDEFGHIJKLMNOPQRSTUVWXYZ", &upper_);
    add(Decode(letters), &accented_);
    add(U" -'.,/", &punctuation_);
    add(U"0123456789", &digits_);
  }

  // Half the pairs are two unrelated words, which mostly differ on the first level. The others are
  // a word and the same word after one or two changes, returned in either order so that the
  // changed one is not always second.
  std::pair<std::string, std::string> Next() {
    Word a = MakeWord();
    if (Below(2) == 0) return {Joined(a), Joined(MakeWord())};
    Word b = a;
    int changes = 1 + static_cast<int>(Below(2));
    for (int i = 0; i < changes; ++i) Change(&b);
    return Below(2) ? std::make_pair(Joined(a), Joined(b)) : std::make_pair(Joined(b), Joined(a));
  }

 private:
  using Word = std::vector<std::string>;
  // Inside the class this hides the Joined for messages, which would put a newline after each
  // character.
  static std::string Joined(const Word& w) {
    std::string all;
    for (const std::string& c : w) all += c;
    return all;
  }
  // n must be at least 1: for 0 the upper bound n - 1 would wrap round to the largest size_t.
  size_t Below(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random_); }
  const std::string& Pick(const std::vector<std::string>& from) { return from[Below(from.size())]; }
  std::string Character() {
    // Of 100 characters about 55 are small letters, 12 capitals, 18 accented letters, 10
    // punctuation and 5 digits. Accents and punctuation are more frequent than in real text
    // because that is where the lower levels matter.
    size_t r = Below(100);
    if (r < 55) return Pick(lower_);
    if (r < 67) return Pick(upper_);
    if (r < 85) return Pick(accented_);
    if (r < 95) return Pick(punctuation_);
    return Pick(digits_);
  }
  Word MakeWord() {
    Word word;
    size_t n = 1 + Below(8);
    for (size_t i = 0; i < n; ++i) word.push_back(Character());
    return word;
  }
  void Change(Word* w) {
    // A word of one character can be empty by its second change, if the first removed it. Position
    // 0 then avoids a draw from nothing, and only the insertion below still has an effect.
    size_t at = w->empty() ? 0 : Below(w->size());
    switch (Below(5)) {
      case 0:
        if (!w->empty()) (*w)[at] = Character();
        break;
      case 1:
        w->insert(w->begin() + static_cast<ptrdiff_t>(at), Pick(punctuation_));
        break;
      case 2:
        if (!w->empty()) w->erase(w->begin() + static_cast<ptrdiff_t>(at));
        break;
      case 3:
        // Does nothing when the last character was picked, so some changed pairs are equal. That
        // is wanted: equal strings have to compare as 0.
        if (at + 1 < w->size()) std::swap((*w)[at], (*w)[at + 1]);
        break;
      default:  // the other case of a letter, or an accented letter for anything else
        if (!w->empty()) {
          std::string& c = (*w)[at];
          // The size test keeps multibyte characters out, whose bytes must not be changed singly.
          // In ASCII the two cases lie 32 apart: a is 97 and A is 65.
          if (c.size() == 1 && c[0] >= 'a' && c[0] <= 'z')
            c[0] = static_cast<char>(c[0] - 32);
          else if (c.size() == 1 && c[0] >= 'A' && c[0] <= 'Z')
            c[0] = static_cast<char>(c[0] + 32);
          else
            c = Pick(accented_);
        }
        break;
    }
  }

  // All choices draw from this one generator, so an extra draw anywhere changes every word after
  // it. Its raw sequence is fixed by the C++ standard, but how a distribution uses it is not, so
  // another standard library may give other words for the same seed.
  std::mt19937 random_;
  std::vector<std::string> lower_, upper_, accented_, punctuation_, digits_;
};

// Needed before results are compared: ours hold the level in their size, and strcoll_l promises
// only the sign.
int Sign(int v) { return (v > 0) - (v < 0); }

// Turns a string in the charmap's bytes into quoted UTF-8 for the output. It looks up one byte at
// a time, so it suits single-byte charmaps only; a byte without a character shows as a question
// mark.
std::string Printable(const std::string& s, const Charmap& charmap) {
  std::string out;
  for (unsigned char c : s) {
    std::optional<char32_t> u = charmap.CharacterOf(std::string(1, static_cast<char>(c)));
    char32_t v = u.value_or('?');
    if (v < 0x80) {
      out.push_back(static_cast<char>(v));
    } else if (v < 0x800) {
      out.push_back(static_cast<char>(0xC0 | v >> 6));
      out.push_back(static_cast<char>(0x80 | (v & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xE0 | v >> 12));
      out.push_back(static_cast<char>(0x80 | ((v >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (v & 0x3F)));
    }
  }
  return "\"" + out + "\"";
}

using LocaleOwner = std::unique_ptr<std::remove_pointer_t<locale_t>, void (*)(locale_t)>;

// The C library's own compile of source with charmap, opened from dir; null when it fails.
LocaleOwner CompileWithTheCLibrary(const TempDir& dir, const std::string& source, const std::string& charmap,
                                   const std::string& name) {
  // freelocale is the deleter, so the locale goes away with its owner. A unique_ptr does not call
  // its deleter on null, so a failed compile needs no special care.
  return LocaleOwner(test_support::CompileWithGlibc(dir, source, charmap, LC_ALL_MASK, name), freelocale);
}

struct Agreement {
  int pairs = 0;
  int with_strcoll = 0;
  int with_keys = 0;
  int strcoll_against_keys = 0;  // pairs where the C library's strcoll_l and strxfrm_l differ
  std::vector<std::string> shown;

  // A percentage of all pairs, so pairs must not be zero.
  double Share() const { return 100.0 * with_strcoll / pairs; }
  void Print(const std::string& what, double seconds) const {
    std::printf(
        "%s: %.2f%% of %d pairs agree with strcoll_l, %.2f%% with strxfrm_l keys (which differ from "
        "strcoll_l on %d); compiled in %.3f s\n",
        what.c_str(), Share(), pairs, 100.0 * with_keys / pairs, strcoll_against_keys, seconds);
    for (const std::string& line : shown) std::printf("  %s\n", line.c_str());
  }
};

// Compares our order of each pair (ours(a, b), in the C library's bytes) with the C library's.
// The C library's strcoll_l and its own strxfrm_l keys do not always agree (punctuation next
// to characters of several weights); those pairs are counted apart.
template <class Ours, class Shown>
Agreement Agree(WordPairs& pairs, int count, locale_t theirs, Ours ours, Shown show) {
  auto key_order = [theirs](const std::string& a, const std::string& b) {
    // The buffer has to hold the whole key, with weights for several levels, so it grows with the
    // word: 8 bytes of text get 192 bytes of room.
    std::vector<char> ka(16 * a.size() + 64), kb(16 * b.size() + 64);
    strxfrm_l(ka.data(), a.c_str(), ka.size(), theirs);
    strxfrm_l(kb.data(), b.c_str(), kb.size(), theirs);
    // strxfrm_l is defined so that strcmp on two keys gives the order of the strings, so a plain
    // byte compare is right here whatever the charset.
    return Sign(std::strcmp(ka.data(), kb.data()));
  };
  Agreement agreement;
  agreement.pairs = count;
  for (int i = 0; i < count; ++i) {
    auto [a, b] = pairs.Next();
    int mine = Sign(ours(a, b));
    int glibc = Sign(strcoll_l(a.c_str(), b.c_str(), theirs));
    int keys = key_order(a, b);
    // Each comparison adds 1 when true. The three counts are independent of one another: a pair
    // may agree with strcoll_l, with the keys, with both or with neither.
    agreement.with_strcoll += mine == glibc;
    agreement.with_keys += mine == keys;
    agreement.strcoll_against_keys += glibc != keys;
    // Shows only pairs where we stand against both of the C library's answers, and at most 12 of
    // them. Where it contradicts itself, agreeing with one of the two is no sign of an error on
    // our side.
    if (mine != glibc && mine != keys && agreement.shown.size() < 12) {
      agreement.shown.push_back(show(a) + " vs " + show(b) + ": ours " + std::to_string(mine) + ", C library " +
                                std::to_string(glibc));
    }
  }
  return agreement;
}

// With the 99.5% asked for below, up to 100 of these pairs may differ from strcoll_l in a locale.
constexpr int kPairs = 20000;
constexpr unsigned kSeed = 20260101;

TEST_F(CollateCompilerTest, AgreesWithTheCLibraryOnWordPairs) {
  // The shell's exit status is zero only when the command is found. Without the C library's
  // compiler there is nothing to compare with, so the test is skipped and not failed.
  if (std::system("command -v localedef >/dev/null 2>&1") != 0) GTEST_SKIP() << "no localedef";
  const std::vector<GlibcCase> cases = {
      {"de_DE", "ISO-8859-1", "äöüÄÖÜßéèêÉ"},
      {"fr_FR", "ISO-8859-1", "éèêëàâçîïôùûüÿœÉÈÊËÀÂÇÎÏÔÙÛÜæÆ"},
      {"fr_CA", "ISO-8859-1", "éèêëàâçîïôùûüÿœÉÈÊËÀÂÇÎÏÔÙÛÜæÆ"},
      {"es_ES", "ISO-8859-1", "ñÑáéíóúüÁÉÍÓÚÜ"},
      {"sv_SE", "ISO-8859-1", "åäöÅÄÖéüÉÜ"},
      {"cs_CZ", "ISO-8859-2", "áčďéěíňóřšťúůýžÁČĎÉĚÍŇÓŘŠŤÚŮÝŽ"},
  };
  TempDir glibc_dir;
  SourceReader reader(SourceReader::DefaultSearchPath());
  for (const GlibcCase& c : cases) {
    SCOPED_TRACE(c.source);
    LocaleOwner theirs = CompileWithTheCLibrary(glibc_dir, c.source, c.charmap, c.source);
    ASSERT_NE(theirs, nullptr) << "the C library's localedef failed";
    Charmap charmap;
    Diagnostics charmap_diagnostics;
    ASSERT_TRUE(charmap.Load(c.charmap, charmap_diagnostics));
    // Only our own compile is timed, with the reading of the source. The C library's ran before
    // this point.
    auto started = std::chrono::steady_clock::now();
    Compiled compiled = Compile(reader, c.source, charmap);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    ASSERT_TRUE(compiled.ok) << Joined(compiled.messages);
    TargetCharset target(charmap, Variant::kNarrow);
    HLOCALE ours = Open(compiled.plan, target);
    ASSERT_NE(ours, nullptr);

    // Each locale starts again from the same seed, so adding or removing a case leaves the words
    // of the others unchanged.
    WordPairs pairs(charmap, c.letters, kSeed);
    Agreement agreement = Agree(
        pairs, kPairs, theirs.get(),
        [ours](const std::string& a, const std::string& b) { return QXN_StrCollate(ours, a.c_str(), b.c_str()); },
        [&charmap](const std::string& s) { return Printable(s, charmap); });
    agreement.Print(std::string(c.source) + "." + c.charmap, seconds);
    // Measured against strcoll_l alone, so pairs on which the C library's two answers differ can
    // count against us here.
    EXPECT_GE(agreement.Share(), 99.5);
    QX_CloseLocale(&ours);
  }
}

// Makes one code unit of each character and no surrogate pairs, so the text must stay below
// U+10000, as the letters in these tests do.
std::u16string Utf16(const std::string& utf8) {
  std::u16string out;
  for (char32_t c : Decode(utf8)) out.push_back(static_cast<char16_t>(c));
  return out;
}

// The Unicode template does not fit the 15-bit weights of a Wide table whole; what is merged
// to make it fit must not cost a European locale its order.
TEST_F(CollateCompilerTest, WideUnicodeCompileAgreesWithTheCLibrary) {
  if (std::system("command -v localedef >/dev/null 2>&1") != 0) GTEST_SKIP() << "no localedef";
  // Latin letters with Greek and Cyrillic; Vietnamese, whose letters carry two accents.
  const std::vector<GlibcCase> cases = {
      {"de_DE", "UTF-8", "äöüÄÖÜßéèêÉαβγδΑΒΓжзиЖЗИ"},
      {"vi_VN", "UTF-8",
       "ăâđêôơưàảãáạằẳẵắặầẩẫấậèẻẽéẹềểễếệ"
       "ìỉĩíịòỏõóọồổỗốộờởỡớợùủũúụừửữứựỳỷỹýỵĂÂĐÊÔƠƯÀÁẠẶẾỆỒỘỜỢỪỰ"},
  };
  TempDir glibc_dir;
  Charmap utf8;
  Diagnostics charmap_diagnostics;
  ASSERT_TRUE(utf8.Load("UTF-8", charmap_diagnostics));
  // One target serves both locales, since it depends on the charmap and the variant and not on the
  // language.
  TargetCharset target(utf8, Variant::kWide);
  SourceReader reader(SourceReader::DefaultSearchPath());
  for (const GlibcCase& c : cases) {
    SCOPED_TRACE(c.source);
    LocaleOwner theirs = CompileWithTheCLibrary(glibc_dir, c.source, c.charmap, std::string(c.source) + ".utf8");
    ASSERT_NE(theirs, nullptr) << "the C library's localedef failed";
    auto started = std::chrono::steady_clock::now();
    Compiled compiled = Compile(reader, c.source, utf8, Variant::kWide);
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    ASSERT_TRUE(compiled.ok) << Joined(compiled.messages);
    HLOCALE ours = Open(compiled.plan, target);
    ASSERT_NE(ours, nullptr);

    WordPairs pairs(utf8, c.letters, kSeed);
    Agreement agreement = Agree(
        pairs, kPairs, theirs.get(),
        [ours](const std::string& a, const std::string& b) {
          // The words are UTF-8, the form strcoll_l reads in this locale. Ours takes UTF-16, so
          // each word is converted just before the compare and both sides judge the same text.
          std::u16string wa = Utf16(a), wb = Utf16(b);
          return QXW_StrCollate(ours, wa.c_str(), wb.c_str());
        },
        [](const std::string& s) { return "\"" + s + "\""; });
    agreement.Print(std::string(c.source) + ".UTF-8 (Wide)", seconds);
    EXPECT_GE(agreement.Share(), 99.5);
    QX_CloseLocale(&ours);
  }
}

// A double-byte target: the codes are lead × 256 + trail, read through the lead-byte map.
TEST_F(CollateCompilerTest, MultibyteCompileAgreesWithTheCLibrary) {
  if (std::system("command -v localedef >/dev/null 2>&1") != 0) GTEST_SKIP() << "no localedef";
  TempDir glibc_dir;
  LocaleOwner theirs = CompileWithTheCLibrary(glibc_dir, "ja_JP", "EUC-JP", "ja_JP.eucjp");
  ASSERT_NE(theirs, nullptr) << "the C library's localedef failed";
  Charmap euc;
  Diagnostics charmap_diagnostics;
  ASSERT_TRUE(euc.Load("EUC-JP", charmap_diagnostics));
  SourceReader reader(SourceReader::DefaultSearchPath());
  auto started = std::chrono::steady_clock::now();
  Compiled compiled = Compile(reader, "ja_JP", euc, Variant::kMulti);
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  ASSERT_TRUE(compiled.ok) << Joined(compiled.messages);
  TargetCharset target(euc, Variant::kMulti);
  HLOCALE ours = Open(compiled.plan, target);
  ASSERT_NE(ours, nullptr);

  // The letters are kept whole, each with all its bytes, so a swap or a removal cannot leave half
  // of a double-byte character behind.
  WordPairs pairs(euc, "あいうえおかがきぎアイウエオカガキギ日本語漢字東京", kSeed);
  // Pairs that disagree are shown by their length only, because Printable looks up single bytes
  // and could not show double-byte characters.
  Agreement agreement = Agree(
      pairs, kPairs, theirs.get(),
      [ours](const std::string& a, const std::string& b) { return QXM_StrCollate(ours, a.c_str(), b.c_str()); },
      [](const std::string& s) { return "(" + std::to_string(s.size()) + " bytes)"; });
  agreement.Print("ja_JP.EUC-JP (Multibyte)", seconds);
  EXPECT_GE(agreement.Share(), 99.5);
  QX_CloseLocale(&ours);
}

// Orders of the machine's sources that the C library gives and an earlier compile did not:
// words of one script merged with their neighbours, keys that ordered otherwise than the
// compare, expansions against folded accents, hu_HU's accents before its digraphs, fr_CA's
// backward accents, hr_HR's digraphs after punctuation. The expected orders are the C
// library's.
struct SourceOrderCase {
  const char* source;
  const char* charmap;
  Variant variant;
  const char* a;  // UTF-8
  const char* b;
  int sign;
};

TEST_F(CollateCompilerTest, MachineSourcesOrderTheirOwnTextAsTheCLibrary) {
  const std::vector<SourceOrderCase> cases = {
      {"ko_KR", "UTF-8", Variant::kWide, "가", "각", -1},
      {"ko_KR", "UTF-8", Variant::kWide, "한국어", "한국인", -1},
      {"zh_TW", "UTF-8", Variant::kWide, "設", "輸", -1},
      {"zh_TW", "UTF-8", Variant::kWide, "不兼容的选项", "不兼容的選項", -1},
      {"hu_HU", "CP1250", Variant::kNarrow, "csa", "cs", 1},
      {"hu_HU", "CP1250", Variant::kNarrow, "ity", "íty", 1},
      {"de_DE", "CP1252", Variant::kNarrow, "ä", "a0", -1},
      {"de_DE", "CP1252", Variant::kNarrow, "äe", "æ", -1},
      {"de_DE", "CP1252", Variant::kNarrow, "ässe", "aße", 1},
      {"en_US", "CP1252", Variant::kNarrow, "äe", "æ", -1},
      {"es_ES", "CP1252", Variant::kNarrow, "Äe", "Æ", -1},
      {"de_DE", "UTF-8", Variant::kWide, "äe", "æ", -1},
      // fr_CA sorts its accents backward, in Unicode too, where most scripts sort them forward.
      {"fr_CA", "UTF-8", Variant::kWide, "complètes,", "complétés", -1},
      {"fr_CA", "CP1252", Variant::kNarrow, "complètes,", "complétés", -1},
      {"hr_HR", "CP1250", Variant::kNarrow, "nj", ",nj", -1},
      {"hr_HR", "CP1250", Variant::kNarrow, "nja", "n,ja", 1},
  };
  SourceReader reader(SourceReader::DefaultSearchPath());
  std::map<std::string, std::unique_ptr<Charmap>> charmaps;
  // Handles are kept per source and charmap, so each locale is compiled once for all its cases.
  // The key leaves the variant out, so a source and charmap must keep to one variant in the table:
  // UTF-8 is Wide here and the code pages are Narrow.
  std::map<std::string, HLOCALE> opened;
  for (const SourceOrderCase& c : cases) {
    SCOPED_TRACE(std::string(c.source) + "." + c.charmap + ": " + c.a + " : " + c.b);
    std::string key = std::string(c.source) + "." + c.charmap;
    // A reference to the slot in the map, which is null on first use and filled in place below, so
    // later cases with that charmap find it loaded.
    std::unique_ptr<Charmap>& charmap = charmaps[c.charmap];
    if (charmap == nullptr) {
      charmap = std::make_unique<Charmap>();
      Diagnostics diagnostics;
      ASSERT_TRUE(charmap->Load(c.charmap, diagnostics));
    }
    TargetCharset target(*charmap, c.variant);
    if (opened.count(key) == 0) {
      Compiled compiled = Compile(reader, c.source, *charmap, c.variant);
      ASSERT_TRUE(compiled.ok) << Joined(compiled.messages);
      opened[key] = Open(compiled.plan, target);
    }
    HLOCALE h = opened[key];
    ASSERT_NE(h, nullptr);
    int order = 0;
    int keys = 0;
    if (c.variant == Variant::kWide) {
      std::u16string a = Utf16(c.a), b = Utf16(c.b);
      order = Sign(QXW_StrCollate(h, a.c_str(), b.c_str()));
      char16_t ka[256], kb[256];
      QXW_StrTransform(h, ka, a.c_str(), 255);
      QXW_StrTransform(h, kb, b.c_str(), 255);
      // Keys are compared unit by unit, as a user of sort keys would do. The same sign is expected
      // as from the direct compare, so a fault in how the levels follow one another shows up even
      // when the compare is right.
      keys = Sign(std::u16string(ka).compare(kb));
    } else {
      std::string a, b;
      // A character the charmap lacks becomes a question mark, so a new case should use only
      // letters its code page has.
      for (char32_t ch : Decode(c.a)) a += charmap->BytesOf(ch).value_or("?");
      for (char32_t ch : Decode(c.b)) b += charmap->BytesOf(ch).value_or("?");
      order = Sign(QXN_StrCollate(h, a.c_str(), b.c_str()));
      char ka[256], kb[256];
      QXN_StrTransform(h, ka, a.c_str(), 255);
      QXN_StrTransform(h, kb, b.c_str(), 255);
      keys = Sign(std::strcmp(ka, kb));
    }
    EXPECT_EQ(order, c.sign);
    EXPECT_EQ(keys, c.sign) << "the sort keys order otherwise than the compare";
  }
  for (auto& [key, h] : opened) QX_CloseLocale(&h);
}

// The locale's own script keeps a weight per character the C library tells apart: every
// Hangul syllable in ko_KR, every ideograph of the template's Han section in zh_TW.
TEST_F(CollateCompilerTest, WideLocalesKeepTheirOwnScriptWhole) {
  Charmap utf8;
  Diagnostics charmap_diagnostics;
  ASSERT_TRUE(utf8.Load("UTF-8", charmap_diagnostics));
  SourceReader reader(SourceReader::DefaultSearchPath());
  const struct {
    const char* source;
    uint16_t first;
    uint16_t last;
  } kCases[] = {{"ko_KR", 0xAC00, 0xD7A3}, {"zh_TW", 0x4E00, 0x9FA5}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.source);
    // Both ranges are large against the 32 767 weights of a Wide table: 11 172 Hangul syllables
    // and 20 902 ideographs. The ideographs leave fewer than 12 000 for everything else, so other
    // scripts have to give way.
    Compiled compiled = Compile(reader, c.source, utf8, Variant::kWide);
    ASSERT_TRUE(compiled.ok) << Joined(compiled.messages);
    const std::map<uint16_t, uint16_t>& weights = compiled.plan.levels[0].weights;
    // Stops one short of the last code because each step looks at the next one too. Strictly
    // rising weights rule out any merge in the range, and at() throws for a code without a weight,
    // so a gap fails the test as well.
    for (uint32_t code = c.first; code < c.last; ++code) {
      ASSERT_LT(weights.at(static_cast<uint16_t>(code)), weights.at(static_cast<uint16_t>(code + 1))) << code;
    }
    // What gave way is named with its count.
    std::string all = Joined(compiled.messages);
    EXPECT_NE(all.find("neighbouring weights are merged: "), std::string::npos) << all;
    // This wording would mean that the locale's own script was merged too, which must not happen
    // for either of the two.
    EXPECT_EQ(all.find("of its own scripts"), std::string::npos) << all;
  }
}

// Real text: the C library's own messages in the locale's language (libc.mo, which the C
// library's locales package brings), their lines and words and one-character edits of them.
// bench/glibc_agreement measures every shipped locale on all the text the machine has.
TEST_F(CollateCompilerTest, AgreesWithTheCLibraryOnRealText) {
  if (std::system("command -v localedef >/dev/null 2>&1") != 0) GTEST_SKIP() << "no localedef";
  struct Row {
    const char* source;
    const char* charmap;
    Variant variant;
    const char* language;  // of the message catalogs
    bool classes;          // false: the locale's script needs more class pages than a table holds
  };
  const Row rows[] = {
      {"de_DE", "CP1252", Variant::kNarrow, "de", true},
      {"hu_HU", "CP1250", Variant::kNarrow, "hu", true},
      {"ko_KR", "UTF-8", Variant::kWide, "ko", true},
      // Han takes 82 pages of the 62 a class table holds.
      {"zh_TW", "UTF-8", Variant::kWide, "zh_TW", false},
  };
  constexpr size_t kRealPairs = 3000;
  TempDir glibc_dir;
  SourceReader reader(SourceReader::DefaultSearchPath());
  size_t measured = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(row.source) + "." + row.charmap);
    std::vector<std::u32string> items = agreement::LinesAndWords(agreement::LanguageTexts(row.language, {"libc"}), 7);
    // A language without an installed catalog is passed over. The test counts as skipped only when
    // no row at all could be measured.
    if (items.empty()) continue;
    ++measured;
    std::string name = std::string(row.source) + "." + (row.variant == Variant::kWide ? "utf8" : row.charmap);
    LocaleOwner theirs = CompileWithTheCLibrary(glibc_dir, row.source, row.charmap, name);
    ASSERT_NE(theirs, nullptr) << "the C library's localedef failed";
    Charmap charmap;
    Diagnostics diagnostics;
    ASSERT_TRUE(charmap.Load(row.charmap, diagnostics));
    // Read here only for the scripts and the undefined characters the comparison needs. The
    // compiler below works from the names in build and not from this object.
    LocaleSource source;
    ASSERT_TRUE(reader.Read(row.source, diagnostics, &source));
    // The whole locale, as the shipped library holds it: its classes are compared too.
    LocaleBuild build{row.source, row.charmap, "rt_T" + std::to_string(serial_++) + ".TEST", {}, row.variant};
    LocaleCompiler compiler;
    writer::LocalePlan plan;
    ASSERT_TRUE(compiler.Compile(build, diagnostics, &plan)) << Joined(diagnostics.messages());
    writer::LibraryPlan library;
    library.locales.push_back(plan);
    std::string path = dir_.Write(build.base_name + ".qxl", writer::BuildLibrary(library));
    ASSERT_EQ(QX_SetLocaleLibrary(path.c_str(), 1), QXERR_OK);
    HLOCALE ours = nullptr;
    // Opens all categories, unlike Open, whose library holds a collation only: the comparison also
    // looks at the character classes.
    ASSERT_EQ(QX_OpenLocale(&ours, QXC_ALL, build.base_name.c_str()), QXERR_OK);
    TargetCharset target(charmap, row.variant);
    LocaleScripts scripts = LocaleScripts::Of(source);
    agreement::LocaleComparison comparison(row.variant, charmap, ours, theirs.get(), scripts,
                                           agreement::UndefinedCharacters(*source.Find("LC_COLLATE"), target));
    agreement::Tally tally = comparison.Run(items, kRealPairs);
    std::printf("%s: %zu pairs of real text, %.3f%% agree with strcoll_l (%zu where it contradicts strxfrm_l and %zu "
                "with undefined characters aside), %.3f%% keys as compare, %.3f%% of %zu characters classed alike\n",
                name.c_str(), tally.pairs, tally.CompareShare(), tally.self_contradicted, tally.undefined,
                tally.KeyShare(), tally.ClassShare(), tally.characters);
    for (const std::string& line : tally.shown) std::printf("  %s\n", line.c_str());
    // Guards against a share that looks good because hardly any pairs were left to measure: at
    // least 1500 must remain.
    EXPECT_GE(tally.pairs, kRealPairs / 2);
    EXPECT_GE(tally.CompareShare(), 99.9);
    // No tolerance here, unlike for the C library's order: our keys and our compare come from the
    // same tables and have to agree on every pair.
    EXPECT_EQ(tally.keys_as_compare, tally.pairs) << "the sort keys order otherwise than the compare";
    if (row.classes) EXPECT_GE(tally.ClassShare(), 99.9);
    QX_CloseLocale(&ours);
  }
  if (measured == 0) GTEST_SKIP() << "the machine has none of the C library's message catalogs";
}

}  // namespace
}  // namespace qxw32::localedef
