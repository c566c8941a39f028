/*
 * Converts between UTF-8 and 16-bit units.
 */
#include "unicode_text.h"

#include <string_view>

#include "ctype/utf8.h"

namespace qxw32_tool {

namespace utf8 = qxw32::utf8;

std::u16string Utf16(const std::string& text) {
  std::u16string out;
  for (size_t i = 0; i < text.size();) {
    const utf8::Decoded d = utf8::Decode(std::string_view(text).substr(i));
    const bool bmp = d.status == utf8::Status::kCharacter && d.character <= 0xFFFF;
    // A malformed sequence or a character above 0xFFFF becomes a single U+FFFD, so no surrogate
    // pairs are built here.
    out += bmp ? static_cast<char16_t>(d.character) : u'\uFFFD';
    i += d.length;
  }
  return out;
}

std::string Utf8(const std::u16string& utf16) {
  std::string out;
  for (char16_t unit : utf16) utf8::Append(unit, &out);
  return out;
}

}  // namespace qxw32_tool
