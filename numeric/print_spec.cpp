/*
 * Turns the text after a "%" into a PrintSpec, one character at a time. Each character is looked
 * up in a role table, and the role is then checked against the current stage, which only moves
 * forward until a "$" starts the specification over. Fields are written as they are read, so a
 * failed parse leaves a partly filled record. The answer pairs success with a position: just past
 * the conversion character, or at the character that was refused.
 */
#include "numeric/print_spec.h"

namespace qxw32 {
namespace {

// The stages of a specification; a character is accepted only in the stages that allow it.
enum Stage : int {
  // The order of the values matters, since the parser compares stages with "<=" and ">" to ask
  // whether a part may still come.
  kFlags = 0,
  kAfterZero = 1,
  kWidth = 2,
  kLeftPrecision = 3,
  kPrecision = 5,
  kSize = 6,
};

// What a character of a specification is, by its ASCII code; everything else is invalid.
enum class Role : uint8_t { kInvalid, kFlag, kDigit, kStar, kColon, kParenthesis, kDot, kSize, kDollar, kConversion };

// Built at compile time. Entries not set stay kInvalid, the enumerator with value 0, and that
// includes the terminator.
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

// The bound check keeps codes of 128 and above, which Wide and Multibyte text can hold, from
// indexing past the table.
Role RoleOf(uint16_t c) { return c < 128 ? kRoles.of[c] : Role::kInvalid; }

// A negative field means "not given" and counts as 0 before its first digit. The value is held at
// kMaxPrintField, so a long run of digits cannot overflow the int16_t.
void AddDigit(int16_t& field, int digit) {
  int value = (field < 0 ? 0 : field) * 10 + digit;
  field = static_cast<int16_t>(value > kMaxPrintField ? kMaxPrintField : value);
}

void SetFlag(PrintSpec* spec, uint16_t c) {
  switch (c) {
    case '+': spec->plus = true; break;
    case ' ': spec->space = true; break;
    case '#': spec->alternate = true; break;
    case '-': spec->left = true; break;
    case '!': spec->no_symbol = true; break;
    // Only "'" is left here among the characters with the flag role.
    default: spec->group = true; break;
  }
}

// Of several size letters the last one wins, while "B" is recorded separately and survives them.
void SetSize(PrintSpec* spec, uint16_t c) {
  switch (c) {
    case 'h': case 'H': spec->size = PrintSize::kShort; break;
    case 'l': spec->size = PrintSize::kLong; break;
    case 'L': spec->size = PrintSize::kLongDouble; break;
    case 'B': spec->bcd = true; break;
    default: break;  // "N" and "F"
  }
}

}  // namespace

template <Variant V>
ParsedSpec<V> ParseFullSpec(const CLocale* locale, const UnitOf<V>* p, PrintSpec* spec) {
  using T = StringTraits<V>;
  // Kept so that "$" can reread everything since the "%" as an argument number.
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
        SetFlag(spec, c);
        break;
      case Role::kDigit:
        if (c == '0' && stage == kFlags) {
          // "-" overrides "0". Checking here is enough, because no flag is accepted after the
          // zero: "%-05d" parses, "%0-5d" is refused.
          spec->zero = !spec->left;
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
        break;
      case Role::kStar:
        // A star stands for the whole width, so it is refused once width digits have been read.
        if (stage <= kAfterZero) {
          spec->width_star = true;
          stage = kLeftPrecision;
        } else if (stage == kLeftPrecision && colon && !spec->left_precision_star) {
          // After a colon the first star is the left precision and the second the fill character;
          // a third is refused.
          spec->left_precision_star = true;
        } else if (stage == kLeftPrecision && colon && !spec->fill_star) {
          spec->fill_star = true;
        } else if (stage == kPrecision) {
          spec->precision_star = true;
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
        spec->parentheses = true;
        break;
      case Role::kDot:
        if (stage >= kPrecision) return {false, p};
        // A dot without digits means precision 0, not an absent one, which would be negative.
        spec->precision = 0;
        stage = kPrecision;
        break;
      case Role::kSize:
        SetSize(spec, c);
        // Accepted at any stage. Afterwards only more size letters, a "$" or the conversion may
        // follow.
        stage = kSize;
        break;
      case Role::kDollar: {
        // Only digits directly after "%" number the argument; any "$" drops what came before.
        const bool first = !spec->numbered;
        uint16_t number = 0;
        // "%$d" has no digits before the "$", so it is marked as numbered but gets no number.
        bool digits = p != after_percent;
        for (const UnitOf<V>* q = after_percent; q != p && digits; q = T::Next(locale, q)) {
          uint16_t d = T::Read(locale, q);
          digits = d >= '0' && d <= '9';
          number = static_cast<uint16_t>(number * 10 + (d - '0'));
          if (number > kMaxArgumentNumber) number = kMaxArgumentNumber;
        }
        *spec = PrintSpec{};
        spec->numbered = true;
        // "%12$d" reads 1, then 12. In "%-2$d" the "-" clears digits, and a second "$" finds first
        // false; either way number keeps its default.
        if (first && digits) spec->number = number;
        stage = kFlags;
        colon = false;
        break;
      }
      case Role::kConversion:
        // BCD records are printed by the floating conversions alone.
        if (spec->bcd && !IsFloatingConversion(c)) return {false, p};
        spec->conversion = c;
        // The position returned is where the caller resumes the format.
        return {true, T::Next(locale, p)};
    }
  }
}

template ParsedSpec<Variant::kNarrow> ParseFullSpec<Variant::kNarrow>(const CLocale*, const char*, PrintSpec*);
template ParsedSpec<Variant::kWide> ParseFullSpec<Variant::kWide>(const CLocale*, const char16_t*, PrintSpec*);
template ParsedSpec<Variant::kMulti> ParseFullSpec<Variant::kMulti>(const CLocale*, const char*, PrintSpec*);

}  // namespace qxw32
