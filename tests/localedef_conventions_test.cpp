// The LC_NUMERIC and LC_MONETARY compilers: groupings, byte fields, stand-ins for what the
// target lacks, errors at their lines, and glibc's own compilation of the same sources read
// back through the library.
#include <gtest/gtest.h>
#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "library/writer/conventions_payload.h"
#include "library/writer/library_writer.h"
#include "glibc_locale.h"
#include "library_fixture.h"
#include "locale/locale.h"
#include "numeric/monetary_data.h"
#include "numeric/numeric_data.h"
#include "payload_load_support.h"
#include "qxw32.h"
#include "test_support.h"
#include "tools/localedef/category_compilers.h"
#include "tools/localedef/charmap.h"
#include "tools/localedef/source_reader.h"
#include "tools/localedef/target_charset.h"

namespace qxw32::localedef {
namespace {

using test_support::TempDir;

constexpr int kBodyLine = 4;  // after comment_char, escape_char and the category line

// What one compile leaves behind. ok starts false, so a CompileSource that returns early at a
// failed ASSERT still reads as a failure to the caller.
struct Result {
  bool ok = false;
  writer::NumericPlan numeric;
  writer::MonetaryPlan monetary;
  Diagnostics diagnostics;
  std::string path;

  // Counts messages, not occurrences: a message holding the part twice adds one. An empty part is
  // found in every message, so callers must not pass one to ask for "no message".
  size_t Count(const std::string& part) const {
    size_t n = 0;
    for (const std::string& m : diagnostics.messages()) n += m.find(part) != std::string::npos ? 1 : 0;
    return n;
  }
  // Joins the messages one per line, for the text shown when an expectation fails.
  std::string All() const {
    std::string all;
    for (const std::string& m : diagnostics.messages()) all += m + "\n";
    return all;
  }
};

// Built on the first call and then shared by every later one in the process. The inline tests
// don't use it; they make a reader of their own that searches only their directory.
SourceReader& MachineSources() {
  static SourceReader reader(SourceReader::DefaultSearchPath());
  return reader;
}

// Compiles both categories of the source; ok when both compile.
void CompileSource(SourceReader& reader, const std::string& source, const std::string& charmap_name,
                   Variant variant, Result* result) {
  // The result is an out parameter because gtest's ASSERT macros need a function returning void.
  // They leave only this function, so callers must check ok themselves.
  Charmap charmap;
  ASSERT_TRUE(charmap.Load(charmap_name, result->diagnostics));
  LocaleSource locale;
  ASSERT_TRUE(reader.Read(source, result->diagnostics, &locale)) << result->All();
  TargetCharset target(charmap, variant);
  // Stands in for a category the source doesn't have. An inline source holds just one of the two,
  // so the other is compiled from this, and ok then also requires that an empty category compiles.
  CategorySource empty;
  const CategorySource* numeric = locale.Find("LC_NUMERIC");
  const CategorySource* monetary = locale.Find("LC_MONETARY");
  // Both results are taken before they are combined. Written as one && expression, a failing
  // LC_NUMERIC would skip LC_MONETARY, along with its messages and its plan.
  bool numeric_ok = CompileNumeric(numeric != nullptr ? *numeric : empty, target, result->diagnostics, &result->numeric);
  bool monetary_ok =
      CompileMonetary(monetary != nullptr ? *monetary : empty, target, result->diagnostics, &result->monetary);
  result->ok = numeric_ok && monetary_ok;
}

// Wraps the body in a minimal source file and compiles it. The body must end with a newline, since
// END is appended straight after it. A second call with the same directory overwrites xx_XX, which
// is fine because each call reads it with a new SourceReader.
Result CompileInline(const TempDir& dir, const std::string& category, const std::string& body,
                     const std::string& charmap = "ISO-8859-1", Variant variant = Variant::kNarrow) {
  Result result;
  result.path = dir.File("xx_XX");
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the reader opens it.
  std::ofstream(result.path) << "comment_char %\nescape_char /\n" << category << "\n" << body << "END " << category << "\n";
  SourceReader reader({dir.File("")});
  CompileSource(reader, result.path, charmap, variant, &result);
  return result;
}

// The source never names a list separator or an exponent character. The list separator depends on
// the decimal point: with "," as decimal point it is ";", otherwise numbers in a list would run
// together, and with "." it is ",".
TEST(NumericCompiler, SeparatorsAndTheDefaultsPosixLacks) {
  TempDir dir;
  Result comma = CompileInline(dir, "LC_NUMERIC", "decimal_point \",\"\nthousands_sep \".\"\ngrouping 3;3\n");
  ASSERT_TRUE(comma.ok) << comma.All();
  EXPECT_EQ(comma.numeric.decimal_point.Bytes(), ",");
  EXPECT_EQ(comma.numeric.thousands_separator.Bytes(), ".");
  EXPECT_EQ(comma.numeric.grouping, "\x03\x03");
  EXPECT_EQ(comma.numeric.exponent_character.Bytes(), "E");
  EXPECT_EQ(comma.numeric.list_separator.Bytes(), ";");
  Result point = CompileInline(dir, "LC_NUMERIC", "decimal_point \".\"\nthousands_sep \"\"\ngrouping -1\n");
  ASSERT_TRUE(point.ok) << point.All();
  EXPECT_EQ(point.numeric.list_separator.Bytes(), ",");
  EXPECT_EQ(point.numeric.thousands_separator.Bytes(), "");
  // Each group size becomes one byte, and -1, which ends the grouping, becomes 0xFF.
  EXPECT_EQ(point.numeric.grouping, "\xFF");
  // Covers the monetary category as well: compiled from nothing, it must not add a message either.
  EXPECT_EQ(point.diagnostics.messages().size(), 0u) << point.All();
}

TEST(NumericCompiler, GroupingsReadAsPosixReadsThem) {
  struct Row {
    const char* source;
    std::string bytes;
    const char* warning;
  };
  // A 0 ends the list and is not stored, so "4;0;5" gives the single byte 4 and "0;0" gives none.
  // Filling repeats the last size up to nine bytes: "3;2" becomes one 3 and eight 2s, "2;2;2;3"
  // three 2s and six 3s. A list ending in -1 is not filled. Of ten sizes the tenth is dropped with
  // a warning, and the compile still succeeds.
  const Row rows[] = {
      {"3;3", "\x03\x03", ""},
      {"3", "\x03", ""},
      {"-1", "\xFF", ""},
      {"3;-1", "\x03\xFF", ""},
      {"0;0", "", ""},
      {"4;0;5", "\x04", ""},
      // POSIX repeats the last size, the library cycles through all: unequal sizes are filled up.
      {"3;2", "\x03\x02\x02\x02\x02\x02\x02\x02\x02", ""},
      {"2;2;2;3", "\x02\x02\x02\x03\x03\x03\x03\x03\x03", ""},
      {"3;2;", "\x03\x02\x02\x02\x02\x02\x02\x02\x02", ""},  // dz_BT's trailing ';'
      {"1;2;3;4;5;6;7;8;9;10", "\x01\x02\x03\x04\x05\x06\x07\x08\x09", "has more than 9 group sizes"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.source);
    TempDir dir;
    Result r = CompileInline(dir, "LC_NUMERIC", std::string("grouping ") + row.source + "\n");
    ASSERT_TRUE(r.ok) << r.All();
    EXPECT_EQ(r.numeric.grouping, row.bytes);
    if (row.warning[0] != '\0') {
      EXPECT_EQ(r.Count(row.warning), 1u) << r.All();
    }
  }
}

// The euro sign, U+202F and U+2212 are all missing from Latin-1, so each needs a replacement
// there. The positive and negative operands differ in symbol placement and sign position, so
// fields swapped between the two would show.
constexpr const char kMonetarySource[] =
    "int_curr_symbol \"EUR \"\n"
    "currency_symbol \"<U20AC>\"\n"
    "mon_decimal_point \",\"\n"
    "mon_thousands_sep \"<U202F>\"\n"
    "mon_grouping 3;3\n"
    "positive_sign \"\"\n"
    "negative_sign \"<U2212>\"\n"
    "int_frac_digits 2\n"
    "frac_digits -1\n"
    "p_cs_precedes 0\n"
    "p_sep_by_space 1\n"
    "n_cs_precedes 1\n"
    "n_sep_by_space 2\n"
    "p_sign_posn 1\n"
    "n_sign_posn 4\n"
    "int_p_sep_by_space 2\n";

// One source goes through four target character sets, so the differences in the results come from
// what each target can hold. Replacements and the keyword without a place are reported, yet the
// compile stays ok.
TEST(MonetaryCompiler, FieldsAndWhatTheTargetLacks) {
  TempDir dir;
  Result latin1 = CompileInline(dir, "LC_MONETARY", kMonetarySource, "ISO-8859-1");
  ASSERT_TRUE(latin1.ok) << latin1.All();
  const writer::MonetaryPlan& m = latin1.monetary;
  EXPECT_EQ(m.international_currency_symbol.Bytes(), "EUR ");
  // No euro sign in Latin-1: the international symbol stands in, without its space.
  EXPECT_EQ(m.currency_symbol.Bytes(), "EUR");
  EXPECT_EQ(latin1.Count("the currency symbol \"\xE2\x82\xAC\" cannot be held whole in ISO-8859-1 and its slot, \"EUR\" is used instead"), 1u)
      << latin1.All();
  EXPECT_EQ(m.monetary_decimal_point.Bytes(), ",");
  EXPECT_EQ(m.monetary_thousands_separator.Bytes(), "\xA0");
  EXPECT_EQ(latin1.Count("<U202F> in 'mon_thousands_sep' is written as <U00A0>"), 1u) << latin1.All();
  EXPECT_EQ(m.monetary_grouping, "\x03\x03");
  EXPECT_EQ(m.positive_sign.Bytes(), "");
  EXPECT_EQ(m.negative_sign.Bytes(), "-");
  EXPECT_EQ(m.international_fraction_digits, 2);
  // The source's -1 is not stored as a digit count but as the marker for a value that is not
  // available.
  EXPECT_EQ(m.fraction_digits, writer::kNotAvailable);
  EXPECT_EQ(m.positive_symbol_precedes, 0);
  EXPECT_EQ(m.positive_separated_by_space, 1);
  EXPECT_EQ(m.negative_symbol_precedes, 1);
  // Sign after a leading symbol: the library's "$ -v" is POSIX's space between sign and symbol.
  EXPECT_EQ(m.negative_separated_by_space, 1);
  // Storing 2 as 1 loses nothing for this combination of leading symbol and sign position 4, so no
  // message is expected.
  EXPECT_EQ(latin1.Count("'n_sep_by_space' 2"), 0u) << latin1.All();
  EXPECT_EQ(m.positive_sign_position, 1);
  EXPECT_EQ(m.negative_sign_position, 4);
  EXPECT_EQ(latin1.Count("'int_p_sep_by_space' has no place in the library's monetary data"), 1u);

  Result latin9 = CompileInline(dir, "LC_MONETARY", kMonetarySource, "ISO-8859-15");
  ASSERT_TRUE(latin9.ok) << latin9.All();
  // ISO-8859-15 has the euro sign at 0xA4, so the international symbol is not needed here.
  EXPECT_EQ(latin9.monetary.currency_symbol.Bytes(), "\xA4");
  Result ascii = CompileInline(dir, "LC_MONETARY", kMonetarySource, "ANSI_X3.4-1968");
  ASSERT_TRUE(ascii.ok) << ascii.All();
  // ASCII lacks the no-break space too, so the replacement goes one step further than in Latin-1,
  // to a plain space.
  EXPECT_EQ(ascii.monetary.monetary_thousands_separator.Bytes(), " ");
  Result wide = CompileInline(dir, "LC_MONETARY", kMonetarySource, "UTF-8", Variant::kWide);
  ASSERT_TRUE(wide.ok) << wide.All();
  // UTF-16 units can hold all three characters, so they arrive unchanged.
  EXPECT_EQ(wide.monetary.currency_symbol.Units(), u"\u20AC");
  EXPECT_EQ(wide.monetary.monetary_thousands_separator.Units(), u"\u202F");
  EXPECT_EQ(wide.monetary.negative_sign.Units(), u"\u2212");
}

// The value 2 is stored as 1 in every row; what varies is whether that is reported. The warning
// comes where sign and symbol stand side by side, as in position 1 with a leading symbol: "- $1"
// would turn into "-$ 1". Position 4 with a leading symbol is the exception, as its layout is
// kept. No warning comes when the value stands between sign and symbol (1/0, 2/1) or for
// parentheses (position 0).
TEST(MonetaryCompiler, SpaceBetweenSignAndSymbol) {
  struct Row {
    int sign_position;
    int precedes;
    bool warned;
  };
  const Row rows[] = {{0, 1, false}, {1, 0, false}, {1, 1, true}, {2, 1, false},
                      {2, 0, true},  {3, 1, true},  {4, 1, false}, {4, 0, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.sign_position) + "/" + std::to_string(row.precedes));
    TempDir dir;
    Result r = CompileInline(dir, "LC_MONETARY",
                             "p_sep_by_space 2\np_sign_posn " + std::to_string(row.sign_position) +
                                 "\np_cs_precedes " + std::to_string(row.precedes) + "\n");
    ASSERT_TRUE(r.ok) << r.All();
    EXPECT_EQ(r.monetary.positive_separated_by_space, 1);
    EXPECT_EQ(r.Count("'p_sep_by_space' 2 (a space between sign and symbol) is written as 1"), row.warned ? 1u : 0u)
        << r.All();
  }
}

TEST(ConventionsCompiler, ErrorsNameTheirLine) {
  struct Row {
    const char* category;
    const char* body;
    // Offset from the first line of the body, not a line of the file. The row starting with an
    // empty line has 1, which checks that blank lines are counted.
    int line;
    const char* message;
  };
  const Row rows[] = {
      {"LC_MONETARY", "frac_digits x\n", 0, "expected an integer as operand of 'frac_digits'"},
      {"LC_MONETARY", "\np_sign_posn 7\n", 1, "expected 'p_sign_posn' from 0 to 4, or -1, found 7"},
      {"LC_MONETARY", "p_cs_precedes 2\n", 0, "expected 'p_cs_precedes' from 0 to 1, or -1, found 2"},
      {"LC_MONETARY", "int_frac_digits 1;2\n", 0, "expected one integer after 'int_frac_digits', found 2"},
      {"LC_MONETARY", "currency_symbol \"a\";\"b\"\n", 0, "expected one string after 'currency_symbol', found 2"},
      {"LC_MONETARY", "mon_grouping 3;-2\n", 0, "expected a group size from 1 to 254, 0 or -1 in 'mon_grouping'"},
      {"LC_NUMERIC", "grouping 3;x\n", 0, "expected an integer as operand of 'grouping'"},
      {"LC_NUMERIC", "grouping 300\n", 0, "expected a group size from 1 to 254, 0 or -1 in 'grouping', found 300"},
      {"LC_NUMERIC", "decimal_point 1\n", 0, "expected a string as operand of 'decimal_point'"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.body);
    TempDir dir;
    Result r = CompileInline(dir, row.category, row.body);
    EXPECT_FALSE(r.ok);
    std::string at = r.path + ":" + std::to_string(kBodyLine + row.line) + ": error: ";
    EXPECT_EQ(r.Count(at + row.message), 1u) << r.All();
  }
}

// --- glibc's compilation of the same sources ---

class ConventionsAgainstGlibc : public test_support::ClientTest {
 protected:
  // The caller owns the returned locale and releases it with freelocale.
  locale_t OpenGlibc(const std::string& source, const std::string& charmap) {
    return test_support::CompileWithGlibc(dir_, source, charmap, LC_NUMERIC_MASK | LC_MONETARY_MASK);
  }

