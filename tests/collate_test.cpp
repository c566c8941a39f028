/*
 * Checks the collation calls from the outside: reading and changing settings, whole, counted and
 * byte-sized compares, sort-key copies, replaceable compare functions and stepping through text by
 * character. Many tests push one table of cases through the Narrow, Wide and Multibyte entry
 * points, widening the strings on the way, so that the variants must agree. Tests that change
 * settings work on a locale built for them, but the data behind it can be shared with the built-in
 * locales, so the fixture resets those after each test. Settings calls also depend on the calling
 * thread and write their result back into the caller's CollationInfo, which several tests rely on.
 */
#include <gtest/gtest.h>

#include <thread>

#include "charset/navigation.h"
#include "collate/collate_data.h"
#include "test_support.h"

namespace qxw32 {
namespace {

using test_support::BuildTestLocale;
using test_support::ClientTest;

class Collation : public ClientTest {
 protected:
  void TearDown() override {
    // The built-in collate data is shared by every locale of a variant; put it back.
    for (HLOCALE h : {QXN_GetSysLocale(), QXW_GetSysLocale(), QXM_GetSysLocale()}) {
      // A reset from a thread other than the locale's creator answers QXERR_THREAD, so the current
      // thread is recorded as creator first. Without this the reset could be refused and changed
      // flags would reach the next test.
      ToLocale(h)->creator_thread = host::ThreadId();
      CollationInfo info{};
      _QX_CollationInfo(h, QX_COLLATION_RESET, &info);
    }
    ClientTest::TearDown();
  }
};

TEST_F(Collation, BuiltInSettingsAndCharacterRange) {
  struct Case {
    HLOCALE h;
    uint16_t current_flags;
    uint16_t last_char;
  } cases[] = {{QXN_GetSysLocale(), 5, 0xFF}, {QXW_GetSysLocale(), 1, 0xFFFF}, {QXM_GetSysLocale(), 1, 0xFFFF}};
  for (const Case& c : cases) {
    // The reserved field starts out non-zero so that the check for 0 below proves the call clears
    // it.
    CollationInfo info{0, 0, 0, 0xDEAD};
    ASSERT_EQ(QX_CollationInfo(c.h, QX_COLLATION_GET, &info), QXERR_OK);
    EXPECT_EQ(info.levels, 1);
    EXPECT_EQ(info.flags, c.current_flags);
    EXPECT_EQ(info.method, 1);
    EXPECT_EQ(uint32_t{info.reserved}, 0u);
    // The defaults are a separate set of values from the current ones: Wide and Multibyte run with
    // flags 1 here but still report 5 as their default.
    ASSERT_EQ(QX_CollationInfo(c.h, QX_COLLATION_DEFAULTS, &info), QXERR_OK);
    EXPECT_EQ(info.levels, 1);
    EXPECT_EQ(info.flags, 5);
    EXPECT_EQ(info.method, 1);
    // Both start at values that no case expects, so a call that succeeds without filling them in
    // fails the test.
    unsigned short first = 1, last = 0;
    ASSERT_EQ(QX_CollationChars(c.h, &first, &last), QXERR_OK);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(last, c.last_char);
  }
}

TEST_F(Collation, SetValidatesAndAnswersTheLastSetValues) {
  HLOCALE h = BuildTestLocale("aa_AA.TEST");
  struct Case {
    uint16_t levels, flags, method;
    int expected;
  } cases[] = {{2, 0, 0, QXERR_INVALID_ARGUMENT},  // more levels than the data has
               {9, 0, 0, QXERR_INVALID_ARGUMENT},
               {0, 3, 0, QXERR_INVALID_ARGUMENT},
               {0, 5, 0, QXERR_INVALID_ARGUMENT},
               {0, 0, 3, QXERR_INVALID_ARGUMENT},
               {1, 2, 0, QXERR_OK},
               {0, 8, 1, QXERR_OK}};
  // The rows share one locale and run in order, so the last accepted row, with flags 8, is what
  // the checks after the loop see. Flags 5 is refused as a request although it is the value the
  // defaults report.
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.levels << "/" << c.flags << "/" << c.method);
    CollationInfo info{c.levels, c.flags, c.method, 0};
    EXPECT_EQ(QX_CollationInfo(h, QX_COLLATION_SET, &info), c.expected);
    // A refused set still writes to info: the rejected request is replaced by the values last set,
    // which are read here straight from the locale's collate data.
    if (c.expected != QXERR_OK) {
      auto* data = static_cast<CollateData*>(ToLocale(h)->category_data[kCollate]);
      EXPECT_EQ(info.levels, data->last_set.levels);
      EXPECT_EQ(info.flags, data->last_set.flags);
      EXPECT_EQ(info.method, data->last_set.method);
    }
  }
  CollationInfo info{};
  ASSERT_EQ(QX_CollationInfo(h, QX_COLLATION_GET, &info), QXERR_OK);
  EXPECT_EQ(info.flags, 8) << "flags are replaced whole";
  // The character data knows no collating method: a request for it becomes method 1.
  info = {0, 0, 2, 0};
  // An accepted set writes the values in effect back into info, so the method that replaced 2 can
  // be read without another get.
  ASSERT_EQ(QX_CollationInfo(h, QX_COLLATION_SET, &info), QXERR_OK);
  EXPECT_EQ(info.method, 1);
  ASSERT_EQ(QX_CollationInfo(h, QX_COLLATION_RESET, &info), QXERR_OK);
  EXPECT_EQ(info.flags, 5);
}

