#include "ctype/soundex.h"

#include <algorithm>

#include "ctype/match.h"

namespace qxw32 {
namespace {

constexpr uint32_t kLetterClasses = 0x40C;
constexpr int kCodeDigits = 3;

template <Variant V>
bool IsLetter(const CLocale* locale, uint16_t code) {
  // The terminator ends the word whatever a library's class table says of it.
  return code != 0 && IsClass<V>(locale, static_cast<CharCode<V>>(code), kLetterClasses);
}

template <Variant V>
bool IsBlank(const CLocale* locale, uint16_t code) {
  return code != 0 && IsClass<V>(locale, static_cast<CharCode<V>>(code), kClassBlank);
}

template <Variant V>
void FillDigits(UnitOf<V>* digits) {
  for (int i = 0; i < kCodeDigits; ++i) digits[i] = '0';
  digits[kCodeDigits] = 0;
}

}  // namespace

template <Variant V>
UnitOf<V>* PhoneticCode(const CLocale* locale, UnitOf<V>* destination, const UnitOf<V>* source, size_t limit) {
  using T = StringTraits<V>;
  using Unit = UnitOf<V>;
  destination[0] = '0';
  FillDigits<V>(destination + 1);
  const Unit* p = source;
  size_t position = 0;
  while (position < limit && IsBlank<V>(locale, T::Read(locale, p))) {
    p = T::Next(locale, p);
    ++position;
  }
  if (position >= limit) return destination;
  const uint16_t first = T::Read(locale, p);
  if (!IsLetter<V>(locale, first)) return destination;
  // A Multibyte first letter may take two bytes; the digits follow it wherever it ends.
  Unit* digits = T::Write(locale, destination, ToCase<V>(locale, static_cast<CharCode<V>>(first), CaseMapping::kUpper));
  FillDigits<V>(digits);
  p = T::Next(locale, p);
  ++position;
  // The first letter is neither the previous character nor the previous code, so its own code
  // does not hold back the letter after it.
  uint16_t previous_char = 0;
  Unit previous_code = 0;
  int stored = 0;
  while (stored < kCodeDigits && position < limit) {
    const uint16_t c = T::Read(locale, p);
    if (!IsLetter<V>(locale, c)) break;
    p = T::Next(locale, p);
    ++position;
    // Only the characters before the last counted position take part.
    if (position >= limit) break;
    const auto code = static_cast<Unit>(SoundCode<V>(locale, static_cast<CharCode<V>>(c)) + '0');
    if (code != '0' && c != previous_char && code != previous_code) digits[stored++] = code;
    previous_code = code;
    previous_char = c;
  }
  return destination;
}

template <Variant V>
int16_t PhoneticSimilarity(const CLocale* locale, const UnitOf<V>* s1, const UnitOf<V>* s2, size_t limit) {
  using T = StringTraits<V>;
  using Unit = UnitOf<V>;
  Unit c1[kMultiPhoneticCodeBytes];
  Unit c2[kMultiPhoneticCodeBytes];
  PhoneticCode<V>(locale, c1, s1, limit);
  PhoneticCode<V>(locale, c2, s2, limit);
  if (MatchExact<V>(c1, c2) == 0) return 4;
  const int base = T::Read(locale, c1) == T::Read(locale, c2) ? 1 : 0;
  // Positions are units, Multibyte bytes: after a double-byte first letter they are not the
  // digits' places, and the codes are compared as the positions fall.
  constexpr size_t kCompared = 1 + kCodeDigits;
  int best = base;
  for (size_t start = 1; start < kCompared; ++start) {
    int count = base;
    size_t from = 1;
    for (size_t i = start; i < kCompared && from < kCompared; ++i) {
      for (size_t at = from; c2[at] != 0; ++at) {
        if (c2[at] == c1[i]) {
          ++count;
          from = at + 1;
          break;
        }
      }
    }
    best = std::max(best, count);
  }
  return static_cast<int16_t>(best);
}

#define QXW32_INSTANTIATE_SOUNDEX(V)                                                        \
  template UnitOf<V>* PhoneticCode<V>(const CLocale*, UnitOf<V>*, const UnitOf<V>*, size_t); \
  template int16_t PhoneticSimilarity<V>(const CLocale*, const UnitOf<V>*, const UnitOf<V>*, size_t);

QXW32_INSTANTIATE_SOUNDEX(Variant::kNarrow)
QXW32_INSTANTIATE_SOUNDEX(Variant::kWide)
QXW32_INSTANTIATE_SOUNDEX(Variant::kMulti)

#undef QXW32_INSTANTIATE_SOUNDEX

}  // namespace qxw32