  // Takes a source the whole way: compiled to plans, built into payloads, written as a library
  // file, and opened by name. The checks are EXPECTs because ASSERT can't be used in a function
  // that returns a value, so the caller has to test the handle for null.
  HLOCALE OpenOurs(const std::string& source, const std::string& charmap, Variant variant, const std::string& name) {
    Result r;
    CompileSource(MachineSources(), source, charmap, variant, &r);
    EXPECT_TRUE(r.ok) << r.All();
    writer::LocalePlan locale = test_support::Locale(name, variant);
    locale.categories[kNumeric] = {{name, "numeric of " + source, 1, 0, writer::BuildNumericPayload(variant, r.numeric)}};
    locale.categories[kMonetary] = {
        {name, "monetary of " + source, 1, 0, writer::BuildMonetaryPayload(variant, r.monetary)}};
    writer::LibraryPlan library;
    library.locales.push_back(locale);
    std::string path = dir_.Write(name + ".qxl", writer::BuildLibrary(library));
    // Must come before the open, which looks the name up in the library set here.
    EXPECT_EQ(QX_SetLocaleLibrary(path.c_str(), 1), QXERR_OK);
    HLOCALE h = nullptr;
    EXPECT_EQ(QX_OpenLocale(&h, QXC_NUMERIC | QXC_MONETARY, name.c_str()), QXERR_OK);
    if (h != nullptr) opened_.push_back(h);
    return h;
  }

