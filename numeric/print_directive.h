// One conversion directive of a print format, read into a record before anything is
// converted, so that the printer and the argument pre-scan read formats alike:
//
//   "%" [number "$"] flags [width] [":" left precision] ["." precision] [size] conversion
//
// Width, left precision and precision are decimal numbers or "*" (an argument). The parser is a
// state machine over stages; a character a stage does not accept makes the directive
// invalid.
#pragma once

#include <cstdint>

#include "ctype/string_ops.h"
#include "locale/locale.h"

namespace qxw32 {

// Widths and precisions are 16-bit numbers; larger ones count as this, so that no format asks
// for more than a bounded amount of padding.
constexpr int16_t kMaxPrintField = 32767;
// Argument numbers beyond any list a caller can pass stop here.
constexpr uint16_t kMaxArgumentNumber = 9999;

enum class PrintSize : uint8_t {
  kDefault,     // also "N" and "F", which have no effect
  kShort,       // "h", "H"
  kLong,        // "l"
  kLongDouble,  // "L"
};

struct PrintDirective {
  bool left = false;         // "-"
  bool plus = false;         // "+"
  bool space = false;        // " "
  bool alternate = false;    // "#"
  bool zero = false;         // "0"
  bool no_symbol = false;    // "!"
  bool group = false;        // "'"
  bool parentheses = false;  // "("
  bool bcd = false;          // "B"
  PrintSize size = PrintSize::kDefault;
  // -1: not given.
  int16_t width = -1;
  int16_t left_precision = -1;
  int16_t precision = -1;
  // Which of them come from arguments, which the printer takes in this order before the value.
  bool width_star = false;
  bool left_precision_star = false;
  bool fill_star = false;  // the fill character of amounts, after ":*"
  bool precision_star = false;
  // The fill character of an amount's left precision: a space, or what "*" gives after ":*".
  uint16_t fill = ' ';
  uint16_t conversion = 0;
  // The number of a "N$" that directly follows "%"; 0 when there is none.
  uint16_t number = 0;
  bool numbered = false;  // a "$" was met
};

template <Variant V>
struct ParsedDirective {
  bool valid;
  // After the conversion character when valid.
  const UnitOf<V>* end;
};

// The conversions that take an integer, a floating value (or BCD), and none.
inline bool IsIntegerConversion(uint16_t c) {
  return c == 'd' || c == 'i' || c == 'u' || c == 'o' || c == 'x' || c == 'X' || c == 'c';
}
inline bool IsFloatingConversion(uint16_t c) {
  return c == 'e' || c == 'E' || c == 'f' || c == 'g' || c == 'G' || c == 'M' || c == 'I';
}

// Every conversion character, by ASCII code.
inline constexpr auto kConversionCharacters = [] {
  struct Table {
    bool is[128] = {};
  } table;
  for (const char* c = "diuoxXcspneEfgGMI%"; *c != 0; ++c) table.is[static_cast<unsigned char>(*c)] = true;
  return table;
}();

inline bool IsConversion(uint16_t c) { return c < 128 && kConversionCharacters.is[c]; }

// The directive whose first character after "%" is at p, when that is not its conversion.
template <Variant V>
ParsedDirective<V> ParseFullDirective(const CLocale* locale, const UnitOf<V>* p, PrintDirective* directive);

// Reads the directive after the "%" at percent into directive, which must be as a PrintDirective is
// made. A "$" clears what was read before it (and sets number when only digits stood between
// "%" and it).
template <Variant V>
ParsedDirective<V> ParseDirective(const CLocale* locale, const UnitOf<V>* percent, PrintDirective* directive) {
  using T = StringTraits<V>;
  const UnitOf<V>* p = T::Next(locale, percent);
  // Most directives are a conversion alone.
  if (uint16_t c = T::Read(locale, p); IsConversion(c)) {
    directive->conversion = c;
    return {true, T::Next(locale, p)};
  }
  return ParseFullDirective<V>(locale, p, directive);
}

}  // namespace qxw32
