/*
 * Runs the string functions in their narrow, wide and multibyte forms over small tables of cases
 * and compares the results, with the forms sharing a table where their answers can be stated
 * together. The fixture starts a client and then prepares three locales, one of which treats
 * 0x81..0x9F as lead bytes; the tests pass these handles to the calls that need one. Pointer
 * results are turned into offsets from the start of the text, so that a table can hold them as
 * plain numbers. Buffers carry guard units or end at an unreadable page where a stray read or
 * write must show. The last test stands outside the fixture because it needs a process with no
 * client.
 */
#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "frame/thread.h"
#include "test_support.h"

namespace qxw32 {
namespace {

using test_support::BuildTestLocale;
using test_support::ClientTest;

// Class bits passed as masks to the class scans and trims. In these tests kSpace takes in tab and
// newline as well as the space character, as the trimming table shows.
constexpr uint32_t kSpace = 0x01, kLower = 0x04, kBlank = 0x80;

// The Narrow and Wide system locales, and a Multibyte locale whose lead bytes are 0x81..0x9F
// as in the first half of Shift JIS. Trail bytes may then look like ASCII: 0x82 0x61 is one
// character whose second byte reads as 'a'.
class StringOps : public ClientTest {
 protected:
  // The base SetUp has to come first: BuildTestLocale builds for CurrentClient(), which is the
  // client that the base has just started. The null check stands before ToLocale because the next
  // step writes through the locale.
  void SetUp() override {
    ClientTest::SetUp();
    multi_ = BuildTestLocale("ja_JP.TEST", Variant::kMulti);
    ASSERT_NE(multi_, nullptr);
    uint8_t* map = ToLocale(multi_)->lead_byte_map;
    // The map holds one bit per byte value, lowest bit first. For 0x82 the index is 0x82 >> 3 = 16
    // and the bit is 0x82 & 7 = 2, so bit 2 of map[16] is set.
    for (unsigned b = 0x81; b <= 0x9F; ++b) map[b >> 3] |= static_cast<uint8_t>(1u << (b & 7));
    narrow_ = QXN_GetSysLocale();
    wide_ = QXW_GetSysLocale();
  }
  // The handles are fetched again for each test, since gtest builds a new fixture object every
  // time and TearDown ends the client.
  HLOCALE multi_ = nullptr;
  HLOCALE narrow_ = nullptr;
  HLOCALE wide_ = nullptr;
};

// Gives one unit per input byte, so an offset in the result equals the offset in the ASCII
// original and one expected value serves both. The cast keeps a byte above 0x7F from being
// sign-extended. Copying stops at the first zero byte, which is not pushed.
std::u16string Wide(const char* ascii) {
  std::u16string out;
  for (; *ascii != 0; ++ascii) out.push_back(static_cast<unsigned char>(*ascii));
  return out;
}

// -1 for null.
template <class Unit>
long OffsetOf(const Unit* found, const Unit* base) {
  // The difference counts units, not bytes, so wide and narrow results can be compared with the
  // same number. A non-null found must point into the text at base, or the subtraction has no
  // meaning.
  return found == nullptr ? -1 : static_cast<long>(found - base);
}

// Searching for 0 finds the terminator in the narrow and wide forms, but gives null in the
// multibyte form.
TEST_F(StringOps, CharacterSearchesAndTheTerminator) {
  struct Case {
    const char* text;
    unsigned short ch;
    long first, last;
  };
  {
    // In "abca" the letter 'a' stands at 0 and 3, which tells the first match from the last.
    // Searching for 0 gives 4, the terminator's place, from both directions.
    const Case cases[] = {{"abca", 'a', 0, 3}, {"abca", 0, 4, 4}, {"abca", 'z', -1, -1}, {"", 0, 0, 0}};
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string("narrow ") + c.text + " " + std::to_string(c.ch));
      EXPECT_EQ(OffsetOf(QXN_StrChr(c.text, static_cast<unsigned char>(c.ch)), c.text), c.first);
      EXPECT_EQ(OffsetOf(QXN_StrChrLast(c.text, static_cast<unsigned char>(c.ch)), c.text), c.last);
    }
  }
  {
    // 0x3042 has the low byte of 'B': only the whole unit may match.
    const std::u16string text = u"A\u3042B\u3042";
    // The text member is not read in this block; the searches run on the string above. 0x30 is the
    // high byte of 0x3042 and must not match on its own, just as the low byte must not.
    const Case cases[] = {{"", 'B', 2, 2}, {"", 0x3042, 1, 3}, {"", 0, 4, 4}, {"", 0x30, -1, -1}};
    for (const Case& c : cases) {
      SCOPED_TRACE("wide " + std::to_string(c.ch));
      EXPECT_EQ(OffsetOf<QXWCHAR>(QXW_StrChr(text.c_str(), c.ch), text.c_str()), c.first);
      EXPECT_EQ(OffsetOf<QXWCHAR>(QXW_StrChrLast(text.c_str(), c.ch), text.c_str()), c.last);
    }
  }
  {
    // 'a', the double-byte 0x8261 whose trail reads as 'a', 'a'.
    const char text[] = "a\x82" "aa";
    // The last 'a' is at 3 and not at 2, because byte 2 is the trail of 0x8261. A lone 0x82 is
    // half a character and so is not found. The literal above is split after \x82 because a hex
    // escape would otherwise swallow the following 'a' as another digit.
    const Case cases[] = {{text, 'a', 0, 3}, {text, 0x8261, 1, 1}, {text, 0, -1, -1}, {text, 0x82, -1, -1}};
    for (const Case& c : cases) {
      SCOPED_TRACE("multibyte " + std::to_string(c.ch));
      EXPECT_EQ(OffsetOf(QXM_StrChr(multi_, c.text, c.ch), c.text), c.first);
      EXPECT_EQ(OffsetOf(QXM_StrChrLast(multi_, c.text, c.ch), c.text), c.last);
    }
  }
}

