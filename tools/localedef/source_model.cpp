/*
 * Turns the text of a symbol name into a code point, or into nothing when it is not a U with four
 * or eight hex digits.
 */
#include "tools/localedef/source_model.h"

namespace qxw32::localedef {

std::optional<char32_t> UcsOfSymbol(std::string_view symbol) {
  if (symbol.size() != 5 && symbol.size() != 9) return std::nullopt;
  if (symbol[0] != 'U') return std::nullopt;
  uint32_t value = 0;
  for (size_t i = 1; i < symbol.size(); ++i) {
    char c = symbol[i];
    uint32_t digit;
    if (c >= '0' && c <= '9') {
      digit = static_cast<uint32_t>(c - '0');
    } else if (c >= 'A' && c <= 'F') {
      digit = static_cast<uint32_t>(c - 'A' + 10);
    } else if (c >= 'a' && c <= 'f') {
      digit = static_cast<uint32_t>(c - 'a' + 10);
    } else {
      return std::nullopt;
    }
    value = value * 16 + digit;
  }
  // Eight hex digits just fill 32 bits, so value cannot wrap before this check.
  if (value > 0x10FFFF) return std::nullopt;
  return static_cast<char32_t>(value);
}

}  // namespace qxw32::localedef
