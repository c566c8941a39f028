#include "unicode_text.h"

#include "library/writer/slot_text.h"

namespace qxw32_tool {

std::u16string Utf16(const std::string& utf8) {
  std::u16string out;
  for (size_t i = 0; i < utf8.size();) {
    unsigned char lead = utf8[i];
    size_t extra = lead < 0x80 ? 0 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
    bool valid = (lead < 0x80 || lead >= 0xC0) && i + extra < utf8.size() + (extra == 0 ? 1 : 0);
    char32_t c = extra == 0 ? lead : lead & (0x3F >> extra);
    for (size_t k = 1; valid && k <= extra; ++k) {
      valid = (static_cast<unsigned char>(utf8[i + k]) & 0xC0) == 0x80;
      c = c << 6 | (utf8[i + k] & 0x3F);
    }
    if (!valid) {
      out += u'\uFFFD';
      ++i;
      continue;
    }
    out += c <= 0xFFFF ? static_cast<char16_t>(c) : u'\uFFFD';
    i += extra + 1;
  }
  return out;
}

std::string Utf8(const std::u16string& utf16) {
  std::string out;
  for (char16_t unit : utf16) qxw32::writer::AppendUtf8(out, unit);
  return out;
}

}  // namespace qxw32_tool
