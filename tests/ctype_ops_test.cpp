// Classifying and translating characters and strings in the three variants: the built-in data,
// the core queries, and library locales with named classes, sequence mappings and double-byte
// characters.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "frame/thread.h"
#include "library/writer/ctype_payload.h"
#include "library_fixture.h"
#include "qxw32.h"
#include "test_support.h"

namespace qxw32 {
namespace {

using test_support::ClientTest;
using test_support::TempDir;
using writer::CtypePlan;
using writer::SequencePlan;
using writer::TranslationPlan;

constexpr Variant kVariants[] = {Variant::kNarrow, Variant::kWide, Variant::kMulti};

// The name is also part of the file name in CtypeLibrary::Open, so a test that opens one locale
// name in three variants writes three separate library files.
std::string VariantName(Variant v) {
  return v == Variant::kNarrow ? "Narrow" : v == Variant::kWide ? "Wide" : "Multibyte";
}

// Text in a variant's units, from bytes: Wide takes each byte as one unit, or codes directly.
struct Text {
  // Both buffers are writable because the in-place operations convert inside them.
  std::vector<char> bytes;     // Narrow and Multibyte, terminated
  std::vector<char16_t> wide;  // terminated
};

// The cast to uint8_t stops sign extension where char is signed: byte 0xDF must become unit
// 0x00DF, not 0xFFDF, or Wide lookups would go to another page of the table.
Text MakeText(const std::string& bytes) {
  Text t;
  t.bytes.assign(bytes.begin(), bytes.end());
  t.bytes.push_back('\0');
  for (char c : bytes) t.wide.push_back(static_cast<uint8_t>(c));
  t.wide.push_back(0);
  return t;
}

// Stops at the first terminator. A unit above 0xFF has no byte form and becomes '?', so tests that
// expect double-byte codes in Wide output call the QXW_ functions directly instead of going
// through Ops.
std::string WideToBytes(const char16_t* s) {
  std::string out;
  for (; *s != 0; ++s) out += static_cast<char>(*s <= 0xFF ? *s : '?');
  return out;
}

// The exported operations of one variant on text given as bytes (Wide: one unit per byte), so
// that one table of cases runs through all three.
class Ops {
 public:
  // Ops stores the variant and nothing else. The locale handle comes with each call and has to
  // belong to the same variant, which the tests ensure by taking both from one loop variable or
  // one Open call.
  explicit Ops(Variant v) : v_(v) {}

  // Each string operation hands Run one lambda per variant, and Run calls the one that v_ selects.
  // The lambdas capture the handle, index and limits, so Run supplies just the two buffers.
  uint16_t StrTranslation(HLOCALE h, const std::string& in, short index, uint16_t size, std::string* out) const {
    return Run(
        in, size, out, [&](char* d, const char* s) { return QXN_StrTranslation(h, d, s, index, size); },
        [&](char16_t* d, const char16_t* s) { return QXW_StrTranslation(h, d, s, index, size); },
        [&](char* d, const char* s) { return QXM_StrTranslation(h, d, s, index, size); });
  }
  // Two limits apply: count bounds the characters read from the source, size the characters
  // written to the destination. Whichever is reached first ends the text.
  uint16_t StrnTranslation(HLOCALE h, const std::string& in, short index, uint16_t count, uint16_t size,
                           std::string* out) const {
    return Run(
        in, size, out, [&](char* d, const char* s) { return QXN_StrnTranslation(h, d, s, index, count, size); },
        [&](char16_t* d, const char16_t* s) { return QXW_StrnTranslation(h, d, s, index, count, size); },
        [&](char* d, const char* s) { return QXM_StrnTranslation(h, d, s, index, count, size); });
  }
  // Takes no translation index. With a locale whose first translation is "toupper" it must agree
  // with StrTranslation at index 0, which SequenceMappings checks row by row.
  uint16_t StrUpperEx(HLOCALE h, const std::string& in, uint16_t size, std::string* out) const {
    return Run(
        in, size, out, [&](char* d, const char* s) { return QXN_StrUpperEx(h, d, s, size); },
        [&](char16_t* d, const char16_t* s) { return QXW_StrUpperEx(h, d, s, size); },
        [&](char* d, const char* s) { return QXM_StrUpperEx(h, d, s, size); });
  }
  uint16_t StrnUpperEx(HLOCALE h, const std::string& in, uint16_t count, uint16_t size, std::string* out) const {
    return Run(
        in, size, out, [&](char* d, const char* s) { return QXN_StrnUpperEx(h, d, s, count, size); },
        [&](char16_t* d, const char16_t* s) { return QXW_StrnUpperEx(h, d, s, count, size); },
        [&](char* d, const char* s) { return QXM_StrnUpperEx(h, d, s, count, size); });
  }
  // In place: the text as the string's own buffer holds it afterwards, up to its first
  // terminator.
  std::string StrUpper(HLOCALE h, const std::string& in) const {
    return InPlace(
        in, [&](char* s) { return QXN_StrUpper(h, s); }, [&](char16_t* s) { return QXW_StrUpper(h, s); },
        [&](char* s) { return QXM_StrUpper(h, s); });
  }
  std::string StrLower(HLOCALE h, const std::string& in) const {
    return InPlace(
        in, [&](char* s) { return QXN_StrLower(h, s); }, [&](char16_t* s) { return QXW_StrLower(h, s); },
        [&](char* s) { return QXM_StrLower(h, s); });
  }
  std::string StrnUpper(HLOCALE h, const std::string& in, uint16_t count) const {
    return InPlace(
        in, [&](char* s) { return QXN_StrnUpper(h, s, count); },
        [&](char16_t* s) { return QXW_StrnUpper(h, s, count); }, [&](char* s) { return QXM_StrnUpper(h, s, count); });
  }
  // The text is copied first because the call takes a terminated buffer in the variant's own unit.
  // The integer answer is reduced to a bool, so tests do not depend on which nonzero value comes
  // back.
  bool IsStrClass(HLOCALE h, const std::string& in, uint32_t mask) const {
    Text t = MakeText(in);
    switch (v_) {
      case Variant::kNarrow:
        return QXN_IsStrClass(h, t.bytes.data(), mask) != 0;
      case Variant::kWide:
        return QXW_IsStrClass(h, t.wide.data(), mask) != 0;
      case Variant::kMulti:
        return QXM_IsStrClass(h, t.bytes.data(), mask) != 0;
    }
    return false;
  }
  // The Narrow cast keeps the low eight bits: 0x8261 would be looked up as 0x61, the letter 'a'.
  // Tests therefore pass codes above 0xFF only to the other two variants.
  uint32_t GetCharClass(HLOCALE h, uint16_t ch) const {
    switch (v_) {
      case Variant::kNarrow:
        return QXN_GetCharClass(h, static_cast<unsigned char>(ch));
      case Variant::kWide:
        return QXW_GetCharClass(h, ch);
      case Variant::kMulti:
        return QXM_GetCharClass(h, ch);
    }
    // Reached only if v_ holds none of the three enumerators.
    return 0;
  }
  bool IsClass(HLOCALE h, uint16_t ch, uint32_t mask) const {
    switch (v_) {
      case Variant::kNarrow:
        return QXN_IsClass(h, static_cast<unsigned char>(ch), mask) != 0;
      case Variant::kWide:
        return QXW_IsClass(h, ch, mask) != 0;
      case Variant::kMulti:
        return QXM_IsClass(h, ch, mask) != 0;
    }
    return false;
  }
  // All variants' results are widened to uint16_t, so that one expected value serves the three of
  // them. The same truncation of ch applies to Narrow as in GetCharClass.
  uint16_t ToUpper(HLOCALE h, uint16_t ch) const {
    switch (v_) {
      case Variant::kNarrow:
        return QXN_ToUpper(h, static_cast<unsigned char>(ch));
      case Variant::kWide:
        return QXW_ToUpper(h, ch);
      case Variant::kMulti:
        return QXM_ToUpper(h, ch);
    }
    return 0;
  }
  uint16_t ToLower(HLOCALE h, uint16_t ch) const {
    switch (v_) {
      case Variant::kNarrow:
        return QXN_ToLower(h, static_cast<unsigned char>(ch));
      case Variant::kWide:
        return QXW_ToLower(h, ch);
      case Variant::kMulti:
        return QXM_ToLower(h, ch);
    }
    return 0;
  }
  // index is signed, so tests can also pass a negative index, for which the character is expected
  // back unchanged.
  uint16_t ToTranslation(HLOCALE h, uint16_t ch, short index) const {
    switch (v_) {
      case Variant::kNarrow:
        return QXN_ToTranslation(h, static_cast<unsigned char>(ch), index);
      case Variant::kWide:
        return QXW_ToTranslation(h, ch, index);
      case Variant::kMulti:
        return QXM_ToTranslation(h, ch, index);
    }
    return 0;
  }