// A source shorter than n is padded with zeros up to n, and one of n units or more gets no
// terminator. With "ab" and n = 5, units 2 to 4 become 0 and unit 5 keeps its 'X'; with "abc" and
// n = 3, unit 3 keeps its 'X'.
TEST_F(StringOps, CountedCopyFillsOrLeavesUnterminated) {
  struct Case {
    const char* src;
    unsigned short n;
    const char* expected;  // the first n + 1 units of a destination filled with 'X'
    size_t expected_size;
  } cases[] = {
      {"ab", 5, "ab\0\0\0X", 6},
      {"abc", 3, "abcX", 4},
      {"abcdef", 2, "abX", 3},
      {"", 0, "X", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.src) + " n=" + std::to_string(c.n));
    char narrow[16];
    std::memset(narrow, 'X', sizeof narrow);
    EXPECT_EQ(QXN_StrnCpy(narrow, c.src, c.n), narrow);
    // The explicit size makes the comparison run past embedded zeros, so it covers the padding and
    // the untouched unit after it. A C string comparison would stop at the first zero.
    EXPECT_EQ(std::string(narrow, c.expected_size), std::string(c.expected, c.expected_size));

    QXWCHAR wide[16];
    for (QXWCHAR& u : wide) u = 'X';
    std::u16string src = Wide(c.src);
    EXPECT_EQ(QXW_StrnCpy(wide, src.c_str(), c.n), wide);
    for (size_t i = 0; i < c.expected_size; ++i) {
      EXPECT_EQ(wide[i], static_cast<unsigned char>(c.expected[i])) << "unit " << i;
    }
  }
}

// Here n and the result count characters, and the terminator comes on top of n. For 0x82A0 'b' 'c'
// with n = 2, two characters are copied, which are three bytes, and a zero follows as the fourth.
// A destination may therefore need 2 * n + 1 bytes.
TEST_F(StringOps, MultibyteCountedCopyAlwaysTerminates) {
  struct Case {
    const char* src;
    unsigned short n;
    unsigned short copied;
    std::string expected;  // terminator included
  } cases[] = {
      {"\x82\xA0" "bc", 2, 2, std::string("\x82\xA0" "b\0", 4)},
      {"\x82\xA0" "bc", 9, 3, std::string("\x82\xA0" "bc\0", 5)},
      {"abc", 0, 0, std::string("\0", 1)},
      {"a\x82", 5, 2, std::string("a\x82\0", 3)},  // a lone lead byte before the terminator
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.n));
    char dst[16];
    std::memset(dst, 'X', sizeof dst);
    EXPECT_EQ(QXM_StrnCpy(multi_, dst, c.src, c.n), c.copied);
    EXPECT_EQ(std::string(dst, c.expected.size()), c.expected);
    // The byte after the terminator must be untouched: unlike the narrow and wide counted copies,
    // this one does not pad up to n.
    EXPECT_EQ(dst[c.expected.size()], 'X');
  }
}

