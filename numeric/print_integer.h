// The digits of an integer conversion, and the plain form most of them take, inline so that
// the printer writes "%d" without a call.
#pragma once

#include <cstdint>
#include <cstring>

#include "numeric/print_sink.h"
#include "numeric/print_directive.h"

namespace qxw32 {

// Written by hand rather than with std::to_chars, whose integer templates the library would
// otherwise instantiate, and export, itself. Answers the first digit; end is one past the last.
inline char* IntegerDigits(uint64_t magnitude, unsigned base, bool upper, char* end) {
  char* p = end;
  if (base == 10) {
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    for (; magnitude >= 100; magnitude /= 100) {
      p -= 2;
      std::memcpy(p, kPairs + 2 * (magnitude % 100), 2);
    }
    if (magnitude >= 10) {
      p -= 2;
      std::memcpy(p, kPairs + 2 * magnitude, 2);
    } else {
      *--p = static_cast<char>('0' + magnitude);
    }
    return p;
  }
  const char* letters = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  unsigned shift = base == 16 ? 4 : 3;
  do {
    *--p = letters[magnitude & (base - 1)];
    magnitude >>= shift;
  } while (magnitude != 0);
  return p;
}

// The magnitude an integer conversion prints and whether it is negative: without "l" only the
// low 16 bits count.
struct IntegerValue {
  uint32_t magnitude;
  bool negative;
};

inline IntegerValue IntegerValueOf(const PrintDirective& directive, int32_t value) {
  const bool full = directive.size == PrintSize::kLong;
  if (directive.conversion == 'd' || directive.conversion == 'i') {
    int32_t v = full ? value : static_cast<int16_t>(value);
    bool negative = v < 0;
    return {negative ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v), negative};
  }
  return {full ? static_cast<uint32_t>(value) : static_cast<uint16_t>(value), false};
}

inline unsigned IntegerBase(uint16_t conversion) {
  return conversion == 'o' ? 8 : (conversion == 'x' || conversion == 'X') ? 16 : 10;
}

// Prints an integer conversion ("%c" aside) that no width, precision or flag shapes and answers
// true; false, with nothing printed, for any other.
template <Variant V>
inline bool PutPlainInteger(PrintSink<V>& sink, const PrintDirective& directive, int32_t value) {
  if (directive.conversion == 'c' || directive.width > 0 || directive.precision >= 0 || directive.group || directive.plus || directive.space ||
      directive.alternate) {
    return false;
  }
  IntegerValue v = IntegerValueOf(directive, value);
  char digits[16];
  char* end = digits + sizeof digits;
  char* first = IntegerDigits(v.magnitude, IntegerBase(directive.conversion), directive.conversion == 'X', end);
  if (v.negative) *--first = '-';
  sink.PutAscii(first, static_cast<size_t>(end - first));
  return true;
}

}  // namespace qxw32
