#include "numeric/print_spec.h"

namespace qxw32 {
namespace {

// The stages of a specification; a character is accepted only in the stages that allow it.
enum Stage : int {
  kFlags = 0,
  kAfterZero = 1,
  kWidth = 2,
  kLeftPrecision = 3,
  kPrecision = 5,
  kSize = 6,
};

void AddDigit(int16_t& field, int digit) {
  int value = (field < 0 ? 0 : field) * 10 + digit;
  field = static_cast<int16_t>(value > kMaxPrintField ? kMaxPrintField : value);
}

bool IsConversion(uint16_t c) { return IsIntegerConversion(c) || IsFloatingConversion(c) || c == 's' || c == 'p' || c == 'n' || c == '%'; }

}  // namespace

template <Variant V>
ParsedSpec<V> ParseSpec(const CLocale* locale, const UnitOf<V>* percent, PrintSpec* spec) {
  using T = StringTraits<V>;
  *spec = PrintSpec{};
  const UnitOf<V>* p = T::Next(locale, percent);
  const UnitOf<V>* after_percent = p;
  int stage = kFlags;
  bool colon = false;
  for (;; p = T::Next(locale, p)) {
    uint16_t c = T::Read(locale, p);
    if (c < 32) return {false, p};  // the terminator among them
    switch (c) {
      case '+': case ' ': case '#': case '-': case '!': case '\'':
        if (stage != kFlags) return {false, p};
        if (c == '+') spec->plus = true;
        if (c == ' ') spec->space = true;
        if (c == '#') spec->alternate = true;
        if (c == '-') spec->left = true, spec->zero = false;
        if (c == '!') spec->no_symbol = true;
        if (c == '\'') spec->group = true;
        continue;
      case '*':
        if (stage <= kAfterZero) {
          spec->width_star = true;
          stage = kLeftPrecision;
        } else if (stage == kLeftPrecision && colon && !spec->left_precision_star) {
          spec->left_precision_star = true;
        } else if (stage == kLeftPrecision && colon && !spec->fill_star) {
          spec->fill_star = true;
        } else if (stage == kPrecision) {
          spec->precision_star = true;
          stage = kSize;
        } else {
          return {false, p};
        }
        continue;
      case ':':
        if (stage > kLeftPrecision) return {false, p};
        stage = kLeftPrecision;
        colon = true;
        continue;
      case '(':
        if (stage > kWidth) return {false, p};
        spec->parentheses = true;
        continue;
      case '.':
        if (stage >= kPrecision) return {false, p};
        spec->precision = 0;
        stage = kPrecision;
        continue;
      case 'h': case 'H': case 'l': case 'L': case 'N': case 'F': case 'B':
        if (c == 'h' || c == 'H') spec->size = PrintSize::kShort;
        if (c == 'l') spec->size = PrintSize::kLong;
        if (c == 'L') spec->size = PrintSize::kLongDouble;
        if (c == 'B') spec->bcd = true;
        stage = kSize;
        continue;
      case '$': {
        // Only digits directly after "%" number the argument; any "$" drops what came before.
        bool first = !spec->numbered;
        uint16_t number = 0;
        bool digits = p != after_percent;
        for (const UnitOf<V>* q = after_percent; q != p && digits; q = T::Next(locale, q)) {
          uint16_t d = T::Read(locale, q);
          digits = d >= '0' && d <= '9';
          number = static_cast<uint16_t>(number * 10 + (d - '0'));
          if (number > kMaxArgumentNumber) number = kMaxArgumentNumber;
        }
        *spec = PrintSpec{};
        spec->numbered = true;
        if (first && digits) spec->number = number;
        stage = kFlags;
        colon = false;
        continue;
      }
      default:
        break;
    }
    if (c >= '0' && c <= '9') {
      if (c == '0' && stage == kFlags) {
        if (!spec->left) spec->zero = true;
        stage = kAfterZero;
      } else if (stage <= kWidth) {
        AddDigit(spec->width, c - '0');
        stage = kWidth;
      } else if (stage == kLeftPrecision) {
        AddDigit(spec->left_precision, c - '0');
      } else if (stage == kPrecision) {
        AddDigit(spec->precision, c - '0');
      } else {
        return {false, p};
      }
      continue;
    }
    if (!IsConversion(c)) return {false, p};
    // BCD records are printed by the floating conversions alone.
    if (spec->bcd && !IsFloatingConversion(c)) return {false, p};
    spec->conversion = c;
    return {true, T::Next(locale, p)};
  }
}

template ParsedSpec<Variant::kNarrow> ParseSpec<Variant::kNarrow>(const CLocale*, const char*, PrintSpec*);
template ParsedSpec<Variant::kWide> ParseSpec<Variant::kWide>(const CLocale*, const char16_t*, PrintSpec*);
template ParsedSpec<Variant::kMulti> ParseSpec<Variant::kMulti>(const CLocale*, const char*, PrintSpec*);

}  // namespace qxw32