TEST_F(StringOps, LengthsStopAtTheBufferEnd) {
  // Exactly sized heap blocks, so that a read past the end is caught.
  std::vector<char> ten(10, 'a');
  EXPECT_EQ(QXN_BufferLen(ten.data(), 10), 10);
  EXPECT_EQ(QXN_BufferLen(ten.data(), 4), 4);
  std::vector<QXWCHAR> five(5, u'a');
  // The wide size is given in bytes while the result is in units: 10 bytes are 5 units. Taking the
  // 10 as units would read past the block.
  EXPECT_EQ(QXW_BufferLen(five.data(), 10), 5);
  EXPECT_EQ(QXW_BufferLen(u"ab", 10), 2);

  // Sizes are in bytes and results in characters. Five bytes holding 'a', 0x82A0, 'b', 'c' give 4.
  // A lead byte cut off by the end of the buffer still counts as one character.
  struct Case {
    std::string bytes;
    unsigned short size;
    unsigned short expected;
  } cases[] = {
      {"a\x82\xA0" "bc", 5, 4},
      {"a\x82\xA0" "bc", 2, 2},  // the lead byte ends the buffer: its trail is not read
      {std::string("ab\0cd", 5), 5, 2},
      {"ab\x82", 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.size));
    std::vector<char> buffer(c.bytes.begin(), c.bytes.begin() + c.size);
    EXPECT_EQ(QXM_BufferLen(multi_, buffer.data(), c.size), c.expected);
  }
  EXPECT_EQ(QXM_StrLen(multi_, "a\x82\xA0" "b"), 3);
  EXPECT_EQ(QXM_StrLen(multi_, "a\x82"), 2);
  // The multibyte system locale counts the same four bytes as four characters, so the result
  // depends on the lead bytes of the locale passed in.
  EXPECT_EQ(QXM_StrLen(QXM_GetSysLocale(), "a\x82\xA0" "b"), 4);
}

// The whole-word paths depend on alignment and length; every start offset within a block and
// every length across several blocks must give what a unit-by-unit loop gives, and no store may
// pass the terminator.
TEST_F(StringOps, WordwiseLengthAndCopyAtEveryAlignment) {
  for (size_t offset = 0; offset < 16; ++offset) {
    for (size_t length = 0; length < 400; ++length) {
      SCOPED_TRACE("offset " + std::to_string(offset) + " length " + std::to_string(length));
      // The terminator is the last element of the block, so a read past it leaves the allocation.
      std::vector<char> source(offset + length + 1, 0);
      for (size_t i = 0; i < length; ++i) source[offset + i] = static_cast<char>('A' + i % 26);
      // One unit longer than the source, to hold a guard after the terminator. With offset 3 and
      // length 5 the terminator lands at index 8 and the guard is at index 9.
      std::vector<char> target(offset + length + 2, '#');
      ASSERT_EQ(QXN_StrLen(source.data() + offset), length);
      ASSERT_EQ(QXN_StrCpy(target.data() + offset, source.data() + offset), target.data() + offset);
      ASSERT_EQ(std::memcmp(target.data() + offset, source.data() + offset, length + 1), 0);
      ASSERT_EQ(target[offset + length + 1], '#');

      std::vector<QXWCHAR> wide_source(offset + length + 1, 0);
      // The values at i = 0 and i = 256 are 0x3000 and 0x3100, whose low byte is zero. A scan that
      // looked for zero bytes instead of zero units would stop there.
      for (size_t i = 0; i < length; ++i) wide_source[offset + i] = static_cast<QXWCHAR>(0x3000 + i);
      std::vector<QXWCHAR> wide_target(offset + length + 2, u'#');
      ASSERT_EQ(QXW_StrLen(wide_source.data() + offset), length);
      QXW_StrCpy(wide_target.data() + offset, wide_source.data() + offset);
      ASSERT_EQ(std::memcmp(wide_target.data() + offset, wide_source.data() + offset, 2 * (length + 1)), 0);
      ASSERT_EQ(wide_target[offset + length + 1], u'#');
    }
  }
}

