#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <string>

#include "ctype/ctype_data.h"
#include "frame/thread.h"
#include "test_support.h"

namespace qxw32 {
namespace {

using test_support::BuildTestLocale;
using test_support::ClientTest;

// The system locales, and a Multibyte locale with the lead bytes 0x81..0x9F.
class Match : public ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    multi_ = BuildTestLocale("ja_JP.TEST", Variant::kMulti);
    ASSERT_NE(multi_, nullptr);
    uint8_t* map = ToLocale(multi_)->lead_byte_map;
    for (unsigned b = 0x81; b <= 0x9F; ++b) map[b >> 3] |= static_cast<uint8_t>(1u << (b & 7));
    narrow_ = QXN_GetSysLocale();
    wide_ = QXW_GetSysLocale();
  }
  HLOCALE multi_ = nullptr;
  HLOCALE narrow_ = nullptr;
  HLOCALE wide_ = nullptr;
};

std::u16string Wide(const std::string& ascii) {
  std::u16string out;
  for (char c : ascii) out.push_back(static_cast<unsigned char>(c));
  return out;
}

int Sign(int value) { return (value > 0) - (value < 0); }

TEST_F(Match, ExactResultForms) {
  struct Case {
    const char* s1;
    const char* s2;
    int narrow;  // Narrow and Multibyte: the difference of the bytes; Wide: its sign
  } cases[] = {
      {"abc", "abd", -1}, {"abd", "abc", 1},   {"abc", "ab", 99},  {"ab", "abc", -99},
      {"abc", "abc", 0},  {"", "", 0},         {"\xE9", "a", 0xE9 - 'a'},  // bytes are unsigned
      {"A", "a", 'A' - 'a'},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.s1) + " / " + c.s2);
    EXPECT_EQ(QXN_StrMatch(narrow_, c.s1, c.s2), c.narrow);
    EXPECT_EQ(QXM_StrMatch(multi_, c.s1, c.s2), c.narrow);
    EXPECT_EQ(QXW_StrMatch(wide_, Wide(c.s1).c_str(), Wide(c.s2).c_str()), Sign(c.narrow));
  }
  std::u16string high = u"\u8000", low = u"\u0001";
  EXPECT_EQ(QXW_StrMatch(wide_, high.c_str(), low.c_str()), 1);
}

TEST_F(Match, CountedResultForms) {
  struct Case {
    const char* s1;
    const char* s2;
    unsigned short n;
    int narrow;
  } cases[] = {
      {"abcX", "abcY", 3, 0}, {"abcX", "abcY", 0, 0}, {"abcX", "abcY", 4, 'X' - 'Y'},
      {"ab", "ab", 10, 0},    {"abc", "ab", 3, 'c'},  {"b", "a", 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.s1) + " / " + c.s2 + " n=" + std::to_string(c.n));
    EXPECT_EQ(QXN_StrnMatch(narrow_, c.s1, c.s2, c.n), c.narrow);
    EXPECT_EQ(QXW_StrnMatch(wide_, Wide(c.s1).c_str(), Wide(c.s2).c_str(), c.n), Sign(c.narrow));
    EXPECT_EQ(QXM_StrnMatch(multi_, c.s1, c.s2, c.n), Sign(c.narrow));
  }
  // Multibyte compares character values and counts characters.
  EXPECT_EQ(QXM_StrnMatch(multi_, "\x82\xA0" "a", "\x82\xA1" "a", 1), -1);
  EXPECT_EQ(QXM_StrnMatch(multi_, "\x82\xA0" "a", "a", 5), 1);
  EXPECT_EQ(QXM_StrnMatch(multi_, "\x82\xA0" "aX", "\x82\xA0" "aY", 2), 0);
}

