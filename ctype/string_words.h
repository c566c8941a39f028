// The Narrow and Wide primitives that work on whole words and need no locale, and what the
// whole-word scans share with their users: the vector width and the equal-run scan of the quick
// matches.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qxw32 {

constexpr size_t kVectorBytes = 32;

size_t UnitLength(const char* s);
size_t UnitLength(const char16_t* s);
// Units before the terminator among the first max_units.
template <class Unit>
size_t BoundedUnitLength(const Unit* s, size_t max_units);
// The first unit equal to ch before the terminator among the first max_units; null for none.
// Reads nothing beyond, so that it serves fields that may lack a terminator.
template <class Unit>
Unit* FindUnit(const Unit* s, Unit ch, size_t max_units);
// Copies s with its terminator; answers the position of dst's terminator.
char* CopyUnits(char* dst, const char* src);
char16_t* CopyUnits(char16_t* dst, const char16_t* src);
template <class Unit>
void FillUnits(Unit* dst, Unit value, size_t count);
// dst may overlap src from below.
template <class Unit>
void MoveUnitsDown(Unit* dst, const Unit* src, size_t count);
// Copies at most n units and pads the rest of n with terminators; no terminator when src has
// n units or more.
template <class Unit>
void CopyPadded(Unit* dst, const Unit* src, size_t n);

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