TEST_F(Collation, OnlyTheOpeningThreadSetsOrResets) {
  HLOCALE h = BuildTestLocale("aa_AA.TEST");
  unsigned short set = 0, reset = 0, get = 1;
  // The locale was opened on the main thread, so this thread is a stranger to it. The lambda
  // writes to the locals by reference, and they may be read only after the join.
  std::thread other([&] {
    CollationInfo info{1, 2, 1, 0};
    set = QX_CollationInfo(h, QX_COLLATION_SET, &info);
    reset = QX_CollationInfo(h, QX_COLLATION_RESET, &info);
    get = QX_CollationInfo(h, QX_COLLATION_GET, &info);
  });
  other.join();
  EXPECT_EQ(set, QXERR_THREAD);
  EXPECT_EQ(reset, QXERR_THREAD);
  EXPECT_EQ(get, QXERR_OK);
}

TEST_F(Collation, BadHandlesAreRefused) {
  CollationInfo info{};
  EXPECT_EQ(QX_CollationInfo(nullptr, QX_COLLATION_GET, &info), QXERR_INVALID_HLOCALE);
  HLOCALE h = BuildTestLocale("aa_AA.TEST");
  // With variant 0 the handle is no longer recognised, though the pointer itself is still good.
  // This covers a different refusal from the null handle above.
  ToLocale(h)->description.variant = 0;
  EXPECT_EQ(QX_CollationInfo(h, QX_COLLATION_GET, &info), QXERR_INVALID_HLOCALE);
  unsigned short first, last;
  EXPECT_EQ(QX_CollationChars(h, &first, &last), QXERR_INVALID_HLOCALE);
  // Makes the handle a recognised one again before the fixture's teardown runs.
  ToLocale(h)->description.variant = 1;
}

// One row of a counted compare. The counts are limits in characters and may exceed the string's
// length, so a compare has to stop at equal terminators.
struct CompareCase {
  const char* s1;
  uint16_t n1;
  const char* s2;
  uint16_t n2;
  int expected;
};

std::u16string Widen(const char* s) {
  std::u16string w;
  // The cast keeps bytes from 0x80 up positive: where char is signed, 0xE9 would otherwise widen
  // to 0xFFE9 and no longer match the Narrow character.
  for (; *s; ++s) w.push_back(static_cast<unsigned char>(*s));
  return w;
}