// Text that ends with the last byte of a page, before a page that may not be read: the scans may
// read whole blocks, never into the next page.
TEST_F(StringOps, WordwiseScansStopAtTheEndOfAPage) {
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  void* map = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(map, MAP_FAILED);
  char* base = static_cast<char*>(map);
  // The second page of the mapping loses all access, so a read that crosses the boundary faults at
  // once instead of returning stray bytes.
  ASSERT_EQ(mprotect(base + page, page, PROT_NONE), 0);
  for (size_t length = 0; length < 300; ++length) {
    SCOPED_TRACE(length);
    // Places the terminator on the last readable byte. As the length grows the start moves down
    // one byte at a time, so the scan also begins at changing alignments.
    char* text = base + page - length - 1;
    std::memset(text, 'k', length);
    text[length] = 0;
    ASSERT_EQ(QXN_StrLen(text), length);
    std::vector<char> copy(length + 1);
    QXN_StrCpy(copy.data(), text);
    ASSERT_EQ(std::string(copy.data()), std::string(text));
    ASSERT_EQ(QXN_QStrMatchi(narrow_, text, text), 0);
    // The subtraction is in units, so the text starts 2 * (length + 1) bytes before the boundary.
    // It overwrites the narrow text at the same page end, which is why the narrow checks come
    // first.
    auto* wide = reinterpret_cast<QXWCHAR*>(base + page) - length - 1;
    for (size_t i = 0; i < length; ++i) wide[i] = u'\u3042';
    wide[length] = 0;
    ASSERT_EQ(QXW_StrLen(wide), length);
    std::vector<QXWCHAR> wide_copy(length + 1);
    QXW_StrCpy(wide_copy.data(), wide);
    ASSERT_EQ(std::u16string(wide_copy.data()), std::u16string(wide));
  }
  munmap(map, 2 * page);
}

// The calls build on one another, since each appends to what the one before left in the buffer.
// The count limits what is taken from the source: 2 takes "ef" from "efgh", while 9 on "g" stops
// at the source's terminator.
TEST_F(StringOps, ConcatenationAndCountedConcatenation) {
  char narrow[16] = "ab";
  EXPECT_STREQ(QXN_StrCat(narrow, "cd"), "abcd");
  EXPECT_STREQ(QXN_StrnCat(narrow, "efgh", 2), "abcdef");
  EXPECT_STREQ(QXN_StrnCat(narrow, "g", 9), "abcdefg");
  QXWCHAR wide[16] = u"ab";
  QXW_StrnCat(wide, u"cde", 1);
  EXPECT_EQ(std::u16string(wide), u"abc");
  char multi[16] = "a";
  // One character of the source is both bytes of 0x82A0.
  EXPECT_STREQ(QXM_StrnCat(multi_, multi, "\x82\xA0" "b", 1), "a\x82\xA0");
  EXPECT_STREQ(QXM_StrCat(multi, "z"), "a\x82\xA0" "z");
}

// After a mismatch the search resumes at the character that failed, not one past the start of the
// attempt. In "aaab" the attempt for "aab" at 0 fails at index 2; the next starts at 2 and fails
// at 3, so the occurrence at 1 is passed over. In "xaab" the first attempt fails on 'x' and the
// next one matches at 1.
TEST_F(StringOps, SubstringSearchGoesOnFromTheFailingCharacter) {
  struct Case {
    const char* text;
    const char* sub;
    long expected;
  } cases[] = {
      {"aaab", "aab", -1}, {"xaab", "aab", 1}, {"abc", "", 0},  {"", "a", -1},
      {"", "", 0},         {"abcabd", "abd", 3}, {"ab", "abc", -1}, {"abab", "b", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " / " + c.sub);
    EXPECT_EQ(OffsetOf(QXN_StrStr(c.text, c.sub), c.text), c.expected);
    std::u16string text = Wide(c.text), sub = Wide(c.sub);
    EXPECT_EQ(OffsetOf<QXWCHAR>(QXW_StrStr(text.c_str(), sub.c_str()), text.c_str()), c.expected);
    EXPECT_EQ(OffsetOf(QXM_StrStr(multi_, c.text, c.sub), c.text), c.expected);
  }
  // A trail byte is not the start of a character.
  const char text[] = "\x82" "ab";
  // The bytes 0x82 0x61 form one character, so the multibyte search sees 0x8261 and then 'b' at
  // offset 2. The narrow search takes the bytes singly and finds "ab" at 1.
  EXPECT_EQ(QXM_StrStr(multi_, text, "ab"), nullptr);
  EXPECT_EQ(OffsetOf(QXM_StrStr(multi_, text, "b"), text), 2);
  EXPECT_EQ(OffsetOf(QXN_StrStr(text, "ab"), text), 1);
}