 private:
  static constexpr char kFill = '~';

  // The destination starts filled with kFill so that a missing terminator shows; *out gets it
  // up to the first terminator.
  template <class N, class W, class M>
  uint16_t Run(const std::string& in, uint16_t size, std::string* out, N narrow, W wide, M multi) const {
    Text t = MakeText(in);
    // size counts characters, and a Multibyte character can take two bytes, hence the factor of
    // two. The extra 16 units leave room for terminators and visible fill: size 10 gives 36 units.
    size_t room = 2 * static_cast<size_t>(size) + 16;
    uint16_t result = 0;
    if (v_ == Variant::kWide) {
      std::vector<char16_t> d(room, kFill);
      // The last unit is zeroed so that reading the result back always ends inside the buffer,
      // even when the operation writes no terminator. The caller then sees the fill: "ABC~~~" and
      // so on.
      d.back() = 0;
      result = wide(d.data(), t.wide.data());
      *out = WideToBytes(d.data());
    } else {
      std::vector<char> d(room, kFill);
      d.back() = 0;
      result = v_ == Variant::kNarrow ? narrow(d.data(), t.bytes.data()) : multi(d.data(), t.bytes.data());
      *out = d.data();
    }
    return result;
  }

  template <class N, class W, class M>
  std::string InPlace(const std::string& in, N narrow, W wide, M multi) const {
    // Works on a private copy, so the caller's string stays unchanged and can be used again for
    // the next variant.
    Text t = MakeText(in);
    if (v_ == Variant::kWide) {
      // The in-place functions must return the pointer they were given.
      EXPECT_EQ(wide(t.wide.data()), t.wide.data());
      return WideToBytes(t.wide.data());
    }
    char* s = t.bytes.data();
    EXPECT_EQ(v_ == Variant::kNarrow ? narrow(s) : multi(s), s);
    // Converting to std::string stops at the first terminator, so text that the operation cut off
    // does not appear in the result.
    return s;
  }