// Every row runs through the three variants, so that one table tests one algorithm.
void ExpectCountedCompares(const CompareCase* cases, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    const CompareCase& c = cases[i];
    SCOPED_TRACE(::testing::Message() << '"' << c.s1 << "\"," << c.n1 << " vs \"" << c.s2 << "\"," << c.n2);
    EXPECT_EQ(QXN_StrnCollate(QXN_GetSysLocale(), c.s1, c.n1, c.s2, c.n2), c.expected);
    std::u16string w1 = Widen(c.s1), w2 = Widen(c.s2);
    EXPECT_EQ(QXW_StrnCollate(QXW_GetSysLocale(), w1.c_str(), c.n1, w2.c_str(), c.n2), c.expected);
    EXPECT_EQ(QXM_StrnCollate(QXM_GetSysLocale(), c.s1, c.n1, c.s2, c.n2), c.expected);
  }
}

// Characters compare as unsigned codes: "B" (0x42) sorts before "a" (0x61), and 0xE9 sorts after
// "z" (0x7A). Trailing blanks count here, so "abc  " is greater than "abc".
TEST_F(Collation, BuiltInLocalesOrderByCharacterCode) {
  struct Case {
    const char *s1, *s2;
    int expected;
  } cases[] = {{"", "", 0},       {"", "a", -1},        {"a", "", 1},       {"abc", "abd", -1},
               {"abd", "abc", 1}, {"ab", "abc", -1},    {"abc", "abc", 0},  {"B", "a", -1},
               {"\xE9", "z", 1},  {"abc  ", "abc", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << '"' << c.s1 << "\" vs \"" << c.s2 << '"');
    EXPECT_EQ(QXN_StrCollate(QXN_GetSysLocale(), c.s1, c.s2), c.expected);
    std::u16string w1 = Widen(c.s1), w2 = Widen(c.s2);
    EXPECT_EQ(QXW_StrCollate(QXW_GetSysLocale(), w1.c_str(), w2.c_str()), c.expected);
    EXPECT_EQ(QXM_StrCollate(QXM_GetSysLocale(), c.s1, c.s2), c.expected);
  }
}

// The strings are compared up to the smaller count, and if that part is equal the counts decide.
// "ab" with 5 and 3 gives 0 because both end at the third position, inside the range; a count of 0
// compares nothing, so 0 against 4 gives -1.
TEST_F(Collation, CountedCharacterCompares) {
  const CompareCase cases[] = {{"abc", 5, "abcd", 3, 1},  // the counts decide after three equal characters
                               {"ab", 5, "ab", 3, 0},     // equal terminators inside the range
                               {"abc", 0, "abcd", 4, -1}, {"", 0, "", 0, 0},
                               {"abcd", 4, "abc", 0, 1},  {"abx", 2, "aby", 2, 0},
                               {"abx", 3, "aby", 3, -1}};
  ExpectCountedCompares(cases, sizeof(cases) / sizeof(cases[0]));
}

TEST_F(Collation, TrailingBlanksCountOnlyUnderFlagsTwo) {
  HLOCALE n = BuildTestLocale("aa_AA.TEST");
  HLOCALE m = BuildTestLocale("aa_AA.TEST", Variant::kMulti);
  CollationInfo info{0, 2, 0, 0};
  ASSERT_EQ(QX_CollationInfo(n, QX_COLLATION_SET, &info), QXERR_OK);
  // The request is filled in again because the set above wrote its own results into info.
  info = {0, 2, 0, 0};
  ASSERT_EQ(QX_CollationInfo(m, QX_COLLATION_SET, &info), QXERR_OK);
  EXPECT_EQ(QXN_StrCollate(n, "abc  ", "abc"), 0);
  EXPECT_EQ(QXN_StrCollate(n, "   ", ""), 0);
  EXPECT_EQ(QXN_StrCollate(n, "ab ", "abc"), -1);
  // Without the blank rule the first three characters would tie and the counts 5 and 3 would give
  // 1.
  EXPECT_EQ(QXN_StrnCollate(n, "abc  ", 5, "abc", 3), 0);
  // The Multibyte character compares have no blank rule.
  EXPECT_EQ(QXM_StrCollate(m, "abc  ", "abc"), 1);
}

