/*
 * Text is compared by one of three routes. The plain matches walk both strings in step and stop at
 * the first difference or terminator. The mapped match writes a translated copy of each string
 * into its own half of the thread's scratch buffer, then hands both to the exact match. The quick
 * match looks up one character at a time in the locale's upper-case table and needs no buffer in
 * its Wide and Multibyte form; Narrow text goes to a separate scan. The name helpers at the end
 * use the plain Narrow matches, without a locale.
 */
#include "ctype/match.h"

#include <algorithm>
#include <type_traits>

#include "ctype/builtin_ctype.h"
#include "ctype/string_words.h"
#include "frame/thread.h"

namespace qxw32 {
namespace {

// Unsigned, so codes from 0x80 up sort above ASCII even where char is signed: byte 0xE9 against
// 0x41 gives 233 - 65 = 168, not a negative number.
template <Variant V>
using Code = std::conditional_t<V == Variant::kWide, uint16_t, uint8_t>;

// Narrow and Multibyte answer the difference of the bytes, Wide only its sign.
template <Variant V>
int32_t UnitResult(uint32_t a, uint32_t b) {
  if constexpr (V == Variant::kWide) {
    return a < b ? -1 : (a > b ? 1 : 0);
  } else {
    return static_cast<int32_t>(a) - static_cast<int32_t>(b);
  }
}

constexpr size_t kHalfBytes = kScratchSize / 2;

// The map is 32 bytes, one bit for each of 256 byte values, so a single nonzero byte means the
// locale has lead bytes. A missing map counts as having none.
bool HasLeadBytes(const CLocale* locale) {
  if (locale->lead_byte_map == nullptr) return false;
  for (int i = 0; i < 32; ++i) {
    if (locale->lead_byte_map[i] != 0) return true;
  }
  return false;
}

// The most characters a mapping may write into a half, leaving room for the terminator. A
// Multibyte character may come out as two bytes wherever the locale has lead bytes, so there the
// bound is what fits in the worst case.
template <Variant V>
size_t HalfCapacity(const CLocale* locale) {
  if constexpr (V == Variant::kWide) {
    return kHalfBytes / sizeof(char16_t) - 1;
  } else if constexpr (V == Variant::kMulti) {
    // In a half of H bytes, (H - 1) / 2 characters of two bytes take at most H - 1 bytes, which
    // leaves one for the terminator.
    return HasLeadBytes(locale) ? (kHalfBytes - 1) / 2 : kHalfBytes - 1;
  } else {
    return kHalfBytes - 1;
  }
}

// Multibyte sizes count characters: of those, as many as lie in the first bytes of the source
// that fit a half.
template <Variant V>
size_t WholeSize(const CLocale* locale, const UnitOf<V>* s, size_t capacity) {
  if constexpr (V == Variant::kMulti) {
    size_t n = 0;
    const char* p = s;
    while (*p != 0 && n < capacity) {
      const char* next = StringTraits<V>::Next(locale, p);
      // Stops before a character whose last byte would pass the limit, so a two-byte character is
      // counted whole or not at all.
      if (static_cast<size_t>(next - s) > kHalfBytes - 1) break;
      p = next;
      ++n;
    }
    // The extra one is the terminator: "abc" gives 4 and an empty string 1. Text that fills the
    // capacity gets the capacity itself.
    return std::min(n + 1, capacity);
  } else {
    return std::min(BoundedUnitLength(s, capacity) + 1, capacity);
  }
}

template <Variant V>
void MapInto(const CLocale* locale, UnitOf<V>* half, const UnitOf<V>* s, MatchMapping mapping, size_t count,
             int index) {
  size_t capacity = HalfCapacity<V>(locale);
  switch (mapping) {
    case MatchMapping::kUpper:
      StrCaseEx<V>(locale, CaseMapping::kUpper, half, s, static_cast<uint16_t>(WholeSize<V>(locale, s, capacity)));
      break;
    case MatchMapping::kUpperCounted: {
      // The same n bounds both source and output, so a large count from the caller can't write
      // past the half.
      auto n = static_cast<uint16_t>(std::min(count, capacity));
      StrnCaseEx<V>(locale, CaseMapping::kUpper, half, s, n, n);
      break;
    }
    case MatchMapping::kTranslation:
      StrTranslation<V>(locale, half, s, index, static_cast<uint16_t>(WholeSize<V>(locale, s, capacity)));
      break;
  }
}

template <Variant V>
uint16_t QuickUpper(typename CtypeData<V>::TranslationTable table, uint16_t code) {
  if constexpr (V == Variant::kNarrow) {
    return QuickUpperNarrow(table, code);
  } else {
    // Without a table a character stands for itself. So does one whose entry is a marker rather
    // than a code: no mapping, or the start of a sequence.
    if (table == nullptr) return code;
    uint16_t entry = LookupTranslation(table, code);
    return entry == kNoMapping || entry == kSequenceStart ? code : entry;
  }
}

}  // namespace

template <Variant V>
int32_t MatchExact(const UnitOf<V>* s1, const UnitOf<V>* s2) {
  for (size_t i = 0;; ++i) {
    auto a = static_cast<Code<V>>(s1[i]);
    auto b = static_cast<Code<V>>(s2[i]);
    // Tested before the terminator, so a string that ends early differs there: Narrow "ab" against
    // "abc" gives 0 - 99 = -99, Wide gives -1.
    if (a != b) return UnitResult<V>(a, b);
    if (b == 0) return 0;
  }
}

template <Variant V>
int16_t MatchCounted(const CLocale* locale, const UnitOf<V>* s1, const UnitOf<V>* s2, size_t n) {
  if constexpr (V == Variant::kMulti) {
    using T = StringTraits<V>;
    // Starting equal makes n == 0 answer 0. After n equal characters both still hold the same last
    // code, which answers 0 too.
    uint16_t a = 0, b = 0;
    for (size_t i = 0; i < n; ++i) {
      a = T::Read(locale, s1);
      b = T::Read(locale, s2);
      if (a == 0 || b == 0 || a != b) break;
      s1 = T::Next(locale, s1);
      s2 = T::Next(locale, s2);
    }
    // Multibyte gives the sign of the character difference here, while its exact match gives a
    // difference of bytes.
    return static_cast<int16_t>(a < b ? -1 : (a > b ? 1 : 0));
  } else {
    for (size_t i = 0; i < n; ++i) {
      auto a = static_cast<Code<V>>(s1[i]);
      auto b = static_cast<Code<V>>(s2[i]);
      if (a != b) return static_cast<int16_t>(UnitResult<V>(a, b));
      if (a == 0) return 0;
    }
    return 0;
  }
}

template <Variant V>
int32_t MatchMapped(const CLocale* locale, const UnitOf<V>* s1, const UnitOf<V>* s2, MatchMapping mapping,
                    size_t count, int index) {
  // The buffer is cleared before either string is read, so s1 and s2 must not point into it, and
  // whatever it held is lost.
  ScratchBuffer scratch = CurrentScratchBuffer();
  if (scratch.data == nullptr || scratch.size < kScratchSize) return 0;
  // Zeros end a counted form that leaves its output unterminated.
  FillUnits(reinterpret_cast<char*>(scratch.data), char{0}, kScratchSize);
  auto* first = reinterpret_cast<UnitOf<V>*>(scratch.data);
  auto* second = reinterpret_cast<UnitOf<V>*>(scratch.data + kHalfBytes);
  MapInto<V>(locale, first, s1, mapping, count, index);
  MapInto<V>(locale, second, s2, mapping, count, index);
  return MatchExact<V>(first, second);
}

// Narrow text goes to the vector scan, which compares equal runs whole.
template <Variant V>
int16_t MatchQuick(const CLocale* locale, const UnitOf<V>* s1, const UnitOf<V>* s2, size_t limit) {
  using T = StringTraits<V>;
  // The locale must be non-null and its ctype data of variant V, since the cast is unchecked.
  const auto table = static_cast<const CtypeData<V>*>(locale->category_data[kCtype])->upper_table;
  if constexpr (V == Variant::kNarrow) {
    return QuickMatchNarrow(table, table == kBuiltinToUpperPage.entries, s1, s2, limit);
  } else {
    for (size_t looked = 0; looked < limit; ++looked) {
      uint16_t a = T::Read(locale, s1);
      uint16_t b = T::Read(locale, s2);
      // Checked before upper-casing, so an end against a letter answers with the letter's own
      // code: Multibyte "ab" against "a" gives 98, not 66. It also keeps Next from stepping past a
      // terminator.
      if (a == 0 || b == 0) return static_cast<int16_t>(a - b);
      a = QuickUpper<V>(table, a);
      b = QuickUpper<V>(table, b);
      if (a != b) return static_cast<int16_t>(a - b);
      s1 = T::Next(locale, s1);
      s2 = T::Next(locale, s2);
    }
    return 0;
  }
}

bool NamesEqual(const char* a, const char* b) { return MatchExact<Variant::kNarrow>(a, b) == 0; }

// A null locale will do because the Narrow branch never reads it. "abc" and "abd" are equal up to
// 2, but not up to 3.
bool NamesEqualUpTo(const char* a, const char* b, size_t n) {
  return MatchCounted<Variant::kNarrow>(nullptr, a, b, n) == 0;
}

#define QXW32_INSTANTIATE_MATCH(V)                                                                               \
  template int32_t MatchExact<V>(const UnitOf<V>*, const UnitOf<V>*);                                            \
  template int16_t MatchCounted<V>(const CLocale*, const UnitOf<V>*, const UnitOf<V>*, size_t);                  \
  template int32_t MatchMapped<V>(const CLocale*, const UnitOf<V>*, const UnitOf<V>*, MatchMapping, size_t, int); \
  template int16_t MatchQuick<V>(const CLocale*, const UnitOf<V>*, const UnitOf<V>*, size_t);

// The templates are defined in this source file, so other files can link only to the variants
// instantiated here.
QXW32_INSTANTIATE_MATCH(Variant::kNarrow)
QXW32_INSTANTIATE_MATCH(Variant::kWide)
QXW32_INSTANTIATE_MATCH(Variant::kMulti)

#undef QXW32_INSTANTIATE_MATCH

}  // namespace qxw32
