// The shipped ICU collation module: Wide locales whose collate record names it order exactly as
// ICU's collator of their language does.
#ifdef QXW32_MODULE_DIR

#include <gtest/gtest.h>
#include <unicode/ucol.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "library/writer/collate_payload.h"
#include "library_fixture.h"
#include "test_support.h"

namespace qxw32 {
namespace {

using test_support::TempDir;

// A bare file name without a directory; SetUp points PATH at the directory that holds it.
constexpr const char kModule[] = "qxw32-icu-collate.so";

// Collate results here run from -3 to 3 while ICU answers -1, 0 or 1, so only their signs can be
// compared.
int Sign(int value) { return (value > 0) - (value < 0); }

// Unit by unit, unsigned, up to the terminator: how keys of 16-bit units are compared.
int CompareKeys(const std::u16string& a, const std::u16string& b) { return Sign(a.compare(b)); }

// Writes a library whose locales each carry an extra collate record that names the module, then
// makes it the client's locale library. Tests reach those records through Open, by the base name
// with "@icu" appended.
class IcuCollate : public test_support::ClientTest {
 protected:
  void SetUp() override {
    setenv("PATH", QXW32_MODULE_DIR, 1);
    ClientTest::SetUp();
    writer::LibraryPlan library;
    for (const char* base : {"sv_SE.Unicode", "de_DE.Unicode", "en_US.WIN1252"}) {
      // en_US.WIN1252 becomes the one Narrow locale, which ANarrowLocaleIsRefused needs.
      bool wide = std::string(base).find("Unicode") != std::string::npos;
      Variant variant = wide ? Variant::kWide : Variant::kNarrow;
      writer::LocalePlan locale = test_support::Locale(base, variant);
      writer::CollatePlan plan;
      plan.extension_module = kModule;
      writer::CategoryRecordPlan record;
      record.name = std::string(base) + "@icu";
      record.description = "ICU collation";
      record.default_flag = 1;
      record.payload = writer::BuildCollatePayload(variant, plan);
      // Appended, so collate records the base locale already has stay beside the new one.
      locale.categories[kCollate].push_back(record);
      library.locales.push_back(locale);
    }
    std::string file = dir_.Write("icu.qxl", writer::BuildLibrary(library));
    ASSERT_EQ(QX_SetLocaleLibrary(file.c_str(), 1), QXERR_OK);
  }
  // EXPECT rather than ASSERT, because gtest's fatal checks need a function that returns void.
  // Callers that go on to use the handle therefore check it for null themselves.
  static HLOCALE Open(const char* name) {
    HLOCALE h = nullptr;
    EXPECT_EQ(QX_OpenLocale(&h, QXC_COLLATE, name), QXERR_OK) << name;
    return h;
  }

  // size counts units without the terminator, hence the one extra unit. The buffer starts as
  // 0xFFFF throughout, so a zero at key[length] can only come from the transform: with size 3 and
  // a longer key, units 0 to 2 are filled and unit 3 must be zero.
  static std::u16string Key(HLOCALE h, const std::u16string& text, unsigned short size = 512) {
    std::u16string key(size_t{size} + 1, u'\xFFFF');
    unsigned short length = QXW_StrTransform(h, key.data(), text.c_str(), size);
    EXPECT_EQ(key[length], 0);
    key.resize(length);
    return key;
  }