TEST_F(StringOps, ScanForCharsReadsWholeCharacters) {
  const char hello[] = "hello";
  EXPECT_EQ(OffsetOf(QXN_StrScanForChars(hello, "ol"), hello), 2);
  EXPECT_EQ(QXN_StrScanForChars(hello, "xyz"), nullptr);
  // 0x306C has the low byte 0x6C, which is 'l'. A comparison of low bytes alone would answer 1
  // instead of 2.
  std::u16string text = u"a\u306Cl", set = u"l\u006C";
  EXPECT_EQ(OffsetOf<QXWCHAR>(QXW_StrScanForChars(text.c_str(), set.c_str()), text.c_str()), 2);
  const char multi[] = "\x82" "ll";
  EXPECT_EQ(OffsetOf(QXM_StrScanForChars(multi_, multi, "l"), multi), 2);
}

// MemSet writes exactly the given count and returns 0, while StrnSet and StrSet return the string
// and stop at its terminator, so a count of 9 on five letters changes five.
TEST_F(StringOps, FillsAndTheirResults) {
  char narrow[6] = "abcde";
  EXPECT_EQ(QXN_MemSet(narrow, 'z', 3), 0);
  EXPECT_STREQ(narrow, "zzzde");
  EXPECT_STREQ(QXN_StrnSet(narrow, 'y', 9), "yyyyy");
  EXPECT_STREQ(QXN_StrSet(narrow, 'q'), "qqqqq");
  QXWCHAR wide[12] = u"abcdefghij";
  EXPECT_EQ(QXW_MemSet(wide, 0x3042, 9), 0);
  EXPECT_EQ(std::u16string(wide), u"\u3042\u3042\u3042\u3042\u3042\u3042\u3042\u3042\u3042j");
  QXW_StrnSet(wide, u'x', 2);
  EXPECT_EQ(wide[0], u'x');
  EXPECT_EQ(wide[2], u'\u3042');

  char pairs[5] = {};
  // The count is in characters: two of 0x82A0 fill four bytes and leave the fifth at zero, while
  // two of 'k' below fill two bytes.
  EXPECT_EQ(QXM_MemSet(pairs, 0x82A0, 2), 0);
  EXPECT_EQ(std::string(pairs, 5), std::string("\x82\xA0\x82\xA0\0", 5));
  char bytes[4] = "abc";
  EXPECT_EQ(QXM_MemSet(bytes, 'k', 2), 0);
  EXPECT_STREQ(bytes, "kkc");
}

// The set must not grow the string. In "abcde", 0x82A0 fits twice and the single byte left over
// becomes 0, also when n is 2 and the count is already used up. With n = 1 three bytes remain and
// "cde" stays. When the high byte is no lead byte, as in 0x41A0, just the low byte is written.
TEST_F(StringOps, MultibyteSetKeepsWithinTheString) {
  struct Case {
    unsigned short ch;
    unsigned short n;  // 0xFFFF: StrSet
    std::string expected;
  } cases[] = {
      {0x82A0, 0xFFFF, std::string("\x82\xA0\x82\xA0\0\0", 6)},  // odd fifth byte ends the string
      {'z', 0xFFFF, std::string("zzzzz\0", 6)},
      {0x41A0, 0xFFFF, std::string("\xA0\xA0\xA0\xA0\xA0\0", 6)},  // 0x41 is no lead byte
      {0x82A0, 1, std::string("\x82\xA0" "cde\0", 6)},
      {0x82A0, 2, std::string("\x82\xA0\x82\xA0\0\0", 6)},
      {'z', 3, std::string("zzzde\0", 6)},
      {'z', 0, std::string("abcde\0", 6)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.ch) + " n=" + std::to_string(c.n));
    char s[6] = "abcde";
    char* result = c.n == 0xFFFF ? QXM_StrSet(multi_, s, c.ch) : QXM_StrnSet(multi_, s, c.ch, c.n);
    EXPECT_EQ(result, s);
    EXPECT_EQ(std::string(s, 6), c.expected);
  }
}