  Variant v_;
};

// The built-in locales are separate handles per variant; this pairs each variant with its own.
HLOCALE SysLocaleOf(Variant v) {
  return v == Variant::kNarrow ? QXN_GetSysLocale() : v == Variant::kWide ? QXW_GetSysLocale() : QXM_GetSysLocale();
}

// --- The built-in data ---

class BuiltinCtype : public ClientTest {};

TEST_F(BuiltinCtype, ClassTable) {
  struct Row {
    uint16_t ch;
    uint32_t value;
  };
  // The rows take the first and last code of each run of equal values, so a boundary off by one
  // shows. For example 'f' is 0x14 and 'g' is 0x04: the hexadecimal-digit bit 0x10 ends exactly
  // between them.
  const Row rows[] = {{0, 0x20},   {7, 0x20},   {8, 0x21},   {9, 0x21},   {13, 0x21},  {14, 0x20},
                      {31, 0x20},  {' ', 0x81}, {'!', 0x40}, {'/', 0x40}, {'0', 0x12}, {'9', 0x12},
                      {':', 0x40}, {'@', 0x40}, {'A', 0x18}, {'F', 0x18}, {'G', 0x08}, {'Z', 0x08},
                      {'[', 0x40}, {'`', 0x40}, {'a', 0x14}, {'f', 0x14}, {'g', 0x04}, {'z', 0x04},
                      {'{', 0x40}, {'~', 0x40}, {127, 0x20}, {128, 0},    {255, 0}};
  for (Variant v : kVariants) {
    Ops ops(v);
    HLOCALE h = SysLocaleOf(v);
    for (const Row& row : rows) {
      SCOPED_TRACE(VariantName(v) + " character " + std::to_string(row.ch));
      EXPECT_EQ(ops.GetCharClass(h, row.ch), row.value);
    }
    SCOPED_TRACE(VariantName(v));
    // Narrow is left out because its argument is a single byte and these codes would be truncated.
    if (v != Variant::kNarrow) {
      EXPECT_EQ(ops.GetCharClass(h, 0x0141), 0u);  // beyond page 0: the zero page
      EXPECT_EQ(ops.GetCharClass(h, 0x8261), 0u);
      EXPECT_EQ(ops.ToUpper(h, 0x0161), 0x0161);
    }
    EXPECT_TRUE(ops.IsClass(h, 8, QX_CLASS_SPACE));  // backspace is white space
    EXPECT_TRUE(ops.IsClass(h, '\t', QX_CLASS_SPACE));
    // Tab has value 0x21 and space 0x81. Both share bit 0x01, which makes them white space, but
    // only space has the 0x80 bit needed for blank.
    EXPECT_FALSE(ops.IsClass(h, '\t', QX_CLASS_BLANK));
    EXPECT_TRUE(ops.IsClass(h, ' ', QX_CLASS_BLANK));
    // One shared bit is enough: 'e' (0x14) is no upper-case letter but has the 0x10 bit. 'g'
    // (0x04) shares no bit with the mask and fails.
    EXPECT_TRUE(ops.IsClass(h, 'e', QX_CLASS_UPPER | QX_CLASS_XDIGIT));
    EXPECT_FALSE(ops.IsClass(h, 'g', QX_CLASS_UPPER | QX_CLASS_XDIGIT));
    // An empty string has no character that could fail, so it passes even with a mask of 0, which
    // no character could satisfy.
    EXPECT_TRUE(ops.IsStrClass(h, "", 0));
    EXPECT_TRUE(ops.IsStrClass(h, "0123456789abcdefABCDEF", QX_CLASS_XDIGIT));
    // A single character outside the class, here 'g', makes the whole string fail.
    EXPECT_FALSE(ops.IsStrClass(h, "12g4", QX_CLASS_XDIGIT));
  }
}

TEST_F(BuiltinCtype, SingleCharacterCaseMapping) {
  struct Row {
    uint16_t ch, upper, lower;
  };
  // Includes the ends of both alphabets, '{' just after 'z', and codes above 127, which the
  // built-in data leaves unmapped in both directions.
  const Row rows[] = {{0, 0, 0},       {'a', 'A', 'a'}, {'z', 'Z', 'z'},    {'A', 'A', 'a'},   {'Z', 'Z', 'z'},
                      {'5', '5', '5'}, {'{', '{', '{'}, {0xE9, 0xE9, 0xE9}, {0xFF, 0xFF, 0xFF}};
  for (Variant v : kVariants) {
    Ops ops(v);
    HLOCALE h = SysLocaleOf(v);
    for (const Row& row : rows) {
      SCOPED_TRACE(VariantName(v) + " character " + std::to_string(row.ch));
      EXPECT_EQ(ops.ToUpper(h, row.ch), row.upper);
      EXPECT_EQ(ops.ToLower(h, row.ch), row.lower);
      EXPECT_EQ(ops.ToTranslation(h, row.ch, 0), row.upper);
      EXPECT_EQ(ops.ToTranslation(h, row.ch, 1), row.lower);
      // No translation at these indexes: the character stays.
      EXPECT_EQ(ops.ToTranslation(h, row.ch, 2), row.ch);
      // A single character with a bad index comes back as it is. The string forms differ:
      // StringTranslation expects an empty text for the same indexes.
      EXPECT_EQ(ops.ToTranslation(h, row.ch, -1), row.ch);
    }
  }
}

TEST_F(BuiltinCtype, QueriesAndStatuses) {
  for (Variant v : kVariants) {
    SCOPED_TRACE(VariantName(v));
    HLOCALE h = SysLocaleOf(v);
    EXPECT_EQ(QX_GetClassCount(h), 0);
    ClassInfo class_info;
    // The structure starts full of 0x5A bytes, so an empty name and a zero value afterwards prove
    // that the failing call cleared them.
    std::memset(&class_info, 0x5A, sizeof(class_info));
    EXPECT_EQ(QX_GetClassInfo(h, 1, &class_info), QXERR_CLASS_NOT_FOUND);
    EXPECT_EQ(class_info.name[0], 0);
    EXPECT_EQ(class_info.value, 0u);
    // Numbers start at 1. Zero is an invalid argument, whereas a number past the end, such as 1 in
    // a locale without named classes, is reported as not found.
    EXPECT_EQ(QX_GetClassInfo(h, 0, &class_info), QXERR_INVALID_ARGUMENT);
    EXPECT_EQ(QX_GetClassInfo(h, 1, nullptr), QXERR_INVALID_ARGUMENT);
    EXPECT_EQ(QX_GetClassValue(h, "alpha"), 0u);
    EXPECT_EQ(QX_IsValidClassName(h, "alpha"), 0);

    EXPECT_EQ(QX_GetTranslationCount(h), 2);
    struct Row {
      unsigned short number;
      int32_t status;
      const char* name;
      uint16_t index;
    };
    // Numbers count from 1 but indexes from 0, so number 2 is index 1. The two failing rows expect
    // the structure to be cleared, not left as it was.
    const Row rows[] = {{0, QXERR_INVALID_ARGUMENT, "", 0},
                        {1, QXERR_OK, "toupper", 0},
                        {2, QXERR_OK, "tolower", 1},
                        {3, QXERR_CLASS_NOT_FOUND, "", 0}};
    for (const Row& row : rows) {
      SCOPED_TRACE(row.number);
      TranslationInfo info;
      std::memset(&info, 0x5A, sizeof(info));
      EXPECT_EQ(QX_GetTranslationInfo(h, row.number, &info), row.status);
      EXPECT_STREQ(info.name, row.name);
      EXPECT_EQ(info.index, row.index);
    }
    EXPECT_EQ(QX_GetTranslationIndex(h, "toupper"), 0);
    EXPECT_EQ(QX_GetTranslationIndex(h, "tolower"), 1);
    // An unknown name also gives 0, the same answer as "toupper". Only QX_IsValidTranslationName
    // tells the two apart.
    EXPECT_EQ(QX_GetTranslationIndex(h, "unknown"), 0);
    // A longer name that merely begins with "toupper" also gives 0, so this line cannot show
    // whether it matched. The "tolowe" check below does show that a partial name is not accepted.
    EXPECT_EQ(QX_GetTranslationIndex(h, "toupper-and-then-some"), 0);
    EXPECT_EQ(QX_IsValidTranslationName(h, "tolower"), 1);
    EXPECT_EQ(QX_IsValidTranslationName(h, "TOLOWER"), 0);
    EXPECT_EQ(QX_IsValidTranslationName(h, "tolowe"), 0);
    EXPECT_EQ(QX_IsValidTranslationName(h, nullptr), 0);
  }
}

TEST_F(BuiltinCtype, HandleOfNoKnownVariant) {
  EXPECT_EQ(QX_GetClassCount(nullptr), QXERR_INVALID_HLOCALE);
  EXPECT_EQ(QX_GetTranslationCount(nullptr), QXERR_INVALID_HLOCALE);
  HLOCALE h = test_support::BuildTestLocale("xx_XX.ODD");
  CLocale* locale = ToLocale(h);
  // Overwrites the variant inside the locale with a value that none of the functions knows, while
  // the handle itself stays valid.
  locale->description.variant = 7;
  ClassInfo class_info;
  TranslationInfo translation_info;
  EXPECT_EQ(QX_GetClassCount(h), QXERR_INVALID_HLOCALE);
  EXPECT_EQ(QX_GetTranslationCount(h), QXERR_INVALID_HLOCALE);
  EXPECT_EQ(QX_GetClassInfo(h, 1, &class_info), QXERR_INVALID_HLOCALE);
  EXPECT_EQ(QX_GetTranslationInfo(h, 1, &translation_info), QXERR_INVALID_HLOCALE);
  // These two functions have no way to return a status, so they answer 0. "tolower" is used
  // because its real index is 1, which makes the failure visible.
  EXPECT_EQ(QX_GetTranslationIndex(h, "tolower"), 0);
  EXPECT_EQ(QX_IsValidTranslationName(h, "tolower"), 0);
  // With a known variant restored the same handle answers again, which shows that the variant
  // alone caused the failures above.
  locale->description.variant = QX_VARIANT_NARROW;
  EXPECT_EQ(QX_GetTranslationIndex(h, "tolower"), 1);
}

TEST_F(BuiltinCtype, StringTranslation) {
  struct Row {
    const char* in;
    short index;
    uint16_t size;
    const char* out;
  };
  // size leaves the terminator out of its count: size 3 gives "ABC" followed by a terminator, so
  // the buffer needs one unit more. Size 0 gives an empty text, as does an index without a
  // translation (2, 9 or -1).
  const Row rows[] = {
      {"abcdef", 0, 3, "ABC"}, {"abcdef", 0, 6, "ABCDEF"},      {"abcdef", 0, 60, "ABCDEF"},
      {"abcdef", 0, 0, ""},    {"Mixed 1!", 1, 20, "mixed 1!"}, {"", 0, 5, ""},
      {"abcdef", 2, 10, ""},   {"abcdef", -1, 10, ""},          {"abcdef", 9, 10, ""},
  };
  for (Variant v : kVariants) {
    Ops ops(v);
    HLOCALE h = SysLocaleOf(v);
    for (const Row& row : rows) {
      SCOPED_TRACE(VariantName(v) + " " + row.in + " index " + std::to_string(row.index) + " size " +
                   std::to_string(row.size));
      std::string out;
      EXPECT_EQ(ops.StrTranslation(h, row.in, row.index, row.size, &out), 0);
      EXPECT_EQ(out, row.out);
      // With a count of 0 nothing is copied, but the destination must still be terminated, in
      // every variant and whatever the index and size.
      EXPECT_EQ(ops.StrnTranslation(h, row.in, row.index, 0, row.size, &out), 0);
      EXPECT_EQ(out, "");
    }
    SCOPED_TRACE(VariantName(v));
    std::string out;
    EXPECT_EQ(ops.StrUpperEx(h, "abcdef", 4, &out), 0);
    EXPECT_EQ(out, "ABCD");
  }
}

// Narrow and Multibyte counted forms end the destination only when they write nothing; Wide
// after every step.
TEST_F(BuiltinCtype, CountedFormsAndTerminators) {
  struct Row {
    Variant v;
    const char* counted;   // StrnTranslation, count 3, into a destination of '~'
    const char* in_place;  // StrnUpper, count 3
  };
  const Row rows[] = {
      {Variant::kNarrow, "ABC~", "ABCdef"}, {Variant::kWide, "ABC", "ABC"}, {Variant::kMulti, "ABC~", "ABCdef"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(VariantName(row.v));
    Ops ops(row.v);
    HLOCALE h = SysLocaleOf(row.v);
    std::string out;
    EXPECT_EQ(ops.StrnTranslation(h, "abcdef", 0, 3, 10, &out), 0);
    // Both sides are cut to four characters. For Narrow and Multibyte the fourth is the untouched
    // '~'; for Wide the text already ended after "ABC", so the cut changes nothing.
    EXPECT_EQ(out.substr(0, 4), std::string(row.counted).substr(0, 4));
    EXPECT_EQ(ops.StrnUpperEx(h, "abcdef", 3, 2, &out), 0);  // the size bounds too
    EXPECT_EQ(out.substr(0, 3), row.v == Variant::kWide ? std::string("AB") : std::string("AB~"));
    // With count 3, Wide puts a terminator after the converted part and the rest of the string is
    // lost; the byte variants keep "def" unchanged.
    EXPECT_EQ(ops.StrnUpper(h, "abcdef", 3), row.in_place);
    // A count larger than the string does no harm: the conversion stops at the terminator.
    EXPECT_EQ(ops.StrnUpper(h, "abc", 40), "ABC");
    EXPECT_EQ(ops.StrUpper(h, "hello, world"), "HELLO, WORLD");
    EXPECT_EQ(ops.StrLower(h, "HELLO, World"), "hello, world");
    EXPECT_EQ(ops.StrUpper(h, ""), "");
  }
}

TEST_F(BuiltinCtype, InPlaceLimit) {
  struct Row {
    Variant v;
    // Characters that one in-place call converts at most. A longer string is not an error, it is
    // just converted in part.
    size_t converted;
    bool rest_kept;  // Wide ends the string after the converted characters
  };
  const Row rows[] = {{Variant::kNarrow, 4095, true}, {Variant::kWide, 2047, false}, {Variant::kMulti, 4095, true}};
  for (const Row& row : rows) {
    SCOPED_TRACE(VariantName(row.v));
    Ops ops(row.v);
    HLOCALE h = SysLocaleOf(row.v);
    // For the byte variants this is 4095 'A' followed by the remaining 905 'a'. For Wide it is
    // 2047 'A' and nothing more.
    std::string expected =
        std::string(row.converted, 'A') + (row.rest_kept ? std::string(5000 - row.converted, 'a') : "");
    EXPECT_EQ(ops.StrUpper(h, std::string(5000, 'a')), expected);
    // The count of 4500 lies above both limits and does not raise them, so the result equals that
    // of the uncounted form.
    EXPECT_EQ(ops.StrnUpper(h, std::string(5000, 'a'), 4500), expected);
  }
}

// --- Library locales ---

constexpr uint16_t kSharpS = 0xDF;
// A double-byte code holds the lead byte in its high half: 0x8281 is the byte pair 82 81 in
// Multibyte text and one unit in Wide text.
constexpr uint16_t kWideA = 0x8281, kWideB = 0x8282, kWideUpperA = 0x8260, kWideUpperB = 0x8261;

// One bit for each of the 256 byte values, hence 32 bytes. A set bit marks a byte that starts a
// double-byte character.
std::vector<uint8_t> ShiftJisLeadBytes() {
  std::vector<uint8_t> map(32, 0);
  for (unsigned b = 0x81; b <= 0x9F; ++b) writer::SetBit(map, b);
  return map;
}

// toupper: a..z except the sequence starts c, e and q; sharp s becomes "SS", "ch" becomes "X",
// "ee" becomes "E" before "e" becomes "3", q becomes four characters. Wide and Multibyte add
// double-byte letters, one pair of which maps as a sequence, and w to a double-byte letter.
// tolower is the reverse of the plain letters; "fold" has no sequences.
CtypePlan SamplePlan(Variant v) {
  CtypePlan plan;
  // The order matters: a class is found by its number counted from 1, so "kana" is 13 and "ideo"
  // is 14. NamedClassesAndReservedBit relies on these positions.
  plan.class_names = {"alpha", "digit", "lower", "upper", "xdigit", "cntrl", "punct",
                      "blank", "space", "print", "graph", "alnum",  "kana",  "ideo"};
  // 'a' carries bit 31 beside 0x04 to test how the reserved bit is treated. '1' gets 0x1000000,
  // the value that the queries report for "ideo".
  plan.class_values = {{'a', 0x80000004u}, {'A', 0x08}, {'1', 0x1000000}};
  TranslationPlan upper{"toupper", {}, {}};
  TranslationPlan lower{"tolower", {}, {}};
  for (uint16_t c = 'a'; c <= 'z'; ++c) {
    // Set before the skip below, so tolower covers all 26 letters although toupper leaves out c, e
    // and q.
    lower.entries[static_cast<uint16_t>(c - 'a' + 'A')] = c;
    if (c == 'c' || c == 'e' || c == 'q') continue;
    upper.entries[c] = static_cast<uint16_t>(c - 'a' + 'A');
  }
  // The order is part of the test: records that share a first character are tried from the front.
  // If {'e'} stood before {'e','e'}, the longer one would never match.
  upper.sequences = {
      {{kSharpS}, {'S', 'S'}}, {{'c', 'h'}, {'X'}}, {{'e', 'e'}, {'E'}}, {{'e'}, {'3'}}, {{'q'}, {'Q', 'U', 'U', 'U'}}};
  if (v != Variant::kNarrow) {
    // Replaces the plain 'W' set in the loop. In Multibyte text the result is one byte longer than
    // its source, which the in-place tests depend on.
    upper.entries['w'] = kWideUpperA;
    upper.entries[kWideB] = kWideUpperB;
    // kWideA has no entry of its own, so it changes only when kWideB follows it. Alone it is
    // copied as it is.
    upper.sequences.push_back({{kWideA, kWideB}, {'X', 'Y'}});
    plan.class_values[kWideA] = 0x04;
    plan.class_values[kWideB] = 0x04;
  }
  plan.translations = {upper, lower, {"fold", {{'x', 'y'}}, {}}};
  return plan;
}

class CtypeLibrary : public ClientTest {
 protected:
  // Builds a library file holding one locale with a ctype category, makes it the current library
  // and opens the locale from it. The failed checks here do not stop the test, so the handle can
  // come back null.
  HLOCALE Open(Variant v, const CtypePlan& plan, const std::string& name = "xx_XX.TEST") {
    writer::LocalePlan locale = test_support::Locale(name, v);
    // Only Multibyte needs to know which bytes start a double-byte character; the other variants
    // treat each unit as one character.
    if (v == Variant::kMulti) locale.lead_byte_map = ShiftJisLeadBytes();
    std::vector<uint8_t> payload = writer::BuildCtypePayload(v, plan);
    EXPECT_FALSE(payload.empty());
    locale.categories[kCtype] = {{name, "ctype for a test", 1, 0, payload}};
    writer::LibraryPlan library;
    library.locales.push_back(locale);
    std::string path = dir_.Write(name + "-" + VariantName(v) + ".qxl", writer::BuildLibrary(library));
    EXPECT_EQ(QX_SetLocaleLibrary(path.c_str(), 1), QXERR_OK);
    HLOCALE h = nullptr;
    EXPECT_EQ(QX_OpenLocale(&h, QXC_CTYPE, name.c_str()), QXERR_OK);
    // Recorded even when opening failed; TearDown skips null handles.
    opened_.push_back(h);
    return h;
  }
  // Closes each opened locale before the base class tears down. The closing flag is set first, and
  // h is a copy, so whatever QX_CloseLocale stores through &h does not reach the vector.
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

TEST_F(CtypeLibrary, NamedClassesAndReservedBit) {
  for (Variant v : kVariants) {
    SCOPED_TRACE(VariantName(v));
    HLOCALE h = Open(v, SamplePlan(v));
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(QX_GetClassCount(h), 14);
    struct Row {
      unsigned short number;
      const char* name;
      uint32_t value;
    };
    // Rows pair a number with a name, so the lookups by number and by name have to agree on the
    // same value.
    const Row rows[] = {
        {1, "alpha", 0x1}, {11, "graph", 0x40C}, {12, "alnum", 0x800}, {13, "kana", 0x145E}, {14, "ideo", 0x1000000}};
    for (const Row& row : rows) {
      SCOPED_TRACE(row.name);
      ClassInfo info;
      EXPECT_EQ(QX_GetClassInfo(h, row.number, &info), QXERR_OK);
      EXPECT_STREQ(info.name, row.name);
      EXPECT_EQ(info.value, row.value);
      EXPECT_EQ(QX_GetClassValue(h, row.name), row.value);
      EXPECT_EQ(QX_IsValidClassName(h, row.name), 1);
    }
    ClassInfo info;
    // 15 is one past the last of the 14 classes.
    EXPECT_EQ(QX_GetClassInfo(h, 15, &info), QXERR_CLASS_NOT_FOUND);
    // Names must match in full and in case: neither the prefix "kan" nor "Kana" is found.
    EXPECT_EQ(QX_GetClassValue(h, "kan"), 0u);
    EXPECT_EQ(QX_IsValidClassName(h, "Kana"), 0);

    Ops ops(v);
    EXPECT_EQ(ops.GetCharClass(h, 'a'), 0x80000004u);  // stored, bit 31 included
    // The reserved bit is stored and returned by GetCharClass, but a class test for it is false.
    // The 0x04 part of the same value still answers for lower case.
    EXPECT_FALSE(ops.IsClass(h, 'a', QX_CLASS_RESERVED));
    EXPECT_TRUE(ops.IsClass(h, 'a', QX_CLASS_LOWER));
    // Shows the intended use of a named class: its value, fetched by name, serves as the mask for
    // IsClass.
    EXPECT_TRUE(ops.IsClass(h, '1', QX_GetClassValue(h, "ideo")));
    // A character for which the plan gives no class value belongs to no class.
    EXPECT_EQ(ops.GetCharClass(h, 'b'), 0u);

    EXPECT_EQ(QX_GetTranslationCount(h), 3);
    TranslationInfo t;
    EXPECT_EQ(QX_GetTranslationInfo(h, 3, &t), QXERR_OK);
    EXPECT_STREQ(t.name, "fold");
    EXPECT_EQ(t.index, 2);
    EXPECT_EQ(QX_GetTranslationIndex(h, "fold"), 2);
  }
}

TEST_F(CtypeLibrary, SingleCharactersNeverApplySequences) {
  for (Variant v : kVariants) {
    SCOPED_TRACE(VariantName(v));
    HLOCALE h = Open(v, SamplePlan(v));
    Ops ops(v);
    EXPECT_EQ(ops.ToUpper(h, kSharpS), kSharpS);  // entry 0xFFFF
    EXPECT_EQ(ops.ToUpper(h, 'e'), 'e');
    EXPECT_EQ(ops.ToUpper(h, 'b'), 'B');
    EXPECT_EQ(ops.ToUpper(h, '1'), '1');  // entry 0
    EXPECT_EQ(ops.ToLower(h, 'B'), 'b');
    EXPECT_EQ(ops.ToTranslation(h, 'x', 2), 'y');
    // Index 3 is one past the last translation, so the character stays.
    EXPECT_EQ(ops.ToTranslation(h, 'x', 3), 'x');
    if (v != Variant::kNarrow) {
      EXPECT_EQ(ops.ToUpper(h, kWideB), kWideUpperB);
      EXPECT_EQ(ops.ToUpper(h, 'w'), kWideUpperA);
    }
  }
}

TEST_F(CtypeLibrary, SequenceMappings) {
  struct Row {
    std::string in;
    uint16_t size;
    std::string out;
    // Tells whether a sequence was applied, not how many: "tepee" uses two ("e" and "ee") and
    // still expects 1.
    uint16_t applied;
  };
  const std::string sharp(1, static_cast<char>(kSharpS));
  // Trace of "tepee": t gives T; for the first e the "ee" record fails because p follows, so "e"
  // gives 3; p gives P; the last two letters match "ee" and give one E. Trace of "qat" with size
  // 3: QUUU needs four places, so q is copied and A and T fill the other two.
  const Row rows[] = {
      {"abc", 10, "ABc", 0},     // c starts sequences; none matches
      {"chip", 10, "XIP", 1},    // the source is longer than the target
      {"tepee", 10, "T3PE", 1},  // records are tried in order: "ee" before "e"
      {"tee", 1, "T", 0},        // the size ends the text before the sequence
      {"qat", 10, "QUUUAT", 1},  // a longer target
      {"qat", 3, "qAT", 0},      // the target does not fit: q copied unchanged
      {"qat", 4, "QUUU", 1},     // an exact fit
      {"a" + sharp + "b", 10, "ASSB", 1},
      {"a" + sharp + "b", 2, "A" + sharp, 0},
      {"c", 10, "c", 0},  // a sequence start before the terminator
  };
  for (Variant v : kVariants) {
    Ops ops(v);
    HLOCALE h = Open(v, SamplePlan(v));
    for (const Row& row : rows) {
      SCOPED_TRACE(VariantName(v) + " " + row.in + " size " + std::to_string(row.size));
      std::string out;
      EXPECT_EQ(ops.StrTranslation(h, row.in, 0, row.size, &out), row.applied);
      EXPECT_EQ(out, row.out);
      EXPECT_EQ(ops.StrUpperEx(h, row.in, row.size, &out), row.applied);
      EXPECT_EQ(out, row.out);
    }
    SCOPED_TRACE(VariantName(v));
    std::string out;
    // A sequence applies only when its source lies within the count.
    EXPECT_EQ(ops.StrnTranslation(h, "chip", 0, 1, 10, &out), 0);
    // Only the first character is compared because the byte variants leave the fill after the
    // counted text. With count 1 the h lies outside, so "ch" cannot match.
    EXPECT_EQ(out.substr(0, 1), "c");
    EXPECT_EQ(ops.StrnTranslation(h, "chip", 0, 2, 10, &out), 1);
    EXPECT_EQ(out.substr(0, 1), "X");
    // A translation without sequences ignores nothing: fold maps x only.
    EXPECT_EQ(ops.StrTranslation(h, "xchx", 2, 10, &out), 0);
    EXPECT_EQ(out, "ychy");
    // In place the text grows only up to the string's own length.
    EXPECT_EQ(ops.StrUpper(h, sharp + "a"), "SS");
    // The four characters of QUUU do not fit into two places, so q stays and the conversion goes
    // on with 'a'.
    EXPECT_EQ(ops.StrUpper(h, "qa"), "qA");
    // The output is held to the count of 2: "SS" overwrites the 'a', and the byte variants keep
    // the third character 'b'.
    EXPECT_EQ(ops.StrnUpper(h, sharp + "ab", 2), v == Variant::kWide ? "SS" : "SSb");
  }
}

// Texts of hundreds of characters, which the Narrow and Wide runs translate through a map of the
// table's first page, give what the characters give one by one: entries 0 and 0xFFFF keep the
// character, a Wide character beyond the first page maps through its own page, and the size, the
// count and the terminator end the text wherever they fall.
TEST_F(CtypeLibrary, LongTextsWithoutSequences) {
  constexpr uint16_t kKept = 0xE9, kWideSmall = 0x0101, kWideCapital = 0x0100;
  // The reference result for one character. kKept and the characters without an entry come back
  // unchanged.
  auto mapped = [&](uint16_t c) -> uint16_t { return c == 'x' ? 'y' : c == kWideSmall ? kWideCapital : c; };
  for (Variant v : {Variant::kNarrow, Variant::kWide}) {
    CtypePlan plan = SamplePlan(v);
    // Replaces the entries of "fold". The value 0xFFFF normally stands for the start of a
    // sequence; as this translation has none, the character has to be kept.
    plan.translations[2].entries = {{'x', 'y'}, {kKept, 0xFFFF}};
    if (v == Variant::kWide) plan.translations[2].entries[kWideSmall] = kWideCapital;
    HLOCALE h = Open(v, plan);
    const std::vector<uint16_t> pattern = v == Variant::kWide ? std::vector<uint16_t>{'x', 'a', kKept, kWideSmall, ' '}
                                                              : std::vector<uint16_t>{'x', 'a', kKept, ' '};
    std::vector<uint16_t> text;
    for (size_t i = 0; i < 700; ++i) text.push_back(pattern[i % pattern.size()]);
    struct Row {
      size_t length;  // of the source text
      // 0xFFFF selects the uncounted function in the loop below; any other value goes to the
      // counted one.
      uint16_t count;
      uint16_t size;
    };
    // The rows let the text end in turn by length, size and count: 700, 300, 200 and 250
    // characters. The last three end at 129, 128 and 127, on both sides of 128.
    const Row rows[] = {{700, 0xFFFF, 1000}, {700, 0xFFFF, 300}, {200, 0xFFFF, 1000}, {700, 250, 1000},
                        {129, 0xFFFF, 1000}, {128, 0xFFFF, 128}, {700, 0xFFFF, 127}};
    for (const Row& row : rows) {
      SCOPED_TRACE(VariantName(v) + " length " + std::to_string(row.length) + " count " + std::to_string(row.count) +
                   " size " + std::to_string(row.size));
      const size_t n = std::min<size_t>({row.length, row.count, row.size});
      std::vector<uint16_t> expected;
      for (size_t i = 0; i < n; ++i) expected.push_back(mapped(text[i]));
      std::vector<uint16_t> got;
      if (v == Variant::kNarrow) {
        std::string in(text.begin(), text.begin() + row.length);
        std::vector<char> out(1100, '~');
        if (row.count == 0xFFFF) {
          EXPECT_EQ(QXN_StrTranslation(h, out.data(), in.c_str(), 2, row.size), 0);
          // Checked for the uncounted form only, since the counted Narrow form leaves no
          // terminator after text it has written.
          EXPECT_EQ(out[n], '\0');
        } else {
          EXPECT_EQ(QXN_StrnTranslation(h, out.data(), in.c_str(), 2, row.count, row.size), 0);
        }
        // Without the cast 0xE9 could be sign-extended to 0xFFE9 and differ from the expected
        // value.
        for (size_t i = 0; i < n; ++i) got.push_back(static_cast<uint8_t>(out[i]));
      } else {
        std::u16string in(text.begin(), text.begin() + row.length);
        std::vector<char16_t> out(1100, u'~');
        if (row.count == 0xFFFF) {
          EXPECT_EQ(QXW_StrTranslation(h, out.data(), in.c_str(), 2, row.size), 0);
        } else {
          EXPECT_EQ(QXW_StrnTranslation(h, out.data(), in.c_str(), 2, row.count, row.size), 0);
        }
        // Wide ends the destination in both forms, so the check applies to each row.
        EXPECT_EQ(out[n], u'\0');
        got.assign(out.begin(), out.begin() + n);
      }
      EXPECT_EQ(got, expected);
    }
  }
}

// Double-byte characters of lead bytes 0x81..0x9F in Multibyte text; the same codes as single
// units in Wide text.
TEST_F(CtypeLibrary, DoubleByteCharacters) {
  HLOCALE m = Open(Variant::kMulti, SamplePlan(Variant::kMulti));
  ASSERT_NE(m, nullptr);
  Ops ops(Variant::kMulti);
  struct Row {
    std::string in;
    uint16_t size;
    std::string out;
    uint16_t applied;
  };
  // The bytes 82 82 are kWideB and map to kWideUpperB, 82 61. In the second row size 2 therefore
  // allows three bytes: B and one double-byte character. In the fourth, "XY" needs two places and
  // only one is left, so kWideA is copied as it is.
  const Row rows[] = {
      {"b\x82\x82z", 10, "B\x82\x61Z", 0},
      {"b\x82\x82z", 2, "B\x82\x61", 0},        // sizes count characters, not bytes
      {"\x82\x81\x82\x82!", 10, "XY!", 1},      // a sequence of two double-byte characters
      {"\x82\x81\x82\x82", 1, "\x82\x81", 0},   // its target does not fit
      {"\x82\x81\x82", 10, "\x82\x81\x82", 0},  // the lead byte before the terminator stays
      {"ab\x82", 10, "AB\x82", 0},
      {"w", 10, "\x82\x60", 0},  // a single byte becomes a double-byte character
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.in + " size " + std::to_string(row.size));
    std::string out;
    EXPECT_EQ(ops.StrTranslation(m, row.in, 0, row.size, &out), row.applied);
    EXPECT_EQ(out, row.out);
  }
  std::string out;
  EXPECT_EQ(ops.StrnTranslation(m, "\x82\x82\x82\x82zz", 0, 2, 10, &out), 0);
  // The '~' directly after four bytes shows both that the count of 2 meant characters and that no
  // terminator was written.
  EXPECT_EQ(out.substr(0, 5), "\x82\x61\x82\x61~");
  EXPECT_EQ(QXM_GetCharClass(m, kWideA), 0x04u);
  EXPECT_TRUE(ops.IsStrClass(m, "\x82\x81\x82\x82", QX_CLASS_LOWER));
  // The second character, 0x8382, has no class value in the plan, so the string fails.
  EXPECT_FALSE(ops.IsStrClass(m, "\x82\x81\x83\x82", QX_CLASS_LOWER));
  EXPECT_FALSE(ops.IsStrClass(m, "\x82", QX_CLASS_LOWER));  // a lone lead byte is itself
  // In place: a character that would grow beyond the string's bytes stops the conversion.
  EXPECT_EQ(ops.StrUpper(m, "wa"), "\x82\x60");
  // After 'A' one byte is left, but the capital for w needs two, so w stays unchanged.
  EXPECT_EQ(ops.StrUpper(m, "aw"), "Aw");
  // The literals are split because a hexadecimal escape takes in every hex digit that follows it:
  // written together, the letter b would become part of \x82.
  EXPECT_EQ(ops.StrUpper(m,
                         "a\x82\x82"
                         "b\x82"),
            "A\x82\x61"
            "B\x82");
  EXPECT_EQ(ops.StrnUpper(m, "\x82\x82\x82\x82zz", 2), "\x82\x61\x82\x61zz");

  // 4094 single bytes and then a pair: the pair is not split at the 4095-byte limit.
  std::string long_text = std::string(4094, 'a') + "\x82\x82" + "aa";
  // The pair would end at byte 4096, one past the limit, so the conversion stops after 4094 bytes.
  // The pair and the final "aa" keep their old bytes.
  EXPECT_EQ(ops.StrUpper(m, long_text), std::string(4094, 'A') + "\x82\x82" + "aa");

  HLOCALE w = Open(Variant::kWide, SamplePlan(Variant::kWide), "xx_XX.WIDE");
  ASSERT_NE(w, nullptr);
  // Called directly rather than through Ops, which can neither pass units above 0xFF to the string
  // functions nor show them in a result.
  const char16_t pair[] = {kWideA, kWideB, u'!', 0};
  char16_t wide_out[8] = {};
  // Size 7 leaves the last of the eight units for the terminator.
  EXPECT_EQ(QXW_StrTranslation(w, wide_out, pair, 0, 7), 1);  // above 255: the search starts at record 0
  EXPECT_EQ(std::u16string(wide_out), u"XY!");
  // The sequence in reverse order must not match: kWideB maps by its own entry, and kWideA, now
  // followed by the terminator, is kept.
  const char16_t single[] = {kWideB, kWideA, 0};
  EXPECT_EQ(QXW_StrUpperEx(w, wide_out, single, 7), 0);
  EXPECT_EQ(std::u16string(wide_out), (std::u16string{kWideUpperB, kWideA}));
}

// Without "toupper" the Ex forms copy, as StrCpy and StrnCpy would.
TEST_F(CtypeLibrary, LocaleWithoutCaseTranslation) {
  CtypePlan plan;
  // "fold" is now the first translation, so index 0 no longer means upper case. The Ex forms must
  // notice this by name and not simply use index 0, which would turn "abc" into "bbc".
  plan.translations = {{"fold", {{'a', 'b'}}, {}}};
  for (Variant v : kVariants) {
    SCOPED_TRACE(VariantName(v));
    HLOCALE h = Open(v, plan);
    Ops ops(v);
    std::string out;
    EXPECT_EQ(ops.StrUpperEx(h, "abc", 10, &out), 0);
    EXPECT_EQ(out, "abc");
    EXPECT_EQ(ops.StrUpperEx(h, "abcdef", 4, &out), 0);
    EXPECT_EQ(out, "abcd");
    EXPECT_EQ(ops.StrnUpperEx(h, "abcdef", 3, 10, &out), 0);
    // Multibyte ends the counted copy with a terminator, while Narrow and Wide leave the fill
    // after three characters.
    EXPECT_EQ(out.substr(0, 4), v == Variant::kMulti ? "abc" : "abc~");
    EXPECT_EQ(ops.StrnUpperEx(h, "ab", 4, 10, &out), 0);  // Narrow and Wide fill with terminators
    EXPECT_EQ(out, "ab");
    EXPECT_EQ(ops.ToUpper(h, 'a'), 'a');
    EXPECT_EQ(ops.StrUpper(h, "abc"), "abc");
    // Without the translation Narrow and Wide leave the string whole. Multibyte ends it after the
    // count, so "abcdef" becomes "ab".
    EXPECT_EQ(ops.StrnUpper(h, "abcdef", 2), v == Variant::kNarrow || v == Variant::kWide ? "abcdef" : "ab");
    EXPECT_EQ(ops.StrTranslation(h, "abc", 0, 10, &out), 0);
    EXPECT_EQ(out, "bbc");
    EXPECT_EQ(ops.StrTranslation(h, "abc", 1, 10, &out), 0);
    // Index 1 does not exist in this locale, so the text is empty, as with the built-in data.
    EXPECT_EQ(out, "");
  }
}

// The ctype and translate subcommands of the tool on a library locale.
TEST_F(CtypeLibrary, ToolListsAndTranslates) {
#ifndef QXW32_TOOL_PATH
  GTEST_SKIP() << "the tool is not built";
#else
  writer::LocalePlan locale = test_support::Locale("xx_XX.TOOL", Variant::kNarrow);
  locale.categories[kCtype] = {
      {"xx_XX.TOOL", "ctype", 1, 0, writer::BuildCtypePayload(Variant::kNarrow, SamplePlan(Variant::kNarrow))}};
  writer::LibraryPlan library;
  library.locales.push_back(locale);
  std::string path = dir_.Write("tool.qxl", writer::BuildLibrary(library));
  std::string input = dir_.Write("input.txt", {'c', 'h', 'e', 'e', 's', 'e', '\n', 'x', '\n'});
  // Runs the tool through the shell and returns its standard output; error output is discarded.
  // The status is written only when the pipe could be opened, and it is -1 if the command did not
  // exit normally.
  auto run = [&](const std::string& args, int* status) {
    std::string command = std::string(QXW32_TOOL_PATH) + " " + args + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    std::string out;
    if (pipe == nullptr) return out;
    char chunk[4096];
    // Reads to the end of the output before pclose, which waits for the command and delivers its
    // exit status.
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) out.append(chunk, n);
    int wait_status = pclose(pipe);
    *status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
    return out;
  };
  int status = -1;
  std::string listing = run("ctype --library '" + path + "' --locale xx_XX.TOOL", &status);
  EXPECT_EQ(status, 0);
  EXPECT_NE(listing.find("classes: 14"), std::string::npos) << listing;
  EXPECT_NE(listing.find("kana    0x0000145E"), std::string::npos) << listing;
  // The last column matches the number of sequences in the plan: five for the Narrow "toupper",
  // none for "fold".
  EXPECT_NE(listing.find("0  toupper          5"), std::string::npos) << listing;
  EXPECT_NE(listing.find("2  fold             0"), std::string::npos) << listing;
  // "cheese" is read as ch, ee, s, e and gives X, E, S, 3. The line breaks pass through unchanged.
  EXPECT_EQ(
      run("translate --library '" + path + "' --locale xx_XX.TOOL --translation toupper < '" + input + "'", &status),
      "XES3\nX\n");
  EXPECT_EQ(status, 0);
  // Runs without a library or locale option, so the text is already in the form the translation
  // gives and comes back unchanged.
  EXPECT_EQ(run("translate --translation tolower < '" + input + "'", &status), "cheese\nx\n");
  run("translate --library '" + path + "' --locale xx_XX.TOOL --translation upper < '" + input + "'", &status);
  // A translation name that the locale does not have ends with status 2, a locale that the library
  // does not have with status 1.
  EXPECT_EQ(status, 2);
  run("ctype --library '" + path + "' --locale xx_XX.NONE", &status);
  EXPECT_EQ(status, 1);
#endif
}

// A thread of a process without a client has no scratch buffer; the in-place forms still work.
TEST(CtypeWithoutClient, InPlaceFormsUseALocalBuffer) {
  // The client exists just long enough to fetch the three built-in locales. After QX_Exit the
  // handles are used again without one.
  ASSERT_EQ(_QX_InitClient(1, 1, 1), QXERR_OK);
  HLOCALE handles[] = {QXN_GetSysLocale(), QXW_GetSysLocale(), QXM_GetSysLocale()};
  ASSERT_EQ(QX_Exit(), QXERR_OK);
  // The precondition of the test: with a scratch buffer present, the calls below would not show
  // that the in-place forms work without it.
  ASSERT_EQ(CurrentScratchBuffer().data, nullptr);
  for (Variant v : kVariants) {
    SCOPED_TRACE(VariantName(v));
    // Relies on the enumerators running from 1 to 3 in the order of the array above.
    HLOCALE h = handles[static_cast<int>(v) - 1];
    ASSERT_NE(h, nullptr);
    Ops ops(v);
    EXPECT_EQ(ops.StrUpper(h, "abc"), "ABC");
    EXPECT_EQ(ops.StrnUpper(h, "abcdef", 3), v == Variant::kWide ? "ABC" : "ABCdef");
    // Only the first 2047 characters are compared, the part that all three variants convert;
    // beyond it their results differ.
    EXPECT_EQ(ops.StrLower(h, std::string(5000, 'A')).substr(0, 2047), std::string(2047, 'a'));
  }
}

}  // namespace
}  // namespace qxw32
