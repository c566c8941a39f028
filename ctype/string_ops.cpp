/*
 * Walks, searches, trims and tokenises zero-terminated text for Narrow, Wide and Multibyte
 * strings. Each template advances through StringTraits and compares whole character codes, so a
 * Multibyte walk goes forward only and cannot mistake the second byte of a character for a
 * character. Counts and limits are in characters unless a parameter says bytes. The case-blind
 * searches upper-case first, through StrCaseEx or StrCase, and then compare exactly. NextToken
 * alone keeps state between calls, in the current thread's token_position.
 */
#include "ctype/string_ops.h"

#include <algorithm>
#include <cstdint>

#include "ctype/match.h"
#include "ctype/narrow_text.h"
#include "frame/memory.h"
#include "frame/thread.h"

namespace qxw32 {
namespace {

// Compares codes rather than units, so a single-byte character does not match the trail byte of a
// double-byte one in the set. The terminator ends the set and is not a member of it: an empty set,
// or code 0, gives false.
template <Variant V>
bool Occurs(const CLocale* locale, const UnitOf<V>* set, uint16_t code) {
  using T = StringTraits<V>;
  for (const UnitOf<V>* q = set; *q != 0; q = T::Next(locale, q)) {
    if (T::Read(locale, q) == code) return true;
  }
  return false;
}

template <Variant V>
bool InClass(const CLocale* locale, uint16_t code, uint32_t mask) {
  return IsClass<V>(locale, static_cast<CharCode<V>>(code), mask);
}

// The units of the character at p, as a string of its own. A character is at most two units;
// the bound says so to the compiler, which cannot see how far Next steps.
template <Variant V, size_t N>
void CopyOneChar(const CLocale* locale, UnitOf<V> (&out)[N], const UnitOf<V>* p) {
  // p must not stand on the terminator; the caller's loop ends there first.
  const UnitOf<V>* next = StringTraits<V>::Next(locale, p);
  size_t n = 0;
  while (p < next && n < N - 1) out[n++] = *p++;
  out[n] = 0;
}

}  // namespace

template <Variant V>
size_t CharLength(const CLocale* locale, const UnitOf<V>* s) {
  // Only Multibyte has to step through its characters. A Narrow or Wide character is one unit, so
  // the whole-word length scan gives the same count without the locale.
  if constexpr (V == Variant::kMulti) {
    size_t n = 0;
    for (const char* p = s; *p != 0; p = StringTraits<V>::Next(locale, p)) ++n;
    return n;
  } else {
    return UnitLength(s);
  }
}

template <Variant V>
size_t BufferCharLength(const CLocale* locale, const UnitOf<V>* buffer, size_t n_bytes) {
  if constexpr (V == Variant::kMulti) {
    // A lead byte in the last byte of the buffer counts alone: its trail lies outside.
    const char* end = buffer + n_bytes;
    size_t n = 0;
    for (const char* p = buffer; p < end && *p != 0; p = StringTraits<V>::Next(locale, p)) {
      ++n;
      // Leaves before the loop steps again, since Next on a lead byte here could look at a byte
      // outside the buffer. With n_bytes 3 holding two single-byte characters and a lead byte, the
      // answer is 3.
      if (p + 1 == end) break;
    }
    return n;
  } else {
    // The size arrives in bytes; an odd last byte of a Wide buffer is dropped by the division, so
    // 5 bytes give at most 2 units.
    return BoundedUnitLength(buffer, n_bytes / sizeof(UnitOf<V>));
  }
}

// n limits characters, not bytes, so dst needs up to 2 * n + 1 bytes. Three characters of which
// one is double-byte write 4 bytes and the terminator, and the answer is 3.
size_t CopyCountedChars(const CLocale* locale, char* dst, const char* src, size_t n) {
  size_t copied = 0;
  for (; copied < n && *src != 0; ++copied) {
    const char* next = StringTraits<Variant::kMulti>::Next(locale, src);
    while (src < next) *dst++ = *src++;
  }
  *dst = 0;
  return copied;
}

template <Variant V>
UnitOf<V>* AppendChars(const CLocale* locale, UnitOf<V>* dst, const UnitOf<V>* src, size_t n) {
  // A unit scan finds the end even for Multibyte, as the terminator is a single zero byte. Nothing
  // bounds dst here: the caller provides room for n characters and the terminator.
  UnitOf<V>* out = dst + UnitLength(dst);
  for (size_t k = 0; k < n && *src != 0; ++k) {
    const UnitOf<V>* next = StringTraits<V>::Next(locale, src);
    while (src < next) *out++ = *src++;
  }
  *out = 0;
  // Answers the start of the joined string, not its new end.
  return dst;
}

template <Variant V>
UnitOf<V>* FindChar(const CLocale* locale, const UnitOf<V>* s, uint16_t ch) {
  using T = StringTraits<V>;
  for (const UnitOf<V>* p = s;; p = T::Next(locale, p)) {
    // The terminator is tested before the character is compared, so a search for 0 succeeds for
    // Narrow and Wide and gives null for Multibyte.
    if (*p == 0) return T::kFindsTerminator && ch == 0 ? Writable(p) : nullptr;
    if (T::Read(locale, p) == ch) return Writable(p);
  }
}

template <Variant V>
UnitOf<V>* FindCharLast(const CLocale* locale, const UnitOf<V>* s, uint16_t ch) {
  using T = StringTraits<V>;
  // Remembers the latest hit on a forward walk, because Multibyte text cannot be stepped backwards
  // reliably. It stays null when nothing matches.
  const UnitOf<V>* last = nullptr;
  const UnitOf<V>* p = s;
  for (; *p != 0; p = T::Next(locale, p)) {
    if (T::Read(locale, p) == ch) last = p;
  }
  if (T::kFindsTerminator && ch == 0) return Writable(p);
  return Writable(last);
}

// After a partial match fails the search goes on at the character that failed, not at the one
// after the partial match's start: "aaab" holds no "aab" by this rule.
template <Variant V>
UnitOf<V>* FindSubstring(const CLocale* locale, const UnitOf<V>* s, const UnitOf<V>* sub) {
  using T = StringTraits<V>;
  if (*sub == 0) return Writable(s);
  const uint16_t first = T::Read(locale, sub);
  const UnitOf<V>* p = s;
  // Each round moves p to the next character equal to first, then compares from there. That
  // character is sure to match, so p advances at least once a round and the loop ends. For "aab"
  // in "aaab", the first round fails at index 2 and the second, starting there, fails at index 3,
  // where no "a" is left.
  for (;;) {
    while (*p != 0 && T::Read(locale, p) != first) p = T::Next(locale, p);
    if (*p == 0) return nullptr;
    const UnitOf<V>* start = p;
    const UnitOf<V>* q = sub;
    while (*p != 0 && *q != 0 && T::Read(locale, p) == T::Read(locale, q)) {
      p = T::Next(locale, p);
      q = T::Next(locale, q);
    }
    // Tested before the end of s, so that a match which finishes exactly at the end of s is still
    // found.
    if (*q == 0) return Writable(start);
    if (*p == 0) return nullptr;
  }
}

template <Variant V>
UnitOf<V>* FindCharOfSet(const CLocale* locale, const UnitOf<V>* s, const UnitOf<V>* set) {
  using T = StringTraits<V>;
  for (const UnitOf<V>* p = s; *p != 0; p = T::Next(locale, p)) {
    if (Occurs<V>(locale, set, T::Read(locale, p))) return Writable(p);
  }
  return nullptr;
}

// True for an empty string. For Multibyte text it looks at bytes, trail bytes included.
template <class Unit>
bool AllUnitsAscii(const Unit* s) {
  using Code = std::conditional_t<sizeof(Unit) == 1, uint8_t, uint16_t>;
  for (; *s != 0; ++s) {
    if (static_cast<Code>(*s) >= 0x80) return false;
  }
  return true;
}

// count is in characters: a ch of 0x100 or more writes 2 * count bytes, high byte first, so 0x8140
// twice gives 81 40 81 40. No terminator is written.
void FillMultibyte(char* dst, uint16_t ch, size_t count) {
  if (ch < 0x100) {
    FillUnits(dst, static_cast<char>(ch), count);
    return;
  }
  for (size_t i = 0; i < count; ++i) {
    *dst++ = static_cast<char>(ch >> 8);
    *dst++ = static_cast<char>(ch & 0xFF);
  }
}

// The string's bytes bound every write. A double-byte ch fills byte pairs; once the pairs reach
// the end of the string, an odd last byte becomes the terminator rather than half a character.
void SetMultibyte(const CLocale* locale, char* s, uint16_t ch, size_t n) {
  size_t n_bytes = UnitLength(s);
  if (locale->navigation_fns.is_code_first_byte(locale, ch) == 0) {
    FillUnits(s, static_cast<char>(ch & 0xFF), std::min(n, n_bytes));
    return;
  }
  size_t pairs = n_bytes / 2;
  // With ch 0x8140 and a string of 5 bytes there are 2 pairs; n of 10 is cut to 2, four bytes are
  // filled and s[4] becomes the terminator. With n of 1 only the first pair changes and the rest
  // of the string stays.
  size_t count = std::min(n, pairs);
  FillMultibyte(s, ch, count);
  if (count == pairs && (n_bytes & 1) != 0) s[n_bytes - 1] = 0;
}

// Multibyte answers null where Narrow and Wide answer the terminator or the character after the
// n-th.
template <Variant V>
UnitOf<V>* ScanForClass(const CLocale* locale, const UnitOf<V>* s, uint32_t mask, uint8_t sense, size_t limit) {
  using T = StringTraits<V>;
  const UnitOf<V>* p = s;
  for (size_t looked = 0; looked < limit && *p != 0; ++looked) {
    uint8_t test = InClass<V>(locale, T::Read(locale, p), mask) ? 1 : 0;
    if (test != sense) return Writable(p);
    p = T::Next(locale, p);
  }
  if constexpr (V == Variant::kMulti) {
    return nullptr;
  } else {
    return Writable(p);
  }
}

template <Variant V>
void TrimStart(const CLocale* locale, UnitOf<V>* s, uint32_t mask) {
  using T = StringTraits<V>;
  const UnitOf<V>* p = s;
  while (*p != 0 && InClass<V>(locale, T::Read(locale, p), mask)) p = T::Next(locale, p);
  // The count includes the terminator: for two blanks before "ab", three units move down by two.
  // The regions overlap, which MoveUnitsDown allows as dst lies below src.
  if (p != s) MoveUnitsDown(s, p, UnitLength(p) + 1);
}

// One forward walk finds where the last character outside the class ends; stepping back from
// the end would rescan a Multibyte string from its start at every step.
template <Variant V>
void TrimEnd(const CLocale* locale, UnitOf<V>* s, uint32_t mask) {
  using T = StringTraits<V>;
  // keep marks where the terminator will go. Trimming blanks from "a b  " moves it to 1, then to
  // 3, past the inner blank. If all characters are in the class it stays at s and the string
  // becomes empty.
  UnitOf<V>* keep = s;
  for (UnitOf<V>* p = s; *p != 0;) {
    UnitOf<V>* next = Writable(T::Next(locale, p));
    if (!InClass<V>(locale, T::Read(locale, p), mask)) keep = next;
    p = next;
  }
  *keep = 0;
}

template <Variant V>
void CopyTrimmedStart(const CLocale* locale, UnitOf<V>* dst, const UnitOf<V>* src, uint32_t mask) {
  using T = StringTraits<V>;
  while (*src != 0 && InClass<V>(locale, T::Read(locale, src), mask)) src = T::Next(locale, src);
  CopyUnits(dst, src);
}

// Passing s starts a new walk; passing null resumes where this thread's last call stopped. The
// tokens lie in the caller's string, which is modified and must outlive the walk. All variants
// share the one saved position, so a walk must be resumed with the variant that began it.
template <Variant V>
UnitOf<V>* NextToken(const CLocale* locale, UnitOf<V>* s, const UnitOf<V>* delimiters) {
  using T = StringTraits<V>;
  Thread* thread = CurrentThread();
  if (thread == nullptr) return nullptr;
  UnitOf<V>* p = s != nullptr ? s : static_cast<UnitOf<V>*>(thread->token_position);
  if (p == nullptr) return nullptr;
  const UnitOf<V> none[1] = {0};
  // An empty set matches no character, so a null delimiters argument makes the whole remaining
  // text one token.
  if (delimiters == nullptr) delimiters = none;

  while (*p != 0 && Occurs<V>(locale, delimiters, T::Read(locale, p))) p = Writable(T::Next(locale, p));
  if (*p == 0) {
    // Parking on the terminator makes further calls with null s answer null again until a new
    // string is given.
    thread->token_position = p;
    return nullptr;
  }
  // For ",,a,b" split at commas, the token starts at index 2, the comma at index 3 is cleared, and
  // the next call resumes at index 4.
  UnitOf<V>* token = p;
  while (*p != 0 && !Occurs<V>(locale, delimiters, T::Read(locale, p))) p = Writable(T::Next(locale, p));
  if (*p != 0) {
    // The position after a double-byte delimiter is taken before its first byte is cleared.
    UnitOf<V>* after = Writable(T::Next(locale, p));
    *p = 0;
    thread->token_position = after;
  } else {
    thread->token_position = p;
  }
  return token;
}

// A sequence mapping can make the upper-case form of one character up to 8 characters long.
template <Variant V>
UnitOf<V>* FindCharIgnoringCase(const CLocale* locale, const UnitOf<V>* s, uint16_t ch) {
  using T = StringTraits<V>;
  constexpr uint16_t kFormChars = 8;
  // Room for eight characters at their widest plus the terminator: 17 bytes for Multibyte, 9 units
  // otherwise.
  constexpr size_t kFormUnits = (V == Variant::kMulti ? 2 * kFormChars : kFormChars) + 1;
  UnitOf<V> one[3] = {};
  UnitOf<V> wanted[kFormUnits];
  UnitOf<V> form[kFormUnits];
  *T::Write(locale, one, ch) = 0;
  // ch is mapped once, before the walk, and each character of s is then mapped on its own and
  // compared as a string, since a form may hold several characters. Without a case translation in
  // the locale, StrCaseEx merely copies and the search becomes exact.
  StrCaseEx<V>(locale, CaseMapping::kUpper, wanted, one, kFormChars);
  for (const UnitOf<V>* p = s; *p != 0; p = T::Next(locale, p)) {
    CopyOneChar<V>(locale, one, p);
    StrCaseEx<V>(locale, CaseMapping::kUpper, form, one, kFormChars);
    if (MatchExact<V>(form, wanted) == 0) return Writable(p);
  }
  return nullptr;
}

// In-place upper-casing never lengthens a string, so an offset in the copy is an offset in s.
template <Variant V>
UnitOf<V>* FindSubstringIgnoringCase(const CLocale* locale, const UnitOf<V>* s, const UnitOf<V>* sub) {
  if (*sub == 0) return Writable(s);
  if (*s == 0) return nullptr;
  size_t s_units = UnitLength(s) + 1;
  size_t sub_units = UnitLength(sub) + 1;
  auto* s_copy = static_cast<UnitOf<V>*>(AllocOrNull(s_units * sizeof(UnitOf<V>)));
  auto* sub_copy = static_cast<UnitOf<V>*>(AllocOrNull(sub_units * sizeof(UnitOf<V>)));
  UnitOf<V>* result = nullptr;
  // Either allocation may fail alone, so both are tested here and both are released below on every
  // outcome.
  if (s_copy != nullptr && sub_copy != nullptr) {
    CopyUnits(s_copy, s);
    CopyUnits(sub_copy, sub);
    StrCase<V>(locale, CaseMapping::kUpper, s_copy);
    StrCase<V>(locale, CaseMapping::kUpper, sub_copy);
    UnitOf<V>* found = FindSubstring<V>(locale, s_copy, sub_copy);
    // The hit lies in a copy about to be freed, so its offset is carried over to the caller's
    // string.
    if (found != nullptr) result = Writable(s + (found - s_copy));
  }
  FreeIfNotNull(s_copy);
  FreeIfNotNull(sub_copy);
  return result;
}

char* FindNarrowChar(const char* s, char ch) {
  // Narrow reading and stepping ignore the locale, so null serves. The cast keeps a char such as
  // 0xE9 from being sign-extended to 0xFFE9, which no Narrow character can equal.
  return FindChar<Variant::kNarrow>(nullptr, s, static_cast<uint8_t>(ch));
}

char* FindNarrowCharOf(const char* s, const char* set) { return FindCharOfSet<Variant::kNarrow>(nullptr, s, set); }

// The template bodies are visible only here, so a new one needs a line in this list to be linkable
// from elsewhere. AllUnitsAscii is kept out because it depends on the unit type: Narrow and
// Multibyte share char, and the list would instantiate it twice.
#define QXW32_INSTANTIATE_STRING_OPS(V)                                                                          \
  template size_t CharLength<V>(const CLocale*, const UnitOf<V>*);                                               \
  template size_t BufferCharLength<V>(const CLocale*, const UnitOf<V>*, size_t);                                 \
  template UnitOf<V>* AppendChars<V>(const CLocale*, UnitOf<V>*, const UnitOf<V>*, size_t);                      \
  template UnitOf<V>* FindChar<V>(const CLocale*, const UnitOf<V>*, uint16_t);                                   \
  template UnitOf<V>* FindCharLast<V>(const CLocale*, const UnitOf<V>*, uint16_t);                               \
  template UnitOf<V>* FindSubstring<V>(const CLocale*, const UnitOf<V>*, const UnitOf<V>*);                      \
  template UnitOf<V>* FindCharOfSet<V>(const CLocale*, const UnitOf<V>*, const UnitOf<V>*);                      \
  template UnitOf<V>* ScanForClass<V>(const CLocale*, const UnitOf<V>*, uint32_t, uint8_t, size_t);              \
  template void TrimStart<V>(const CLocale*, UnitOf<V>*, uint32_t);                                              \
  template void TrimEnd<V>(const CLocale*, UnitOf<V>*, uint32_t);                                                \
  template void CopyTrimmedStart<V>(const CLocale*, UnitOf<V>*, const UnitOf<V>*, uint32_t);                     \
  template UnitOf<V>* NextToken<V>(const CLocale*, UnitOf<V>*, const UnitOf<V>*);                                \
  template UnitOf<V>* FindCharIgnoringCase<V>(const CLocale*, const UnitOf<V>*, uint16_t);                       \
  template UnitOf<V>* FindSubstringIgnoringCase<V>(const CLocale*, const UnitOf<V>*, const UnitOf<V>*);

QXW32_INSTANTIATE_STRING_OPS(Variant::kNarrow)
QXW32_INSTANTIATE_STRING_OPS(Variant::kWide)
QXW32_INSTANTIATE_STRING_OPS(Variant::kMulti)

#undef QXW32_INSTANTIATE_STRING_OPS

template bool AllUnitsAscii<char>(const char*);
template bool AllUnitsAscii<char16_t>(const char16_t*);

}  // namespace qxw32
