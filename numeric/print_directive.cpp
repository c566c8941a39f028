/*
 * Parses directives that hold more than a bare conversion character, which ParseDirective handles
 * itself. A table sorts each character into a role, and role and stage together decide which field
 * it fills or whether parsing stops. The record must arrive freshly made, because only a "$"
 * resets it; after a failure it may be partly filled. A "*" is only marked here, and the print
 * engine takes its value from the arguments later.
 */
#include "numeric/print_directive.h"

namespace qxw32 {
namespace {

// The stages of a directive; a character is accepted only in the stages that allow it.
enum Stage : int {
  // The values must keep this order, since the parser compares stages with <= and > to accept a
  // range of them.
  kFlags = 0,
  kAfterZero = 1,
  kWidth = 2,
  kLeftPrecision = 3,
  kPrecision = 5,
  kSize = 6,
};

// What a character of a directive is, by its ASCII code; everything else is invalid.
enum class Role : uint8_t { kInvalid, kFlag, kDigit, kStar, kColon, kParenthesis, kDot, kSize, kDollar, kConversion };

// Filled at compile time; characters that no call below names stay kInvalid, the zero value.
constexpr auto kRoles = [] {
  struct Table {
    Role of[128] = {};
  } table;
  auto set = [&](const char* chars, Role role) {
    for (; *chars != 0; ++chars) table.of[static_cast<unsigned char>(*chars)] = role;
  };
  set("+ #-!'", Role::kFlag);
  set("0123456789", Role::kDigit);
  set("*", Role::kStar);
  set(":", Role::kColon);
  set("(", Role::kParenthesis);
  set(".", Role::kDot);
  set("hHlLNFB", Role::kSize);
  set("$", Role::kDollar);
  set("diuoxXcspneEfgGMI%", Role::kConversion);
  return table;
}();

Role RoleOf(uint16_t c) { return c < 128 ? kRoles.of[c] : Role::kInvalid; }

// A field of -1 counts as 0 before its first digit. The sum is taken in int, where 32767 * 10 + 9
// still fits: 3276 followed by 8 gives 32768, stored as 32767.
void AddDigit(int16_t& field, int digit) {
  int value = (field < 0 ? 0 : field) * 10 + digit;
  field = static_cast<int16_t>(value > kMaxPrintField ? kMaxPrintField : value);
}

void SetFlag(PrintDirective* directive, uint16_t c) {
  switch (c) {
    case '+': directive->plus = true; break;
    case ' ': directive->space = true; break;
    case '#': directive->alternate = true; break;
    case '-': directive->left = true; break;
    case '!': directive->no_symbol = true; break;
    default: directive->group = true; break;
  }
}

void SetSize(PrintDirective* directive, uint16_t c) {
  switch (c) {
    case 'h': case 'H': directive->size = PrintSize::kShort; break;
    case 'l': directive->size = PrintSize::kLong; break;
    case 'L': directive->size = PrintSize::kLongDouble; break;
    case 'B': directive->bcd = true; break;
    default: break;  // "N" and "F"
  }
}

}  // namespace

template <Variant V>
ParsedDirective<V> ParseFullDirective(const CLocale* locale, const UnitOf<V>* p, PrintDirective* directive) {
  using T = StringTraits<V>;
  const UnitOf<V>* after_percent = p;
  int stage = kFlags;
  bool colon = false;
  for (;; p = T::Next(locale, p)) {
    const uint16_t c = T::Read(locale, p);
    switch (RoleOf(c)) {
      case Role::kInvalid:
        return {false, p};  // the terminator and every other character below 32 among them
      case Role::kFlag:
        if (stage != kFlags) return {false, p};
        SetFlag(directive, c);
        break;
      case Role::kDigit:
        if (c == '0' && stage == kFlags) {
          // The first "0" is a flag, so "08" is zero fill and width 8; after "-" it is accepted
          // but sets no fill.
          directive->zero = !directive->left;
          stage = kAfterZero;
        } else if (stage <= kWidth) {
          AddDigit(directive->width, c - '0');
          stage = kWidth;
        } else if (stage == kLeftPrecision) {
          AddDigit(directive->left_precision, c - '0');
        } else if (stage == kPrecision) {
          AddDigit(directive->precision, c - '0');
        } else {
          return {false, p};
        }
        break;
      case Role::kStar:
        if (stage <= kAfterZero) {
          directive->width_star = true;
          // Goes past the width, so that another "*" is accepted only after a ":" or a ".".
          stage = kLeftPrecision;
        } else if (stage == kLeftPrecision && colon && !directive->left_precision_star) {
          directive->left_precision_star = true;
        } else if (stage == kLeftPrecision && colon && !directive->fill_star) {
          // In ":**" the first star is the left precision, the second the fill.
          directive->fill_star = true;
        } else if (stage == kPrecision) {
          directive->precision_star = true;
          stage = kSize;
        } else {
          return {false, p};
        }
        break;
      case Role::kColon:
        if (stage > kLeftPrecision) return {false, p};
        stage = kLeftPrecision;
        colon = true;
        break;
      case Role::kParenthesis:
        if (stage > kWidth) return {false, p};
        directive->parentheses = true;
        break;
      case Role::kDot:
        if (stage >= kPrecision) return {false, p};
        // A dot without digits means precision 0, not the -1 of an absent one.
        directive->precision = 0;
        stage = kPrecision;
        break;
      case Role::kSize:
        SetSize(directive, c);
        // More size letters may follow: the last of h, l and L wins, while B is kept beside them.
        stage = kSize;
        break;
      case Role::kDollar: {
        // Only digits directly after "%" number the argument; any "$" drops what came before.
        const bool first = !directive->numbered;
        uint16_t number = 0;
        bool digits = p != after_percent;
        // The digits already went into the zero flag and the width, so the number is read again
        // from the text: "%12$d" gives 12, "%-1$d" none.
        for (const UnitOf<V>* q = after_percent; q != p && digits; q = T::Next(locale, q)) {
          uint16_t d = T::Read(locale, q);
          digits = d >= '0' && d <= '9';
          number = static_cast<uint16_t>(number * 10 + (d - '0'));
          if (number > kMaxArgumentNumber) number = kMaxArgumentNumber;
        }
        *directive = PrintDirective{};
        directive->numbered = true;
        // After a second "$" number stays 0, since the reset cleared it and first is false.
        if (first && digits) directive->number = number;
        stage = kFlags;
        colon = false;
        break;
      }
      case Role::kConversion:
        // BCD records are printed by the floating conversions alone.
        if (directive->bcd && !IsFloatingConversion(c)) return {false, p};
        directive->conversion = c;
        return {true, T::Next(locale, p)};
    }
  }
}

// The template's body is visible only in this source file, so each variant is instantiated here
// for callers elsewhere.
template ParsedDirective<Variant::kNarrow> ParseFullDirective<Variant::kNarrow>(const CLocale*, const char*, PrintDirective*);
template ParsedDirective<Variant::kWide> ParseFullDirective<Variant::kWide>(const CLocale*, const char16_t*, PrintDirective*);
template ParsedDirective<Variant::kMulti> ParseFullDirective<Variant::kMulti>(const CLocale*, const char*, PrintDirective*);

}  // namespace qxw32