TEST_F(Collation, BufferComparesConvertByteSizes) {
  const char b1[] = {'a', 'b', 'c', 'x'};
  const char b2[] = {'a', 'b', 'c', 'y'};
  EXPECT_EQ(QXN_BufferCollate(QXN_GetSysLocale(), b1, 3, b2, 3), 0);
  EXPECT_EQ(QXN_BufferCollate(QXN_GetSysLocale(), b1, 4, b2, 4), -1);
  const QXWCHAR w1[] = {'a', 'b', 'c', 'x'};
  const QXWCHAR w2[] = {'a', 'b', 'c', 'y'};
  // Sizes are in bytes and a Wide character takes two, so 6 covers "abc" and 8 also takes in the
  // differing fourth character.
  EXPECT_EQ(QXW_BufferCollate(QXW_GetSysLocale(), w1, 6, w2, 6), 0);
  EXPECT_EQ(QXW_BufferCollate(QXW_GetSysLocale(), w1, 8, w2, 8), -1);
  EXPECT_EQ(QXM_BufferCollate(QXM_GetSysLocale(), b1, 4, b2, 3), 1);
}

// A zero unit inside the byte size is one more character to the character compare: Narrow and
// Wide answer alike.
TEST_F(Collation, BufferCharacterComparesCountZeroUnits) {
  const char n1[] = {'a', 0};
  const QXWCHAR w1[] = {'a', 0};
  EXPECT_EQ(QXN_BufferCollate(QXN_GetSysLocale(), n1, 2, "a", 1), 1);
  EXPECT_EQ(QXW_BufferCollate(QXW_GetSysLocale(), w1, 4, w1, 2), 1);
  // Two bytes are one character and four are two: the "a" ties, then 1 against 2 characters gives
  // -1.
  EXPECT_EQ(QXW_BufferCollate(QXW_GetSysLocale(), w1, 2, w1, 4), -1);
  EXPECT_EQ(QXW_BufferCollate(QXW_GetSysLocale(), w1, 4, w1, 4), 0);
  // An odd byte size leaves its last byte out.
  EXPECT_EQ(QXW_BufferCollate(QXW_GetSysLocale(), w1, 3, w1, 2), 0);
}

TEST_F(Collation, MultibyteComparesWholeCharacters) {
  HLOCALE h = BuildTestLocale("ja_JP.TEST", Variant::kMulti);
  TLocale* locale = ToTLocale(h);
  // The map holds one bit per byte value, eight to an entry: 0x82 is bit 2 of entry 16. The built
  // locale needs these bits before 0x82 0xA0 can count as one character.
  for (int b = 0x81; b <= 0x9F; ++b) locale->lead_byte_map[b >> 3] |= static_cast<uint8_t>(1 << (b & 7));
  // 0x82 0xA0 is one character 0x82A0, above any single byte.
  EXPECT_EQ(QXM_StrCollate(h, "\x82\xA0", "\xFF"), 1);
  // The count of 1 covers the whole two-byte character, so the differing x and y are never
  // reached.
  EXPECT_EQ(QXM_StrnCollate(h, "\x82\xA0x", 1, "\x82\xA0y", 1), 0);
  // A lead byte directly before the terminator is a character of its own.
  EXPECT_EQ(QXM_StrCollate(h, "\x82", "\x82"), 0);
  char key[8] = {};
  // Limit and result both count characters: the pair and "a" fill three bytes but answer 2. The
  // literal is split because "a" and "b" are hex digits and would be read as part of the \xA0
  // escape.
  EXPECT_EQ(QXM_StrTransform(h, key, "\x82\xA0" "ab", 2), 2);
  EXPECT_STREQ(key, "\x82\xA0" "a");
}