  // V must be the variant the payloads were built with. The category data is reached through a
  // cast that nothing checks, and another V would read it with the wrong layout.
  template <Variant V>
  void ExpectSameConventions(HLOCALE h, locale_t glibc) {
    using test_support::SlotString;
    const auto& n = *static_cast<const NumericData<V>*>(ToLocale(h)->category_data[kNumeric]);
    const auto& m = *static_cast<const MonetaryData<V>*>(ToLocale(h)->category_data[kMonetary]);
    // Brings glibc's string into the form SlotString gives for this variant, so that both sides
    // compare as the same type.
    auto text = [](const char* glibc_text) {
      return test_support::Expected<V>(writer::SlotText(std::string(glibc_text)));
    };
    EXPECT_EQ(SlotString(n.decimal_point), text(nl_langinfo_l(RADIXCHAR, glibc)));
    EXPECT_EQ(SlotString(n.thousands_separator), text(nl_langinfo_l(THOUSEP, glibc)));
    // localeconv reads the calling thread's current locale, so glibc's is installed for the
    // comparisons and the previous one put back at the end. The checks in between must stay
    // EXPECTs: an ASSERT would return with the wrong locale still installed.
    locale_t previous = uselocale(glibc);
    const lconv* c = localeconv();
    EXPECT_EQ(std::string(n.grouping), c->grouping);
    EXPECT_EQ(SlotString(m.international_currency_symbol), text(c->int_curr_symbol));
    EXPECT_EQ(SlotString(m.currency_symbol), text(c->currency_symbol));
    EXPECT_EQ(SlotString(m.monetary_decimal_point), text(c->mon_decimal_point));
    EXPECT_EQ(SlotString(m.monetary_thousands_separator), text(c->mon_thousands_sep));
    EXPECT_EQ(std::string(m.monetary_grouping), c->mon_grouping);
    EXPECT_EQ(SlotString(m.positive_sign), text(c->positive_sign));
    EXPECT_EQ(SlotString(m.negative_sign), text(c->negative_sign));
    // lconv holds these as plain char, which may be signed. The cast makes the comparison one of
    // bytes from 0 to 255.
    EXPECT_EQ(m.international_fraction_digits, static_cast<uint8_t>(c->int_frac_digits));
    EXPECT_EQ(m.fraction_digits, static_cast<uint8_t>(c->frac_digits));
    EXPECT_EQ(m.positive_symbol_precedes, static_cast<uint8_t>(c->p_cs_precedes));
    EXPECT_EQ(m.positive_separated_by_space, static_cast<uint8_t>(c->p_sep_by_space));
    EXPECT_EQ(m.negative_symbol_precedes, static_cast<uint8_t>(c->n_cs_precedes));
    EXPECT_EQ(m.negative_separated_by_space, static_cast<uint8_t>(c->n_sep_by_space));
    EXPECT_EQ(m.positive_sign_position, static_cast<uint8_t>(c->p_sign_posn));
    EXPECT_EQ(m.negative_sign_position, static_cast<uint8_t>(c->n_sign_posn));
    uselocale(previous);
  }