TEST_F(Match, CaseInsensitiveForms) {
  struct Case {
    const char* s1;
    const char* s2;
    int sign;
  } cases[] = {
      {"Hello", "HELLO", 0}, {"abc", "ABD", -1}, {"abd", "ABC", 1}, {"abc", "AB", 1}, {"", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.s1) + " / " + c.s2);
    EXPECT_EQ(Sign(QXN_StrMatchi(narrow_, c.s1, c.s2)), c.sign);
    EXPECT_EQ(Sign(QXW_StrMatchi(wide_, Wide(c.s1).c_str(), Wide(c.s2).c_str())), c.sign);
    EXPECT_EQ(Sign(QXM_StrMatchi(multi_, c.s1, c.s2)), c.sign);
    EXPECT_EQ(Sign(QXN_QStrMatchi(narrow_, c.s1, c.s2)), c.sign);
    EXPECT_EQ(Sign(QXW_QStrMatchi(wide_, Wide(c.s1).c_str(), Wide(c.s2).c_str())), c.sign);
    EXPECT_EQ(Sign(QXM_QStrMatchi(multi_, c.s1, c.s2)), c.sign);
  }
  // The mapped forms answer what the exact compare of the upper-case forms answers.
  EXPECT_EQ(QXN_StrMatchi(narrow_, "abc", "ABD"), 'C' - 'D');
  EXPECT_EQ(QXN_StrMatchi(narrow_, "abc", "ab"), 'C');
  EXPECT_EQ(QXW_StrMatchi(wide_, u"abd", u"ABC"), 1);
  // The quick forms answer the difference at a terminator unmapped.
  EXPECT_EQ(QXN_QStrMatchi(narrow_, "abc", "AB"), 'c');
  EXPECT_EQ(QXN_QStrMatchi(narrow_, "ab", "ABC"), -'C');
  EXPECT_EQ(QXM_QStrMatchi(multi_, "\x82\xA0" "a", "\x82\xA0" "B"), 'A' - 'B');
}

TEST_F(Match, CountedCaseInsensitiveForms) {
  EXPECT_EQ(QXN_StrnMatchi(narrow_, "abcX", "ABCY", 3), 0);
  EXPECT_LT(QXN_StrnMatchi(narrow_, "abcX", "ABCY", 4), 0);
  EXPECT_EQ(QXN_StrnMatchi(narrow_, "abcX", "ABCY", 0), 0);
  EXPECT_EQ(QXW_StrnMatchi(wide_, u"abcX", u"ABCY", 3), 0);
  EXPECT_EQ(QXM_StrnMatchi(multi_, "\x82\xA0" "bX", "\x82\xA0" "BY", 2), 0);
  EXPECT_NE(QXM_StrnMatchi(multi_, "\x82\xA0" "bX", "\x82\xA0" "BY", 3), 0);
  EXPECT_EQ(QXN_QStrnMatchi(narrow_, "abX", "ABY", 2), 0);
  EXPECT_EQ(QXN_QStrnMatchi(narrow_, "x", "y", 0), 0);
  EXPECT_LT(QXW_QStrnMatchi(wide_, u"abX", u"ABY", 3), 0);
  EXPECT_EQ(QXM_QStrnMatchi(multi_, "\x82\xA0" "bX", "\x82\xA0" "BY", 2), 0);
}