TEST_F(Collation, CharacterSortKeysAreBoundedCopies) {
  char key[8];
  std::memset(key, 'z', sizeof(key));
  // The rest of the limit is filled with zeros, positions 3 to 5 here, but the result counts just
  // the three copied characters. The z fill shows that nothing past the limit is touched.
  EXPECT_EQ(QXN_StrTransform(QXN_GetSysLocale(), key, "abc", 6), 3);
  EXPECT_EQ(std::memcmp(key, "abc\0\0\0zz", 8), 0);
  std::memset(key, 'z', sizeof(key));
  // The source count of 2 ends the copy early, and unlike the call above it leaves the next
  // positions alone, with neither terminator nor padding.
  EXPECT_EQ(QXN_StrnTransform(QXN_GetSysLocale(), key, "abcdef", 2, 6), 2);
  EXPECT_EQ(std::memcmp(key, "abzz", 4), 0);
  QXWCHAR wkey[4] = {9, 9, 9, 9};
  const QXWCHAR wsrc[] = {'a', 'b', 'c', 0};
  // A limit of 2 is used up by "ab", so no terminator is added and the third element keeps its 9.
  // The caller must not expect a terminated key.
  EXPECT_EQ(QXW_StrTransform(QXW_GetSysLocale(), wkey, wsrc, 2), 2);
  EXPECT_EQ(wkey[0], 'a');
  EXPECT_EQ(wkey[2], 9);
}

TEST_F(Collation, NorixCompareRules) {
  struct Case {
    const char* s1;
    uint16_t n1;
    const char* s2;
    uint16_t n2;
    // With 0, the second string needs to match just the start of the first: "abc" equals both "ab"
    // and "". With 1, the longer first string answers 1. A first string that is the shorter one
    // answers -1 either way.
    uint8_t exact;
    int expected;
  } cases[] = {{"abc", 3, "ab", 2, 0, 0},  {"abc", 3, "ab", 2, 1, 1},  {"ab", 2, "abc", 3, 0, -1},
               {"ab", 2, "abc", 3, 1, -1}, {"abc", 3, "", 0, 0, 0},    {"abc", 3, "", 0, 1, 1},
               {"", 0, "abc", 3, 0, -1},   {"", 0, "", 0, 1, 0},       {"abd", 3, "abc", 3, 0, 1},
               {"abc", 3, "abd", 3, 1, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << '"' << c.s1 << "\" vs \"" << c.s2 << "\" exact " << int(c.exact));
    EXPECT_EQ(QXN_StrNorixCompare(QXN_GetSysLocale(), c.s1, c.n1, c.s2, c.n2, c.exact), c.expected);
    std::u16string w1 = Widen(c.s1), w2 = Widen(c.s2);
    EXPECT_EQ(QXW_StrNorixCompare(QXW_GetSysLocale(), w1.c_str(), c.n1, w2.c_str(), c.n2, c.exact), c.expected);
    EXPECT_EQ(QXM_StrNorixCompare(QXM_GetSysLocale(), c.s1, c.n1, c.s2, c.n2, c.exact), c.expected);
  }
  CollationInfo info{};
  // A set request refuses flags 5, so reading 5 back shows that the compare restored the earlier
  // value itself and did not leave its own behind.
  ASSERT_EQ(QX_CollationInfo(QXN_GetSysLocale(), QX_COLLATION_GET, &info), QXERR_OK);
  EXPECT_EQ(info.flags, 5) << "the temporary flags are put back exactly";
}

// Negates strcmp without reducing it to -1, 0 or 1, which is why the test using it checks the sign
// and not an exact value.
short QXAPI ReversedCompare(HLOCALE, const char* s1, const char* s2) { return static_cast<short>(-std::strcmp(s1, s2)); }