  // Closes the handles before the base class tears down. It also runs when an ASSERT has ended the
  // test early, which is why handles are collected instead of being closed in the test body.
  void TearDown() override {
    for (HLOCALE h : opened_) {
      ToLocale(h)->closing = 1;
      EXPECT_EQ(QX_CloseLocale(&h), QXERR_OK);
    }
    ClientTest::TearDown();
  }

  // Outlives TearDown, so the library files are still there while the handles are closed.
  TempDir dir_;
  std::vector<HLOCALE> opened_;
};

TEST_F(ConventionsAgainstGlibc, SeparatorsAndMonetaryFieldsReadTheSame) {
  struct Row {
    const char* source;
    const char* charmap;
    Variant variant;
    const char* name;
  };
  // Both compilers get the same source and charmap. The rows cover all three variants the switch
  // below handles, and each name is distinct because it also names the library file.
  const Row rows[] = {{"de_DE", "ISO-8859-15", Variant::kNarrow, "de_DE.ISO885915"},
                      {"en_US", "ISO-8859-1", Variant::kNarrow, "en_US.ISO88591"},
                      {"fr_FR", "UTF-8", Variant::kWide, "fr_FR.UNICODE"},
                      {"ja_JP", "EUC-JP", Variant::kMulti, "ja_JP.EUC"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.source);
    locale_t glibc = OpenGlibc(row.source, row.charmap);
    ASSERT_NE(glibc, static_cast<locale_t>(0));
    HLOCALE h = OpenOurs(row.source, row.charmap, row.variant, row.name);
    ASSERT_NE(h, nullptr);
    switch (row.variant) {
      case Variant::kNarrow: ExpectSameConventions<Variant::kNarrow>(h, glibc); break;
      case Variant::kWide: ExpectSameConventions<Variant::kWide>(h, glibc); break;
      case Variant::kMulti: ExpectSameConventions<Variant::kMulti>(h, glibc); break;
    }
    // Only after the comparison, which reads strings belonging to this locale.
    freelocale(glibc);
  }
}

}  // namespace
}  // namespace qxw32::localedef