TEST_F(Match, TranslationIndexes) {
  struct Case {
    short index;
    const char* s1;
    const char* s2;
    int sign;
  } cases[] = {
      {0, "abc", "ABC", 0},   // toupper
      {1, "ABC", "abd", -1},  // tolower
      {2, "abc", "xyz", 0},   // above the translation count: two empty strings
      {8, "abc", "xyz", 0},
      {-1, "abc", "xyz", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    EXPECT_EQ(Sign(QXN_StrMatchEx(narrow_, c.s1, c.s2, c.index)), c.sign);
    EXPECT_EQ(Sign(QXW_StrMatchEx(wide_, Wide(c.s1).c_str(), Wide(c.s2).c_str(), c.index)), c.sign);
    EXPECT_EQ(Sign(QXM_StrMatchEx(multi_, c.s1, c.s2, c.index)), c.sign);
  }
}

// Two long strings that differ only at position at, in case-insensitive ways or not.
struct LongPair {
  std::string s1, s2;
};
LongPair DifferAt(size_t length, size_t at) {
  LongPair pair{std::string(length, 'a'), std::string(length, 'A')};
  pair.s2[at] = 'B';
  return pair;
}

TEST_F(Match, MappedFormsCompareWhatFitsInAHalf) {
  // Narrow: 2047 characters; Wide: 1023.
  LongPair late = DifferAt(3000, 2500), edge = DifferAt(3000, 2047), early = DifferAt(3000, 2046);
  EXPECT_EQ(QXN_StrMatchi(narrow_, late.s1.c_str(), late.s2.c_str()), 0);
  EXPECT_EQ(QXN_StrMatchi(narrow_, edge.s1.c_str(), edge.s2.c_str()), 0);
  EXPECT_LT(QXN_StrMatchi(narrow_, early.s1.c_str(), early.s2.c_str()), 0);
  EXPECT_EQ(QXN_StrnMatchi(narrow_, late.s1.c_str(), late.s2.c_str(), 3000), 0);
  EXPECT_EQ(QXN_StrMatchEx(narrow_, late.s1.c_str(), late.s2.c_str(), 0), 0);
  // The multibyte system locale has no lead bytes: its characters are bytes.
  EXPECT_EQ(QXM_StrMatchi(QXM_GetSysLocale(), edge.s1.c_str(), edge.s2.c_str()), 0);
  EXPECT_LT(QXM_StrMatchi(QXM_GetSysLocale(), early.s1.c_str(), early.s2.c_str()), 0);
  // The quick forms have no limit.
  EXPECT_LT(QXN_QStrMatchi(narrow_, late.s1.c_str(), late.s2.c_str()), 0);

  LongPair wide_edge = DifferAt(1500, 1023), wide_early = DifferAt(1500, 1022);
  EXPECT_EQ(QXW_StrMatchi(wide_, Wide(wide_edge.s1).c_str(), Wide(wide_edge.s2).c_str()), 0);
  EXPECT_LT(QXW_StrMatchi(wide_, Wide(wide_early.s1).c_str(), Wide(wide_early.s2).c_str()), 0);

  // 1500 double-byte characters: those within the first 2047 bytes take part.
  std::string dbcs1, dbcs2;
  for (int i = 0; i < 1500; ++i) {
    dbcs1 += "\x82\xA0";
    dbcs2 += i == 1100 ? "\x82\xA1" : "\x82\xA0";
  }
  EXPECT_EQ(QXM_StrMatchi(multi_, dbcs1.c_str(), dbcs2.c_str()), 0);
  dbcs2[2 * 1000 + 1] = '\xA1';
  EXPECT_LT(QXM_StrMatchi(multi_, dbcs1.c_str(), dbcs2.c_str()), 0);
}

TEST_F(Match, QuickFormsOverEqualRuns) {
  // Long equal runs are skipped whole; the difference after them must still count.
  for (size_t at : {0u, 15u, 16u, 17u, 63u, 64u, 200u}) {
    SCOPED_TRACE(at);
    std::string s1(256, 'q'), s2(256, 'q');
    s2[at] = 'Q';
    EXPECT_EQ(QXN_QStrMatchi(narrow_, s1.c_str(), s2.c_str()), 0);
    s2[at] = 'r';
    EXPECT_EQ(QXN_QStrMatchi(narrow_, s1.c_str(), s2.c_str()), 'Q' - 'R');
    EXPECT_EQ(QXN_QStrnMatchi(narrow_, s1.c_str(), s2.c_str(), static_cast<unsigned short>(at)), 0);
    std::string shorter = s1.substr(0, at);
    EXPECT_EQ(QXN_QStrMatchi(narrow_, s1.c_str(), shorter.c_str()), 'q');
  }
}

// Texts of exactly one head's length, and one byte longer: the byte after an equal head decides.
TEST_F(Match, QuickFormsAroundTheEndOfTheFirstVectors) {
  for (size_t length : {63u, 64u, 65u}) {
    SCOPED_TRACE(length);
    std::string s1(length, 'k'), s2(length, 'K');
    EXPECT_EQ(QXN_QStrMatchi(narrow_, s1.c_str(), s2.c_str()), 0);
    EXPECT_EQ(QXN_QStrMatchi(narrow_, s1.c_str(), (s2 + "z").c_str()), -'z');
    EXPECT_EQ(QXN_QStrMatchi(narrow_, (s1 + "a").c_str(), s2.c_str()), 'a');
    EXPECT_EQ(QXN_QStrMatchi(narrow_, (s1 + "a").c_str(), (s2 + "B").c_str()), 'A' - 'B');
    EXPECT_EQ(QXN_QStrnMatchi(narrow_, (s1 + "a").c_str(), (s2 + "B").c_str(), static_cast<unsigned short>(length)), 0);
  }
}

// The reference: one upper-case look-up per byte.
int ReferenceQuick(const char* a, const char* b) {
  for (;; ++a, ++b) {
    int ca = static_cast<unsigned char>(*a), cb = static_cast<unsigned char>(*b);
    if (ca == 0 || cb == 0) return ca - cb;
    ca = ca >= 'a' && ca <= 'z' ? ca - 32 : ca;
    cb = cb >= 'a' && cb <= 'z' ? cb - 32 : cb;
    if (ca != cb) return ca - cb;
  }
}

// Texts that end at the last byte of a page before an unreadable page, with a difference near
// the end: the vectors reach back over compared bytes there and never into the next page.
TEST_F(Match, QuickFormsAtTheEndOfAPage) {
  const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  char* pages[2];
  for (char*& p : pages) {
    void* map = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(map, MAP_FAILED);
    p = static_cast<char*>(map);
    ASSERT_EQ(mprotect(p + page, page, PROT_NONE), 0);
  }
  const char* const kPunctuation = "@[`{ ";
  for (size_t length : {1u, 31u, 32u, 33u, 40u, 63u, 64u, 65u, 100u, 200u}) {
    for (size_t shift : {0u, 5u}) {  // the second text ends shift bytes before its page end
      for (size_t at = 0; at < length; at += 1 + at / 8) {
        for (int kind = 0; kind < 4; ++kind) {
          SCOPED_TRACE("length " + std::to_string(length) + " shift " + std::to_string(shift) + " at " +
                       std::to_string(at) + " kind " + std::to_string(kind));
          char* a = pages[0] + page - length - 1;
          char* b = pages[1] + page - length - 1 - shift;
          for (size_t i = 0; i < length; ++i) a[i] = b[i] = static_cast<char>('a' + i % 26);
          a[length] = b[length] = 0;
          // 0: other case; 1: other letter; 2: characters that differ in bit 0x20 but are no
          // letters; 3: the first text ends early.
          if (kind == 0) b[at] = static_cast<char>(b[at] - 32);
          if (kind == 1) b[at] = static_cast<char>(b[at] == 'z' ? 'y' : b[at] + 1);
          if (kind == 2) {
            a[at] = kPunctuation[at % 4];
            b[at] = static_cast<char>(a[at] ^ 0x20);
          }
          if (kind == 3) a[at] = 0;
          ASSERT_EQ(QXN_QStrMatchi(narrow_, a, b), ReferenceQuick(a, b));
          ASSERT_EQ(QXN_QStrnMatchi(narrow_, a, b, static_cast<unsigned short>(at)), 0);
        }
      }
    }
  }
  for (char* p : pages) munmap(p, 2 * page);
}

TEST_F(Match, QuickFormsWithoutAnUpperCaseTable) {
  // A private copy of the built-in data without "toupper", for this locale only.
  HLOCALE h = BuildTestLocale("xx_XX.TEST", Variant::kNarrow);
  CLocale* locale = ToLocale(h);
  CtypeData<Variant::kNarrow> data = *static_cast<CtypeData<Variant::kNarrow>*>(locale->category_data[kCtype]);
  data.upper_table = nullptr;
  void* shared = locale->category_data[kCtype];
  locale->category_data[kCtype] = &data;
  EXPECT_EQ(QXN_QStrMatchi(h, "abc", "ABC"), 'a' - 'A');
  EXPECT_EQ(QXN_QStrMatchi(h, "abc", "abc"), 0);
  locale->category_data[kCtype] = shared;
  EXPECT_EQ(QXN_QStrMatchi(h, "abc", "ABC"), 0);
}

TEST_F(Match, MappedFormsWithoutAScratchBuffer) {
  Thread* thread = CurrentThread();
  ASSERT_NE(thread, nullptr);
  uint8_t* scratch = thread->scratch;
  uint32_t size = thread->scratch_size;
  thread->scratch = nullptr;
  thread->scratch_size = 0;
  EXPECT_EQ(QXN_StrMatchi(narrow_, "a", "b"), 0);
  EXPECT_EQ(QXW_StrnMatchi(wide_, u"a", u"b", 1), 0);
  EXPECT_EQ(QXM_StrMatchEx(multi_, "a", "b", 0), 0);
  // The exact and quick forms need none.
  EXPECT_LT(QXN_StrMatch(narrow_, "a", "b"), 0);
  EXPECT_LT(QXN_QStrMatchi(narrow_, "a", "b"), 0);
  thread->scratch = scratch;
  thread->scratch_size = size;
  EXPECT_LT(QXN_StrMatchi(narrow_, "a", "b"), 0);
}

}  // namespace
}  // namespace qxw32