TEST_F(Collation, InstalledFunctionsServeUntilTheSettingsChange) {
  HLOCALE h = BuildTestLocale("aa_AA.TEST");
  EXPECT_EQ(QXN_SetCollationFn(h, nullptr), QXERR_INVALID_POINTER);
  EXPECT_EQ(QXN_SetnCollationFn(h, nullptr), QXERR_INVALID_POINTER);
  EXPECT_EQ(QXN_SetTransformFn(h, nullptr), QXERR_INVALID_POINTER);
  EXPECT_EQ(QXN_SetnTransformFn(h, nullptr), QXERR_INVALID_POINTER);
  // The refused null pointers above have left the default compare in place.
  EXPECT_EQ(QXN_StrCollate(h, "a", "b"), -1);
  ASSERT_EQ(QXN_SetCollationFn(h, ReversedCompare), QXERR_OK);
  EXPECT_GT(QXN_StrCollate(h, "a", "b"), 0);
  CollationInfo info{0, 1, 0, 0};
  ASSERT_EQ(QX_CollationInfo(h, QX_COLLATION_SET, &info), QXERR_OK);
  EXPECT_EQ(QXN_StrCollate(h, "a", "b"), -1) << "a set re-fills the defaults";
  EXPECT_EQ(QXN_BufferTransform(h, 1, 2, 3, 4), 0);
}

TEST_F(Collation, NavigationPerVariant) {
  HLOCALE m = BuildTestLocale("ja_JP.TEST", Variant::kMulti);
  CLocale* multi = ToLocale(m);
  for (int b = 0x81; b <= 0x9F; ++b) multi->lead_byte_map[b >> 3] |= static_cast<uint8_t>(1 << (b & 7));
  // Offset 0 is a single byte, 1 and 2 form one character, 3 is a single byte, and 4 is a lead
  // byte with the terminator directly after it.
  const uint8_t text[] = {0x41, 0x82, 0xA0, 0x42, 0x82, 0x00};
  const NavigationFns& nav = multi->navigation_fns;
  EXPECT_EQ(nav.is_first_byte(multi, text + 1), 1);
  EXPECT_EQ(nav.is_first_byte(multi, text), 0);
  EXPECT_EQ(nav.is_code_first_byte(multi, 0x82A0), 1);
  EXPECT_EQ(nav.next(multi, text), text + 1);
  EXPECT_EQ(nav.next(multi, text + 1), text + 3);
  EXPECT_EQ(nav.next(multi, text + 4), text + 5) << "never steps over the terminator";
  EXPECT_EQ(nav.previous(multi, text, text), text);
  // Going back one byte from offset 3 would land on 0xA0, the second half of a character; the step
  // has to find its lead byte at offset 1.
  EXPECT_EQ(nav.previous(multi, text, text + 3), text + 1);
  EXPECT_EQ(nav.previous(multi, text, text + 1), text);

  CLocale* narrow = ToLocale(QXN_GetSysLocale());
  // The same 0x82 starts a pair for the Multibyte locale, but to Narrow each byte stands alone.
  EXPECT_EQ(narrow->navigation_fns.is_first_byte(narrow, text + 1), 0);
  EXPECT_EQ(narrow->navigation_fns.next(narrow, text), text + 1);
  EXPECT_EQ(narrow->navigation_fns.previous(narrow, text, text + 2), text + 1);
  CLocale* wide = ToLocale(QXW_GetSysLocale());
  EXPECT_EQ(wide->navigation_fns.is_first_byte(wide, text), 1);
  EXPECT_EQ(wide->navigation_fns.next(wide, text), text + 2);
  // A full two-byte step back from offset 1 would pass the start of the text, so the result is
  // held at the start.
  EXPECT_EQ(wide->navigation_fns.previous(wide, text, text + 1), text);
  EXPECT_EQ(wide->navigation_fns.previous(wide, text, text + 4), text + 2);
}

}  // namespace
}  // namespace qxw32
