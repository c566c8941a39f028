// Classifying characters and translating characters and strings, once for the three variants.
// TextTraits<V> says how a variant reads, writes and keys a character; everything else is
// shared. Single characters are inline table lookups; the string engine lives in translate.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "charset/navigation.h"
#include "ctype/ctype_data.h"
#include "locale/locale.h"
#include "locale/variant.h"

namespace qxw32 {

template <Variant V>
using TextUnit = typename VariantTraits<V>::Unit;

// A character as the tables index it: a byte for Narrow, a 16-bit code otherwise.
template <Variant V>
using CharCode = std::conditional_t<V == Variant::kNarrow, uint8_t, uint16_t>;

struct ReadResult {
  uint16_t code;
  uint8_t units;  // text units the character occupies
};

template <Variant V>
struct TextTraits;

template <>
struct TextTraits<Variant::kNarrow> {
  using Unit = char;
  static constexpr bool kCountedTerminatesEachStep = false;
  static ReadResult Read(const CLocale*, const Unit* p) { return {static_cast<uint8_t>(*p), 1}; }
  static size_t WriteUnits(const CLocale*, uint16_t) { return 1; }
  // A mapped character keeps its low 8 bits.
  static Unit* Write(const CLocale*, Unit* out, uint16_t code) {
    *out = static_cast<char>(static_cast<uint8_t>(code));
    return out + 1;
  }
  // The first-sequence entry to start a sequence search at; -1 for record 0.
  static int SequenceKey(const Unit* p, uint16_t) { return static_cast<uint8_t>(*p); }
};

template <>
struct TextTraits<Variant::kWide> {
  using Unit = char16_t;
  static constexpr bool kCountedTerminatesEachStep = true;
  static ReadResult Read(const CLocale*, const Unit* p) { return {static_cast<uint16_t>(*p), 1}; }
  static size_t WriteUnits(const CLocale*, uint16_t) { return 1; }
  static Unit* Write(const CLocale*, Unit* out, uint16_t code) {
    *out = static_cast<char16_t>(code);
    return out + 1;
  }
  // The first-sequence table has entries for the first 256 characters only.
  static int SequenceKey(const Unit*, uint16_t code) { return code < kPageEntries ? code : -1; }
};

template <>
struct TextTraits<Variant::kMulti> {
  using Unit = char;
  static constexpr bool kCountedTerminatesEachStep = false;
  // A lead byte directly before the terminator is a character of its own.
  static ReadResult Read(const CLocale* locale, const Unit* p) {
    auto lead = static_cast<uint8_t>(p[0]);
    if (IsLeadByte(locale, lead) && p[1] != 0) {
      return {static_cast<uint16_t>(lead << 8 | static_cast<uint8_t>(p[1])), 2};
    }
    return {lead, 1};
  }
  // Two bytes only when the high byte is a lead byte; a high byte 0 never is, whatever a map
  // says, so no character writes a terminator into the text.
  static bool IsDoubleByte(const CLocale* locale, uint16_t code) {
    return code > 0xFF && IsLeadByte(locale, static_cast<uint8_t>(code >> 8));
  }
  static size_t WriteUnits(const CLocale* locale, uint16_t code) { return IsDoubleByte(locale, code) ? 2 : 1; }
  static Unit* Write(const CLocale* locale, Unit* out, uint16_t code) {
    if (IsDoubleByte(locale, code)) *out++ = static_cast<char>(static_cast<uint8_t>(code >> 8));
    *out++ = static_cast<char>(static_cast<uint8_t>(code));
    return out;
  }
  // Keyed by the character's first byte, the lead byte of a double-byte character.
  static int SequenceKey(const Unit* p, uint16_t) { return static_cast<uint8_t>(*p); }
};

template <Variant V>
inline const CtypeData<V>* CtypeOf(const CLocale* locale) {
  return static_cast<const CtypeData<V>*>(locale->category_data[kCtype]);
}

template <Variant V>
inline uint32_t CharClass(const CLocale* locale, CharCode<V> ch) {
  return LookupClass(CtypeOf<V>(locale)->class_table, ch);
}

template <Variant V>
inline bool IsClass(const CLocale* locale, CharCode<V> ch, uint32_t mask) {
  return (CharClass<V>(locale, ch) & ~kClassReserved & mask) != 0;
}

// A single character never starts a sequence mapping.
template <Variant V>
inline CharCode<V> MapChar(typename CtypeData<V>::TranslationTable table, CharCode<V> ch) {
  uint16_t entry = LookupTranslation(table, ch);
  return entry == kNoMapping || entry == kSequenceStart ? ch : static_cast<CharCode<V>>(entry);
}

// An index that names no translation (the case indexes are -1 when missing) leaves ch as it is.
template <Variant V>
inline CharCode<V> ToTranslation(const CLocale* locale, CharCode<V> ch, int index) {
  const CtypeData<V>* data = CtypeOf<V>(locale);
  if (index < 0 || index >= data->translation_count) return ch;
  return MapChar<V>(data->translation_tables[index], ch);
}

enum class CaseMapping { kUpper, kLower };

template <Variant V>
inline int CaseIndex(const CtypeData<V>* data, CaseMapping mapping) {
  return mapping == CaseMapping::kUpper ? data->upper_index : data->lower_index;
}

template <Variant V>
inline CharCode<V> ToCase(const CLocale* locale, CharCode<V> ch, CaseMapping mapping) {
  return ToTranslation<V>(locale, ch, CaseIndex(CtypeOf<V>(locale), mapping));
}

template <Variant V>
bool IsStrClass(const CLocale* locale, const TextUnit<V>* s, uint32_t mask);

// Answers 1 when a sequence mapping was applied, else 0.
template <Variant V>
uint16_t StrTranslation(const CLocale* locale, TextUnit<V>* destination, const TextUnit<V>* source, int index,
                        uint16_t size);
template <Variant V>
uint16_t StrnTranslation(const CLocale* locale, TextUnit<V>* destination, const TextUnit<V>* source, int index,
                         uint16_t count, uint16_t size);

// Through the case translation, or a copy when the locale lacks it.
template <Variant V>
uint16_t StrCaseEx(const CLocale* locale, CaseMapping mapping, TextUnit<V>* destination, const TextUnit<V>* source,
                   uint16_t size);
template <Variant V>
uint16_t StrnCaseEx(const CLocale* locale, CaseMapping mapping, TextUnit<V>* destination, const TextUnit<V>* source,
                    uint16_t count, uint16_t size);

// In place, through a copy of the text in the calling thread's scratch buffer.
template <Variant V>
TextUnit<V>* StrCase(const CLocale* locale, CaseMapping mapping, TextUnit<V>* s);
template <Variant V>
TextUnit<V>* StrnCase(const CLocale* locale, CaseMapping mapping, TextUnit<V>* s, uint16_t count);

}  // namespace qxw32