TEST_F(StringOps, AsciiTests) {
  EXPECT_EQ(QXN_IsAscii(0x7F), 1);
  EXPECT_EQ(QXN_IsAscii(0x80), 0);
  // 0x100 has a zero low byte, so this fails if the unit is cut to a byte before the test. The
  // string with 0x0100 further down checks the same for whole strings.
  EXPECT_EQ(QXW_IsAscii(0x100), 0);
  EXPECT_EQ(QXM_IsAscii(0x41), 1);
  EXPECT_EQ(QXN_IsStrAscii(""), 1);
  EXPECT_EQ(QXN_IsStrAscii("abc\x80"), 0);
  EXPECT_EQ(QXW_IsStrAscii(u"ab\u0080"), 0);
  EXPECT_EQ(QXW_IsStrAscii(u"ab\u0100"), 0);
  EXPECT_EQ(QXW_IsStrAscii(u"ab"), 1);
  EXPECT_EQ(QXM_IsStrAscii("a\x82\xA0"), 0);
}

// With sense 1 the scan stops at the first character outside the class, with sense 0 at the first
// one inside it. When nothing stops it, the narrow and wide forms answer the position where they
// ended, the terminator or text + n, and the multibyte form answers null. So "abc" with n = 2
// gives 2 in the first two and -1 in the last.
TEST_F(StringOps, ScanForClassResults) {
  struct Case {
    const char* text;
    uint32_t mask;
    uint8_t sense;
    unsigned short n;  // 0xFFFF: the uncounted form
    long narrow_wide, multi;
  } cases[] = {
      {"abc", kLower, 1, 0xFFFF, 3, -1},  // all pass: terminator versus null
      {"ab1c", kLower, 1, 0xFFFF, 2, 2},
      {"  x", kBlank, 1, 0xFFFF, 2, 2},
      {"123a", kLower, 0, 0xFFFF, 3, 3},
      {"ab1", kLower, 1, 3, 2, 2},    // the n-th character is the first that fails
      {"abc", kLower, 1, 2, 2, -1},   // all n pass
      {"abc", kLower, 1, 0, 0, -1},
      {"", kLower, 1, 0xFFFF, 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " n=" + std::to_string(c.n));
    std::u16string wide = Wide(c.text);
    if (c.n == 0xFFFF) {
      EXPECT_EQ(OffsetOf(QXN_StrScanForClass(narrow_, c.text, c.mask, c.sense), c.text), c.narrow_wide);
      EXPECT_EQ(OffsetOf<QXWCHAR>(QXW_StrScanForClass(wide_, wide.c_str(), c.mask, c.sense), wide.c_str()),
                c.narrow_wide);
      EXPECT_EQ(OffsetOf(QXM_StrScanForClass(multi_, c.text, c.mask, c.sense), c.text), c.multi);
    } else {
      EXPECT_EQ(OffsetOf(QXN_StrnScanForClass(narrow_, c.text, c.mask, c.sense, c.n), c.text), c.narrow_wide);
      EXPECT_EQ(OffsetOf<QXWCHAR>(QXW_StrnScanForClass(wide_, wide.c_str(), c.mask, c.sense, c.n), wide.c_str()),
                c.narrow_wide);
      EXPECT_EQ(OffsetOf(QXM_StrnScanForClass(multi_, c.text, c.mask, c.sense, c.n), c.text), c.multi);
    }
  }
  // The double-byte 0x8220 is not a blank although its trail byte is the space.
  const char text[] = " \x82 x";
  EXPECT_EQ(OffsetOf(QXM_StrScanForClass(multi_, text, kBlank, 1), text), 1);
}

