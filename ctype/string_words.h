// What the whole-word scans share with their users: the vector width and the equal-run scan of
// the quick matches.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qxw32 {

constexpr size_t kVectorBytes = 32;

// A Narrow character through an upper-case table: entries 0 and 0xFFFF leave it, any other
// gives its low byte. A null table leaves every character.
inline uint16_t QuickUpperNarrow(const uint16_t* upper, uint16_t ch) {
  if (upper == nullptr) return ch;
  uint16_t entry = upper[ch & 0xFF];
  return entry == 0 || entry == 0xFFFF ? ch : static_cast<uint16_t>(entry & 0xFF);
}

// The quick case-insensitive match of Narrow text over at most limit characters. builtin_upper
// says that upper is the built-in table, which maps exactly "a".."z" to "A".."Z", so that whole
// vectors can be compared regardless of ASCII case; otherwise vectors only skip equal bytes.
int16_t QuickMatchNarrow(const uint16_t* upper, bool builtin_upper, const char* a, const char* b, size_t limit);

}  // namespace qxw32

// The scans may read the bytes after a terminator within an aligned block (see
// string_words.cpp), which the address sanitizer would report.
#define QXW32_SCAN_ENTRY __attribute__((no_sanitize("address")))
#define QXW32_SCAN_HELPER inline __attribute__((no_sanitize("address"), always_inline))