  test_support::EnvironmentGuard path_guard_{"PATH"};
  TempDir dir_;
};

// Words from letters with and without accents in both cases, digits, blanks and punctuation;
// every other pair differs from its first word by one character only, so that differences at
// every level come up.
std::vector<std::pair<std::u16string, std::u16string>> WordPairs(size_t count) {
  const std::u16string alphabet =
      u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZäöüßåæøéèêçñÄÖÜÅÆØÉÇÑ0123456789 -'";
  // A fixed seed, with plain remainders instead of a library distribution, gives the same words on
  // every run.
  std::mt19937 random(19);
  auto letter = [&]() { return alphabet[random() % alphabet.size()]; };
  auto word = [&]() {
    std::u16string w;
    // Lengths run from 0 to 10, so empty words take part too.
    for (size_t n = random() % 11; n > 0; --n) w += letter();
    return w;
  };
  std::vector<std::pair<std::u16string, std::u16string>> pairs;
  while (pairs.size() < count) {
    std::u16string first = word();
    std::u16string second = word();
    // An empty first word has no character to replace, so such a pair keeps its independent second
    // word.
    if (pairs.size() % 2 == 1 && !first.empty()) {
      second = first;
      // The letter drawn may be the one already there, so equal pairs can occur as well.
      second[random() % second.size()] = letter();
    }
    pairs.emplace_back(first, second);
  }
  return pairs;
}

TEST_F(IcuCollate, OrdersTwentyThousandPairsAsIcuDoes) {
  HLOCALE h = Open("sv_SE.Unicode@icu");
  ASSERT_NE(h, nullptr);
  UErrorCode error = U_ZERO_ERROR;
  UCollator* collator = ucol_open("sv_SE", &error);
  UCollator* primary = ucol_open("sv_SE", &error);
  // One check covers both opens: an ICU call that is handed a failed status returns without doing
  // anything, so the first failure is kept.
  ASSERT_TRUE(U_SUCCESS(error));
  // At primary strength accents and case do not count, so this collator tells whether a difference
  // lies on the first level. It is separate because the full comparison needs the other one at its
  // default strength.
  ucol_setStrength(primary, UCOL_PRIMARY);
  size_t index = 0;
  for (const auto& [a, b] : WordPairs(20000)) {
    SCOPED_TRACE(testing::Message() << "pair " << index);
    const int expected = ucol_strcoll(collator, a.c_str(), -1, b.c_str(), -1);
    const short order = QXW_StrCollate(h, a.c_str(), b.c_str());
    ASSERT_EQ(Sign(order), expected);
    // The level of the difference: the first level, or a later one when the primary weights agree.
    const bool primary_differs = ucol_strcoll(primary, a.c_str(), -1, b.c_str(), -1) != UCOL_EQUAL;
    ASSERT_EQ(order == 1 || order == -1, primary_differs);
    ASSERT_LE(order < 0 ? -order : order, 3);
    // Limited forms stop at their counts, buffers count bytes.
    const auto n1 = static_cast<unsigned short>(a.size() / 2);
    const auto n2 = static_cast<unsigned short>(b.size());
    const int limited = ucol_strcoll(collator, a.c_str(), n1, b.c_str(), n2);
    ASSERT_EQ(Sign(QXW_StrnCollate(h, a.c_str(), n1, b.c_str(), n2)), limited);
    ASSERT_EQ(Sign(QXW_BufferCollate(h, a.c_str(), static_cast<unsigned short>(2 * n1), b.c_str(),
                                     static_cast<unsigned short>(2 * n2))),
              limited);
    // Keys are built for every tenth pair only, 2000 in all; comparing two keys must give the
    // order ICU gives the texts.
    if (index % 10 == 0) {
      ASSERT_EQ(CompareKeys(Key(h, a), Key(h, b)), expected);
    }
    ++index;
  }
  ucol_close(primary);
  ucol_close(collator);
  QX_CloseLocale(&h);
}

// One pair of letters tells the collators apart: Swedish sorts ö as a letter after z, German as an
// o with an accent, before z.
TEST_F(IcuCollate, EachLanguageGetsItsOwnCollator) {
  HLOCALE swedish = Open("sv_SE.Unicode@icu");
  HLOCALE german = Open("de_DE.Unicode@icu");
  ASSERT_NE(swedish, nullptr);
  ASSERT_NE(german, nullptr);
  EXPECT_EQ(QXW_StrCollate(swedish, u"ö", u"z"), 1);
  EXPECT_EQ(QXW_StrCollate(german, u"ö", u"z"), -1);
  QX_CloseLocale(&swedish);
  QX_CloseLocale(&german);
}

TEST_F(IcuCollate, CompareAnswersTheLevelOfTheDifference) {
  HLOCALE h = Open("de_DE.Unicode@icu");
  ASSERT_NE(h, nullptr);
  // The sign tells which string comes first and the size tells the level: 1 for the letter, 2 for
  // the accent, 3 for case.
  struct Case {
    const char16_t* a;
    const char16_t* b;
    short order;
  } cases[] = {{u"a", u"b", -1}, {u"a", u"á", -2}, {u"a", u"A", -3}, {u"A", u"a", 3}, {u"abc", u"abc", 0},
               {u"", u"a", -1}, {u"", u"", 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(QXW_StrCollate(h, c.a, c.b), c.order);
  }
  CollationInfo info{};
  EXPECT_EQ(QX_CollationInfo(h, QX_COLLATION_GET, &info), QXERR_OK);
  EXPECT_EQ(info.levels, 3);
  EXPECT_EQ(info.method, 2);
  // No field holds 3 going in, so the 3 read afterwards shows that the refused call still fills in
  // the record.
  info = {1, 0, 0, 0};
  EXPECT_EQ(QX_CollationInfo(h, QX_COLLATION_SET, &info), QXERR_INVALID_ARGUMENT);
  EXPECT_EQ(info.levels, 3);
  QX_CloseLocale(&h);
}

TEST_F(IcuCollate, KeysFillAtMostTheSizeAndStayTerminated) {
  HLOCALE h = Open("de_DE.Unicode@icu");
  ASSERT_NE(h, nullptr);
  const std::u16string whole = Key(h, u"Straße");
  ASSERT_GT(whole.size(), 3u);
  EXPECT_EQ(Key(h, u"Straße", 3), whole.substr(0, 3));
  EXPECT_EQ(Key(h, u"Straße", 0), u"");
  // A size of exactly the key's length must cut nothing off, since the terminator is not counted.
  EXPECT_EQ(Key(h, u"Straße", static_cast<unsigned short>(whole.size())), whole);
  // Three characters of the source, seven units of the key at most.
  const std::u16string prefix_key = Key(h, u"Str", 7);
  // Seven units and a terminator. Reading it back through c_str() stops at the first zero, which
  // leaves out any filler behind a shorter key.
  std::u16string limited(8, u'x');
  EXPECT_EQ(QXW_StrnTransform(h, limited.data(), u"Straße", 3, 7), prefix_key.size());
  EXPECT_EQ(std::u16string(limited.c_str()), prefix_key);
  QX_CloseLocale(&h);
}

TEST_F(IcuCollate, NorixCompareIgnoresWhatTheRulesIgnoreUnlessExact) {
  HLOCALE h = Open("de_DE.Unicode@icu");
  ASSERT_NE(h, nullptr);
  // inexact and exact are the answers for a last argument of 0 and 1. Without exactness a longer
  // first string and a positive difference below the first level become 0, while negative answers
  // stay: "Ab" against "ab" goes from 3 to 0, "ab" against "Ab" remains -3.
  struct Case {
    const char16_t* a;
    unsigned short n1;
    const char16_t* b;
    unsigned short n2;
    short inexact;
    short exact;
  } cases[] = {
      {u"abc", 3, u"ab", 2, 0, 1},    // string 2 is a prefix
      {u"ab", 2, u"abc", 3, -1, -1},
      {u"abc", 3, u"", 0, 0, 1},      // decided by the counts
      {u"", 0, u"abc", 3, -1, -1},
      {u"Ab", 2, u"ab", 2, 0, 3},     // a positive difference below the first level
      {u"ab", 2, u"Ab", 2, -3, -3},
      {u"abd", 3, u"abc", 3, 1, 1},
      {u"abc", 3, u"abc", 3, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.n1 << " " << c.n2);
    EXPECT_EQ(QXW_StrNorixCompare(h, c.a, c.n1, c.b, c.n2, 0), c.inexact);
    EXPECT_EQ(QXW_StrNorixCompare(h, c.a, c.n1, c.b, c.n2, 1), c.exact);
  }
  QX_CloseLocale(&h);
}

// The module's functions take Wide text, so a Narrow locale cannot use it.
TEST_F(IcuCollate, ANarrowLocaleIsRefused) {
  HLOCALE h = nullptr;
  // SetUp has already accepted the library with this record in it, so the refusal comes only when
  // the locale is opened.
  EXPECT_EQ(QX_OpenLocale(&h, QXC_COLLATE, "en_US.WIN1252@icu"), QXERR_EXTENSION_UNSUPPORTED);
  EXPECT_EQ(h, nullptr);
}

}  // namespace
}  // namespace qxw32

#endif  // QXW32_MODULE_DIR