// Start trims leading characters of the class and End trailing ones, so "  ab c " becomes "ab c "
// or "  ab c" and the inner space stays. The forms ending in Str write their result to out and
// take the text as a constant.
TEST_F(StringOps, TrimmingPerVariant) {
  struct Case {
    const char* text;
    const char* start;
    const char* end;
  } cases[] = {
      {"   ", "", ""},
      {"", "", ""},
      {"  ab c ", "ab c ", "  ab c"},
      {"abc", "abc", "abc"},
      {"\t\nx\t", "x\t", "\t\nx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("[") + c.text + "]");
    // Two copies, because the in-place trims need writable text and one result must not become the
    // input of the other. They are filled again before the multibyte calls for the same reason.
    char n1[16], n2[16], out[16];
    std::strcpy(n1, c.text);
    std::strcpy(n2, c.text);
    EXPECT_STREQ(QXN_StrTrimClassStart(narrow_, n1, kSpace), c.start);
    EXPECT_STREQ(QXN_StrTrimClassEnd(narrow_, n2, kSpace), c.end);
    EXPECT_STREQ(QXN_StrTrimClassStartStr(narrow_, out, c.text, kSpace), c.start);
    EXPECT_STREQ(QXN_StrTrimClassEndStr(narrow_, out, c.text, kSpace), c.end);

    std::u16string w1 = Wide(c.text), w2 = Wide(c.text);
    QXWCHAR wout[16];
    EXPECT_EQ(std::u16string(QXW_StrTrimClassStart(wide_, w1.data(), kSpace)), Wide(c.start));
    EXPECT_EQ(std::u16string(QXW_StrTrimClassEnd(wide_, w2.data(), kSpace)), Wide(c.end));
    // The temporary from Wide lives until the end of the full expression, so its c_str() stays
    // valid through the call and the copy into a u16string.
    EXPECT_EQ(std::u16string(QXW_StrTrimClassStartStr(wide_, wout, Wide(c.text).c_str(), kSpace)), Wide(c.start));
    EXPECT_EQ(std::u16string(QXW_StrTrimClassEndStr(wide_, wout, Wide(c.text).c_str(), kSpace)), Wide(c.end));

    std::strcpy(n1, c.text);
    std::strcpy(n2, c.text);
    EXPECT_STREQ(QXM_StrTrimClassStart(multi_, n1, kSpace), c.start);
    EXPECT_STREQ(QXM_StrTrimClassEnd(multi_, n2, kSpace), c.end);
    EXPECT_STREQ(QXM_StrTrimClassStartStr(multi_, out, c.text, kSpace), c.start);
    EXPECT_STREQ(QXM_StrTrimClassEndStr(multi_, out, c.text, kSpace), c.end);
  }
  // A double-byte character whose trail byte is a space stays whole at either end.
  char tail[16] = "  \x82  ";
  // Of the two spaces after 0x82 the first is its trail byte, so just the last one goes. Looking
  // backwards from the end cannot tell them apart; the character boundaries follow from reading
  // the string from its start.
  EXPECT_STREQ(QXM_StrTrimClassEnd(multi_, tail, kSpace), "  \x82 ");
  char head[16] = "\x82  x";
  EXPECT_STREQ(QXM_StrTrimClassStart(multi_, head, kSpace), "\x82  x");
}

// A non-null text starts a new scan and null goes on with the saved position. Runs of delimiters
// count as one, so "a,,b" yields two tokens, and asking again after the end still gives null. The
// texts are arrays because the scan ends a token inside the caller's buffer.
TEST_F(StringOps, TokensSkipEmptyFieldsInEveryVariant) {
  char narrow[] = "a,,b";
  EXPECT_STREQ(QXN_StrScanForTokens(narrow, ","), "a");
  EXPECT_STREQ(QXN_StrScanForTokens(nullptr, ","), "b");
  EXPECT_EQ(QXN_StrScanForTokens(nullptr, ","), nullptr);
  EXPECT_EQ(QXN_StrScanForTokens(nullptr, ","), nullptr);

  std::u16string wide = u"a,,b";
  EXPECT_EQ(std::u16string(QXW_StrScanForTokens(wide.data(), u",")), u"a");
  EXPECT_EQ(std::u16string(QXW_StrScanForTokens(nullptr, u",")), u"b");
  EXPECT_EQ(QXW_StrScanForTokens(nullptr, u","), nullptr);

  char leading[] = ",,";
  EXPECT_EQ(QXN_StrScanForTokens(leading, ","), nullptr);
}

TEST_F(StringOps, MultibyteTokensContinueAfterBothBytesOfADelimiter) {
  // The delimiter 0x8140; 0x8240 has the same trail byte and is no delimiter.
  char text[] = "x\x81\x40y\x82\x40z\x81\x40";
  const char delimiters[] = "\x81\x40";
  char* first = QXM_StrScanForTokens(multi_, text, delimiters);
  EXPECT_EQ(first, text);
  EXPECT_STREQ(first, "x");
  char* second = QXM_StrScanForTokens(multi_, nullptr, delimiters);
  // 'x' is at 0, the delimiter at 1 and 2, and 'y' at 3. Resuming after one byte of the delimiter
  // would give text + 2, where its trail byte 0x40 would read as a character.
  EXPECT_EQ(second, text + 3);
  EXPECT_STREQ(second, "y\x82\x40z");
  EXPECT_EQ(QXM_StrScanForTokens(multi_, nullptr, delimiters), nullptr);
}

TEST_F(StringOps, TheSavedPositionBelongsToTheThread) {
  char mine[] = "a b";
  EXPECT_STREQ(QXN_StrScanForTokens(mine, " "), "a");
  std::thread other([] {
    char theirs[] = "x y";
    EXPECT_STREQ(QXN_StrScanForTokens(theirs, " "), "x");
    EXPECT_STREQ(QXN_StrScanForTokens(nullptr, " "), "y");
  });
  // The join comes before the next call here, so the other thread has finished a whole scan of its
  // own while this one is halfway. With a shared position the next token would not be "b".
  other.join();
  EXPECT_STREQ(QXN_StrScanForTokens(nullptr, " "), "b");
}

// Unlike the case-sensitive narrow and wide searches, searching for 0 gives null here and not the
// terminator.
TEST_F(StringOps, CaseInsensitiveCharacterSearch) {
  const char narrow[] = "xAbc";
  EXPECT_EQ(OffsetOf(QXN_StrChri(narrow_, narrow, 'a'), narrow), 1);
  EXPECT_EQ(OffsetOf(QXN_StrChri(narrow_, narrow, 'B'), narrow), 2);
  EXPECT_EQ(QXN_StrChri(narrow_, narrow, 'z'), nullptr);
  EXPECT_EQ(QXN_StrChri(narrow_, narrow, 0), nullptr);
  std::u16string wide = u"\u3042Ab";
  EXPECT_EQ(OffsetOf<QXWCHAR>(QXW_StrChri(wide_, wide.c_str(), 'a'), wide.c_str()), 1);
  EXPECT_EQ(OffsetOf<QXWCHAR>(QXW_StrChri(wide_, wide.c_str(), 0x3042), wide.c_str()), 0);
  // The trail byte 'a' of 0x8261 is not a character.
  const char multi[] = "\x82" "aA";
  EXPECT_EQ(OffsetOf(QXM_StrChri(multi_, multi, 'a'), multi), 2);
  EXPECT_EQ(OffsetOf(QXM_StrChri(multi_, multi, 0x8261), multi), 0);
}

TEST_F(StringOps, CaseInsensitiveSubstringSearch) {
  const char text[] = "Hello World";
  EXPECT_EQ(OffsetOf(QXN_StrStri(narrow_, text, "WORLD"), text), 6);
  EXPECT_EQ(OffsetOf(QXN_StrStri(narrow_, text, ""), text), 0);
  EXPECT_EQ(QXN_StrStri(narrow_, "", "a"), nullptr);
  EXPECT_EQ(QXN_StrStri(narrow_, text, "worlds"), nullptr);
  std::u16string wide = u"Hello World";
  EXPECT_EQ(OffsetOf<QXWCHAR>(QXW_StrStri(wide_, wide.c_str(), u"o w"), wide.c_str()), 4);
  // Multibyte offsets are in bytes.
  const char multi[] = "\x82\xA0" "abc";
  // 0x82A0 takes two bytes and 'a' one, so "bc" begins at byte 3 although it is the third
  // character, at character index 2.
  EXPECT_EQ(OffsetOf(QXM_StrStri(multi_, multi, "BC"), multi), 3);
}

// A failed allocation gives null, the same answer as no match, so a caller cannot tell the two
// apart. The last search succeeds once allocations work again, which shows that the earlier nulls
// came from the failures. TearDown also stops the failures before it ends the client.
TEST_F(StringOps, CaseInsensitiveSubstringSearchWithoutMemory) {
  host::FailAllocationAfter(1);
  EXPECT_EQ(QXN_StrStri(narrow_, "Hello", "LL"), nullptr);
  host::FailAllocationAfter(0);
  std::u16string wide = u"Hello";
  EXPECT_EQ(QXW_StrStri(wide_, wide.c_str(), u"LL"), nullptr);
  host::StopFailingAllocations();
  EXPECT_NE(QXN_StrStri(narrow_, "Hello", "LL"), nullptr);
}

// Without a client no thread is registered.
TEST(StringOpsWithoutClient, TokensNeedARegisteredThread) {
  // A client left registered in the process would make the tokeniser work and void the premise, so
  // the test is skipped then.
  if (CurrentClient() != nullptr) GTEST_SKIP() << "a client is still registered";
  char text[] = "a b";
  EXPECT_EQ(QXN_StrScanForTokens(text, " "), nullptr);
  // The text must be unchanged: had the scan ended a token before giving up, it would read "a".
  EXPECT_STREQ(text, "a b");
}

}  // namespace
}  // namespace qxw32
