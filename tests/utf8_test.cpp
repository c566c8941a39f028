#include <gtest/gtest.h>

#include <string>

#include "ctype/utf8.h"

namespace qxw32 {
namespace {

using utf8::Status;

std::string Hex(std::string_view bytes) {
  std::string out;
  for (unsigned char b : bytes) out += "0123456789ABCDEF"[b >> 4], out += "0123456789ABCDEF"[b & 15], out += ' ';
  return out;
}

// Bytes in, the first sequence's reading out: the boundaries of every length, the forms
// Unicode rules out (overlong, surrogates, beyond U+10FFFF), truncation and stray bytes.
TEST(Utf8, DecodesTheFirstSequence) {
  const struct {
    std::string bytes;
    Status status;
    char32_t character;
    size_t length;
  } cases[] = {
      {"A", Status::kCharacter, 0x41, 1},
      {std::string("\0", 1), Status::kCharacter, 0, 1},
      {"\x7F", Status::kCharacter, 0x7F, 1},
      {"\xC2\x80", Status::kCharacter, 0x80, 2},
      {"\xC3\xA9x", Status::kCharacter, 0xE9, 2},
      {"\xDF\xBF", Status::kCharacter, 0x7FF, 2},
      {"\xE0\xA0\x80", Status::kCharacter, 0x800, 3},
      {"\xE2\x82\xAC", Status::kCharacter, 0x20AC, 3},
      {"\xED\x9F\xBF", Status::kCharacter, 0xD7FF, 3},
      {"\xEE\x80\x80", Status::kCharacter, 0xE000, 3},
      {"\xEF\xBF\xBF", Status::kCharacter, 0xFFFF, 3},
      {"\xF0\x90\x80\x80", Status::kCharacter, 0x10000, 4},
      {"\xF4\x8F\xBF\xBF", Status::kCharacter, 0x10FFFF, 4},
      // A continuation byte or a lead byte that no well-formed sequence starts with.
      {"\x80", Status::kMalformed, 0, 1},
      {"\xBF\x80", Status::kMalformed, 0, 1},
      {"\xC0\x80", Status::kMalformed, 0, 1},  // overlong NUL
      {"\xC1\xBF", Status::kMalformed, 0, 1},
      {"\xF5\x80\x80\x80", Status::kMalformed, 0, 1},
      {"\xFF", Status::kMalformed, 0, 1},
      // The second byte rules out overlong forms, surrogates and values above U+10FFFF.
      {"\xE0\x9F\xBF", Status::kMalformed, 0, 1},
      {"\xED\xA0\x80", Status::kMalformed, 0, 1},  // U+D800
      {"\xF0\x8F\xBF\xBF", Status::kMalformed, 0, 1},
      {"\xF4\x90\x80\x80", Status::kMalformed, 0, 1},
      // A sequence cut by a byte that is no continuation: the bytes before it belong to nothing.
      {"\xC3(", Status::kMalformed, 0, 1},
      {"\xE2\x82(", Status::kMalformed, 0, 2},
      {"\xF0\x9F\x98", Status::kIncomplete, 0, 3},
      {"\xF0\x9F\x98(", Status::kMalformed, 0, 3},
      {"\xC3", Status::kIncomplete, 0, 1},
      {"\xE2\x82", Status::kIncomplete, 0, 2},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(Hex(test.bytes));
    utf8::Decoded d = utf8::Decode(test.bytes);
    EXPECT_EQ(d.status, test.status);
    EXPECT_EQ(d.length, test.length);
    if (test.status == Status::kCharacter) {
      EXPECT_EQ(d.character, test.character);
    }
  }
}

TEST(Utf8, EncodesEveryScalarValueBackToItself) {
  for (char32_t c = 0; c <= 0x10FFFF; c += (c < 0x10000 ? 1 : 97)) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    std::string bytes;
    utf8::Append(c, &bytes);
    utf8::Decoded d = utf8::Decode(bytes);
    ASSERT_EQ(d.status, Status::kCharacter) << static_cast<uint32_t>(c);
    ASSERT_EQ(d.character, c);
    ASSERT_EQ(d.length, bytes.size());
  }
  std::string replaced;
  utf8::Append(0xD800, &replaced);
  utf8::Append(0x110000, &replaced);
  EXPECT_EQ(replaced, "\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(Utf8, Utf16AndValidation) {
  std::u16string units;
  for (char32_t c : {U'a', U'\u00E9', U'\U0001F600'}) utf8::AppendUtf16(c, &units);
  EXPECT_EQ(units, u"a\u00E9\U0001F600");
  EXPECT_EQ(utf8::FromUtf16(units), "a\xC3\xA9\xF0\x9F\x98\x80");
  // A lone surrogate, leading or trailing, has no UTF-8 form.
  EXPECT_EQ(utf8::FromUtf16(std::u16string{0xD83D, u'x', 0xDE00}), "\xEF\xBF\xBDx\xEF\xBF\xBD");
  EXPECT_EQ(utf8::Encode(U"\u0141\u00F3d\u017A"), "\xC5\x81\xC3\xB3" "d\xC5\xBA");

  EXPECT_EQ(utf8::FirstInvalid(""), std::string_view::npos);
  EXPECT_EQ(utf8::FirstInvalid("caf\xC3\xA9"), std::string_view::npos);
  EXPECT_EQ(utf8::FirstInvalid("caf\xE9!"), 3u);
  EXPECT_EQ(utf8::FirstInvalid("ok\xC3"), 2u);  // the text ends inside a character
}

}  // namespace
}  // namespace qxw32
