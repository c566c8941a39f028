// The string primitives once for the three text variants. StringTraits says how a variant
// reads, steps and writes a character, Multibyte through the locale's navigation; the Narrow and
// Wide length, copy and fill work on whole words and need no locale.
#pragma once

#include <cstddef>
#include <cstdint>

#include "charset/navigation.h"
#include "ctype/ctype_data.h"
#include "ctype/string_words.h"
#include "ctype/translate.h"
#include "locale/locale.h"
#include "locale/variant.h"

namespace qxw32 {

template <Variant V>
struct StringTraits;

template <>
struct StringTraits<Variant::kNarrow> {
  using Unit = char;
  // The terminator is a character that StrChr and StrChrLast can find.
  static constexpr bool kFindsTerminator = true;
  static uint16_t Read(const CLocale*, const Unit* p) { return static_cast<uint8_t>(*p); }
  static const Unit* Next(const CLocale*, const Unit* p) { return p + 1; }
  static Unit* Write(const CLocale*, Unit* p, uint16_t code) {
    *p = static_cast<char>(code);
    return p + 1;
  }
};

template <>
struct StringTraits<Variant::kWide> {
  using Unit = char16_t;
  static constexpr bool kFindsTerminator = true;
  static uint16_t Read(const CLocale*, const Unit* p) { return *p; }
  static const Unit* Next(const CLocale*, const Unit* p) { return p + 1; }
  static Unit* Write(const CLocale*, Unit* p, uint16_t code) {
    *p = code;
    return p + 1;
  }
};

template <>
struct StringTraits<Variant::kMulti> {
  using Unit = char;
  static constexpr bool kFindsTerminator = false;
  static const uint8_t* Bytes(const Unit* p) { return reinterpret_cast<const uint8_t*>(p); }
  static uint16_t Read(const CLocale* locale, const Unit* p) { return ReadChar(locale, Bytes(p)); }
  static const Unit* Next(const CLocale* locale, const Unit* p) {
    return reinterpret_cast<const Unit*>(locale->navigation_fns.next(locale, Bytes(p)));
  }
  static Unit* Write(const CLocale* locale, Unit* p, uint16_t code) {
    return reinterpret_cast<Unit*>(WriteChar(locale, reinterpret_cast<uint8_t*>(p), code));
  }
};

template <Variant V>
using UnitOf = TextUnit<V>;

// Searches answer writable pointers into the caller's text, as the C library's do.
template <class Unit>
Unit* Writable(const Unit* p) {
  return const_cast<Unit*>(p);
}

// The whole-word primitives of Narrow and Wide text are in ctype/string_words.h.

// --- Character-wise primitives ---

template <Variant V>
size_t CharLength(const CLocale* locale, const UnitOf<V>* s);
template <Variant V>
size_t BufferCharLength(const CLocale* locale, const UnitOf<V>* buffer, size_t n_bytes);
// Multibyte counted copy: at most n characters, always terminated; answers the characters
// copied.
size_t CopyCountedChars(const CLocale* locale, char* dst, const char* src, size_t n);
template <Variant V>
UnitOf<V>* AppendChars(const CLocale* locale, UnitOf<V>* dst, const UnitOf<V>* src, size_t n);

template <Variant V>
UnitOf<V>* FindChar(const CLocale* locale, const UnitOf<V>* s, uint16_t ch);
template <Variant V>
UnitOf<V>* FindCharLast(const CLocale* locale, const UnitOf<V>* s, uint16_t ch);
template <Variant V>
UnitOf<V>* FindSubstring(const CLocale* locale, const UnitOf<V>* s, const UnitOf<V>* sub);
template <Variant V>
UnitOf<V>* FindCharOfSet(const CLocale* locale, const UnitOf<V>* s, const UnitOf<V>* set);
template <class Unit>
bool AllUnitsAscii(const Unit* s);

// Multibyte fills.
void FillMultibyte(char* dst, uint16_t ch, size_t count);
void SetMultibyte(const CLocale* locale, char* s, uint16_t ch, size_t n);

// --- Classes, through the locale's ctype data ---

// limit: characters to look at; SIZE_MAX for no limit.
template <Variant V>
UnitOf<V>* ScanForClass(const CLocale* locale, const UnitOf<V>* s, uint32_t mask, uint8_t sense, size_t limit);
template <Variant V>
void TrimStart(const CLocale* locale, UnitOf<V>* s, uint32_t mask);
template <Variant V>
void TrimEnd(const CLocale* locale, UnitOf<V>* s, uint32_t mask);
template <Variant V>
void CopyTrimmedStart(const CLocale* locale, UnitOf<V>* dst, const UnitOf<V>* src, uint32_t mask);
template <Variant V>
UnitOf<V>* NextToken(const CLocale* locale, UnitOf<V>* s, const UnitOf<V>* delimiters);

// --- Case-based, through the ctype translations ---

template <Variant V>
UnitOf<V>* FindCharIgnoringCase(const CLocale* locale, const UnitOf<V>* s, uint16_t ch);
// Null also when the two temporary copies cannot be allocated.
template <Variant V>
UnitOf<V>* FindSubstringIgnoringCase(const CLocale* locale, const UnitOf<V>* s, const UnitOf<V>* sub);

}  // namespace qxw32
