#include "collate/char_compare.h"

#include "collate/char_text.h"

namespace qxw32 {
namespace {

constexpr uint16_t kBlank = 0x20;
constexpr uint32_t kUnlimited = 0x7FFFFFFF;

int16_t Sign(int32_t value) { return static_cast<int16_t>((value > 0) - (value < 0)); }

// Characters before the terminator, looking at no more than limit of them, and not counting
// trailing blanks.
template <Variant V>
uint32_t LengthWithoutTrailingBlanks(const CLocale* locale, const typename VariantTraits<V>::Unit* s, uint32_t limit) {
  uint32_t count = 0, kept = 0;
  while (count < limit) {
    uint16_t c = CharText<V>::Read(locale, s);
    if (c == 0) break;
    ++count;
    if (c != kBlank) kept = count;
    s = CharText<V>::Next(locale, s);
  }
  return kept;
}

template <Variant V>
bool BlankRule(const CLocale* locale) {
  return CharText<V>::kBlankRule && locale->collation_info[1] == 2;
}

struct CodeOutcome {
  int16_t order;       // sign of the first difference, 0 without one
  bool s2_ended;       // the difference came from string 2 ending
  bool terminated;     // both strings ended together inside the range
};

// Compares at most limit characters; string i is taken to end at its terminator or after end_i
// characters.
template <Variant V>
CodeOutcome CompareCodes(const CLocale* locale, const typename VariantTraits<V>::Unit* s1, uint32_t end1,
                         const typename VariantTraits<V>::Unit* s2, uint32_t end2, uint32_t limit) {
  for (uint32_t k = 0; k < limit; ++k) {
    uint16_t c1 = k < end1 ? CharText<V>::Read(locale, s1) : 0;
    uint16_t c2 = k < end2 ? CharText<V>::Read(locale, s2) : 0;
    if (c1 != c2) {
      if (c1 == 0) return {-1, false, false};
      if (c2 == 0) return {1, true, false};
      return {Sign(static_cast<int32_t>(c1) - static_cast<int32_t>(c2)), false, false};
    }
    if (c1 == 0) return {0, false, true};
    s1 = CharText<V>::Next(locale, s1);
    s2 = CharText<V>::Next(locale, s2);
  }
  return {0, false, false};
}

}  // namespace

template <Variant V>
int16_t CharCompare<V>::Compare(const CLocale* locale, const Unit* s1, const Unit* s2) {
  if (BlankRule<V>(locale)) {
    uint32_t len1 = LengthWithoutTrailingBlanks<V>(locale, s1, kUnlimited);
    uint32_t len2 = LengthWithoutTrailingBlanks<V>(locale, s2, kUnlimited);
    uint32_t shorter = len1 < len2 ? len1 : len2;
    int16_t order = CompareCodes<V>(locale, s1, kUnlimited, s2, kUnlimited, shorter).order;
    return order != 0 ? order : Sign(static_cast<int32_t>(len1) - static_cast<int32_t>(len2));
  }
  return CompareCodes<V>(locale, s1, kUnlimited, s2, kUnlimited, kUnlimited).order;
}

template <Variant V>
int16_t CharCompare<V>::CompareCounted(const CLocale* locale, const Unit* s1, uint16_t n1, const Unit* s2, uint16_t n2) {
  uint32_t count1 = n1, count2 = n2;
  if (BlankRule<V>(locale)) {
    count1 = LengthWithoutTrailingBlanks<V>(locale, s1, count1);
    count2 = LengthWithoutTrailingBlanks<V>(locale, s2, count2);
  }
  int16_t by_count = Sign(static_cast<int32_t>(count1) - static_cast<int32_t>(count2));
  if (count1 == 0 || count2 == 0) return by_count;
  uint32_t shorter = count1 < count2 ? count1 : count2;
  CodeOutcome outcome = CompareCodes<V>(locale, s1, kUnlimited, s2, kUnlimited, shorter);
  // Equal terminators inside the compared range make the strings equal whatever the counts say.
  if (outcome.order != 0 || outcome.terminated) return outcome.order;
  return by_count;
}

template <Variant V>
int16_t CharCompare<V>::CompareBuffers(const CLocale* locale, const Unit* b1, uint16_t size1, const Unit* b2,
                                       uint16_t size2) {
  // Wide counts halve the byte sizes and leave zero units inside the buffers to the compare, as
  // the Narrow slot does with its byte sizes; only Multibyte needs the text to count characters.
  if constexpr (V == Variant::kWide) {
    return CompareCounted(locale, b1, static_cast<uint16_t>(size1 / 2), b2, static_cast<uint16_t>(size2 / 2));
  } else {
    return CompareCounted(locale, b1, BufferCharacters<V>(locale, b1, size1), b2,
                          BufferCharacters<V>(locale, b2, size2));
  }
}

template <Variant V>
uint16_t CharCompare<V>::Transform(const CLocale* locale, Unit* destination, const Unit* source, uint16_t count) {
  if constexpr (V == Variant::kMulti) {
    // The Multibyte bounded copy keeps double-byte characters whole and always terminates.
    auto* d = reinterpret_cast<uint8_t*>(destination);
    auto* s = reinterpret_cast<const uint8_t*>(source);
    uint16_t copied = 0;
    for (; copied < count; ++copied) {
      if (*s == 0) break;
      if (IsLeadByte(locale, s[0]) && s[1] != 0) *d++ = *s++;
      *d++ = *s++;
    }
    *d = 0;
    return copied;
  } else {
    uint16_t copied = 0;
    while (copied < count && source[copied] != 0) {
      destination[copied] = source[copied];
      ++copied;
    }
    for (uint16_t i = copied; i < count; ++i) destination[i] = 0;
    return copied;
  }
}

template <Variant V>
int16_t CharCompare<V>::NorixEngine(const CLocale* locale, const Unit* s1, uint16_t n1, const Unit* s2, uint16_t n2,
                                    uint8_t exact) {
  uint32_t count1 = n1, count2 = n2;
  if (locale->collation_info[1] & 0x02) {
    count1 = LengthWithoutTrailingBlanks<V>(locale, s1, count1);
    count2 = LengthWithoutTrailingBlanks<V>(locale, s2, count2);
  }
  CodeOutcome outcome;
  if (count1 != 0 && count2 != 0) {
    uint32_t longer = count1 > count2 ? count1 : count2;
    outcome = CompareCodes<V>(locale, s1, count1, s2, count2, longer);
  } else {
    outcome = {Sign(static_cast<int32_t>(count1 != 0) - static_cast<int32_t>(count2 != 0)), count2 == 0, false};
  }
  // An inexact compare takes a string 1 that merely runs on past string 2 as equal.
  if (exact != 1 && outcome.order != 0 && outcome.s2_ended) return 0;
  return outcome.order;
}

template struct CharCompare<Variant::kNarrow>;
template struct CharCompare<Variant::kWide>;
template struct CharCompare<Variant::kMulti>;

}  // namespace qxw32
