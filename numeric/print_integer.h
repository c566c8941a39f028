// The digits of an integer conversion, and the plain form most of them take, inline so that
// the printer writes "%d" without a call.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "numeric/print_sink.h"
#include "numeric/print_directive.h"

namespace qxw32 {

// Written by hand rather than with std::to_chars, whose integer templates the library would
// otherwise instantiate, and export, itself. Writes the digits before end, in the units of the
// destination or a buffer of char, and answers the first. A 32-bit magnitude divides in 32 bits.
template <class Unit, class Magnitude>
inline Unit* IntegerDigits(Magnitude magnitude, unsigned base, bool upper, Unit* end) {
  static_assert(std::is_same_v<Magnitude, uint32_t> || std::is_same_v<Magnitude, uint64_t>);
  Unit* p = end;
  if (base == 10) {
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    auto put_pair = [&](Magnitude pair) {
      p -= 2;
      if constexpr (sizeof(Unit) == 1) {
        std::memcpy(p, kPairs + 2 * pair, 2);
      } else {
        p[0] = static_cast<Unit>(kPairs[2 * pair]);
        p[1] = static_cast<Unit>(kPairs[2 * pair + 1]);
      }
    };
    for (; magnitude >= 100; magnitude /= 100) put_pair(magnitude % 100);
    if (magnitude >= 10) {
      put_pair(magnitude);
    } else {
      *--p = static_cast<Unit>('0' + magnitude);
    }
    return p;
  }
  const char* letters = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  unsigned shift = base == 16 ? 4 : 3;
  do {
    *--p = static_cast<Unit>(letters[magnitude & (base - 1)]);
    magnitude >>= shift;
  } while (magnitude != 0);
  return p;
}

// How many digits IntegerDigits writes for magnitude in base (8, 10 or 16), without a branch.
inline size_t IntegerDigitCount(uint32_t magnitude, unsigned base) {
  magnitude |= 1;  // 0 has one digit, as 1 has; and the powers of ten above 1 are even
  const auto bits = static_cast<unsigned>(std::bit_width(magnitude));
  if (base == 16) return (bits + 3) / 4;
  if (base == 8) return (bits + 2) / 3;
  static constexpr uint32_t kPowers[] = {1,         10,         100,       1000,       10000,
                                         100000,    1000000,    10000000,  100000000,  1000000000};
  // bits * log10(2), one short of the count or exact, as in Hacker's Delight 11-4.
  const unsigned guess = (bits * 1233) >> 12;
  return guess + (magnitude >= kPowers[guess]);
}

// The magnitude an integer conversion prints and whether it is negative: without "l" (full) only
// the low 16 bits count.
struct IntegerValue {
  uint32_t magnitude;
  bool negative;
};

inline IntegerValue IntegerValueOf(uint16_t conversion, bool full, int32_t value) {
  if (conversion == 'd' || conversion == 'i') {
    int32_t v = full ? value : static_cast<int16_t>(value);
    bool negative = v < 0;
    return {negative ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v), negative};
  }
  return {full ? static_cast<uint32_t>(value) : static_cast<uint16_t>(value), false};
}

inline IntegerValue IntegerValueOf(const PrintDirective& directive, int32_t value) {
  return IntegerValueOf(directive.conversion, directive.size == PrintSize::kLong, value);
}

inline unsigned IntegerBase(uint16_t conversion) {
  return conversion == 'o' ? 8 : (conversion == 'x' || conversion == 'X') ? 16 : 10;
}

// Prints an integer conversion other than "%c" as no width, precision or flag shapes it: in the
// destination's own room when it fits, so that no digit is stored twice. Inline, so that a sink
// made in the caller keeps its fields in registers.
template <Variant V>
[[gnu::always_inline]] inline void PutPlainInteger(PrintSink<V>& sink, uint16_t conversion, bool full, int32_t value) {
  const IntegerValue v = IntegerValueOf(conversion, full, value);
  const unsigned base = IntegerBase(conversion);
  const size_t n = IntegerDigitCount(v.magnitude, base) + v.negative;
  if (UnitOf<V>* out = sink.Reserve(n)) {
    out[0] = '-';  // the first digit takes its place when the value is not negative
    IntegerDigits(v.magnitude, base, conversion == 'X', out + n);
    return;
  }
  char digits[16];
  char* end = digits + sizeof digits;
  char* first = IntegerDigits(v.magnitude, base, conversion == 'X', end);
  if (v.negative) *--first = '-';
  sink.PutAscii(first, static_cast<size_t>(end - first));
}

// Prints an integer conversion ("%c" aside) that no width, precision or flag shapes and answers
// true; false, with nothing printed, for any other.
template <Variant V>
inline bool PutPlainInteger(PrintSink<V>& sink, const PrintDirective& directive, int32_t value) {
  if (directive.conversion == 'c' || directive.width > 0 || directive.precision >= 0 || directive.group || directive.plus || directive.space ||
      directive.alternate) {
    return false;
  }
  PutPlainInteger<V>(sink, directive.conversion, directive.size == PrintSize::kLong, value);
  return true;
}

}  // namespace qxw32
