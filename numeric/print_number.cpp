// The integer and floating conversions.
#include <cstring>

#include "numeric/print_context.h"
#include "numeric/print_integer.h"

namespace qxw32 {
namespace {

// Writes at most one character: a minus wins over "+", and "+" wins over a space. Both printers
// call it before MarkZeroFill.
template <class Field>
void AddSign(Field& field, bool negative, const PrintDirective& directive) {
  if (negative) {
    field.Ascii("-", 1);
  } else if (directive.plus) {
    field.Ascii("+", 1);
  } else if (directive.space) {
    field.Ascii(" ", 1);
  }
}

}  // namespace

template <Variant V>
void PrintInteger(PrintContext<V>& c, const PrintDirective& directive, int32_t value) {
  const uint16_t conversion = directive.conversion;
  if (conversion == 'c') {
    // Wide keeps the low 16 bits of the argument, the other variants the low 8, so 0x141 is "A" in
    // Narrow.
    const uint16_t code = V == Variant::kWide ? static_cast<uint16_t>(value) : static_cast<uint8_t>(value);
    EmitField<V>(c.locale, c.sink, directive.width, directive.left, false, [&](auto& field) { field.Code(code); });
    return;
  }
  if (PutPlainInteger<V>(c.sink, directive, value)) return;
  const bool is_signed = conversion == 'd' || conversion == 'i';
  const IntegerValue integer = IntegerValueOf(directive, value);
  const uint32_t magnitude = integer.magnitude;
  const bool negative = integer.negative;
  const unsigned base = IntegerBase(conversion);
  // Room enough for 32 bits: octal is the longest form, with 11 digits at most.
  char digits[16];
  char* end = digits + sizeof digits;
  // Zero with precision 0 has no digits, so first equals end and "%.0d" of 0 gives an empty field.
  char* first = magnitude == 0 && directive.precision == 0 ? end : IntegerDigits(magnitude, base, conversion == 'X', end);
  // "#o" wants a leading zero: one before any zeros of the precision or grouped digits.
  const bool leading_zero = conversion == 'o' && directive.alternate && (first == end || *first != '0');
  const auto n = static_cast<size_t>(end - first);
  const Grouping* grouping = directive.group ? c.NumericGrouping() : nullptr;

  // A precision turns the zero flag off: "%08.3d" of 5 is padded with blanks to "     005".
  EmitField<V>(c.locale, c.sink, directive.width, directive.left, directive.zero && directive.precision < 0, [&](auto& field) {
    // Octal and hexadecimal print the bits unsigned, so "+" and space have no effect on them.
    if (is_signed || conversion == 'u') AddSign(field, negative, directive);
    if (base == 16 && directive.alternate && magnitude != 0) field.Ascii(conversion == 'X' ? "0X" : "0x", 2);
    // The sign and "0x" come before the mark, so that padding zeros follow them: "%08d" of -42
    // gives "-0000042".
    field.MarkZeroFill();
    size_t first_group;
    size_t length = n + Separators(grouping, n, &first_group);
    // Separators count towards the precision. The comparison comes first because the unsigned
    // subtraction would wrap for a longer number.
    size_t zeros = directive.precision > 0 && static_cast<size_t>(directive.precision) > length ? directive.precision - length : 0;
    // Zeros of the precision already serve as the leading one: 8 prints as "010" with "%#o" but as
    // "00010" with "%#.5o".
    if (zeros == 0 && leading_zero) zeros = 1;
    if (zeros != 0) field.Fill('0', zeros);
    field.Digits(first, n, grouping);
  });
}

template <Variant V>
bool PrintFloating(PrintContext<V>& c, const PrintDirective& directive, const PrintArgument& value) {
  const uint16_t conversion = directive.conversion;
  int precision = directive.precision < 0 ? 6 : directive.precision > kMaxPrintPrecision ? kMaxPrintPrecision : directive.precision;
  Notation notation = conversion == 'f'                       ? Notation::kFixed
                      : conversion == 'e' || conversion == 'E' ? Notation::kExponent
                                                               : Notation::kGeneral;
  DecimalNumber number;
  // Failure is answered before anything is emitted, so the sink is unchanged.
  if (!DecimalOf(value, notation, precision, !directive.alternate, &number)) return false;
  if (number.special != Special::kNone) {
    // Special values bypass AddSign, grouping and the zero flag; their text is four characters
    // long.
    EmitField<V>(c.locale, c.sink, directive.width, directive.left, false,
                 [&](auto& field) { field.Ascii(SpecialText(number), 4); });
    return true;
  }
  // The exponent and its sign, at least two digits.
  char exponent[8];
  // Filled from the end backwards, digits first and sign last. The eight chars leave room for
  // seven digits beside the sign.
  char* exponent_end = exponent + sizeof exponent;
  char* exponent_first = exponent_end;
  if (number.exponent_form) {
    int e = number.exponent;
    exponent_first = IntegerDigits(static_cast<uint32_t>(e < 0 ? -e : e), 10, false, exponent_end);
    // An exponent of 5 becomes "05" and then "+05"; -120 already has enough digits and becomes
    // "-120".
    if (exponent_end - exponent_first < 2) *--exponent_first = '0';
    *--exponent_first = e < 0 ? '-' : '+';
  }
  // Unlike in PrintInteger, a precision leaves the zero flag on: "%08.2f" of -1.5 gives
  // "-0001.50".
  EmitField<V>(c.locale, c.sink, directive.width, directive.left, directive.zero, [&](auto& field) {
    AddSign(field, number.negative, directive);
    field.MarkZeroFill();
    field.Digits(number.integer, number.integer_count, directive.group ? c.NumericGrouping() : nullptr);
    // "#" keeps the decimal point even when no fraction digits follow it.
    if (number.fraction_count != 0 || directive.alternate) field.Code(c.DecimalPoint());
    field.Digits(number.fraction, number.fraction_count, nullptr);
    if (number.exponent_form) {
      // The exponent character is locale text, possibly longer than one character, so its case is
      // mapped to suit the conversion instead of being written as a literal.
      const UnitOf<V>* text = c.conventions.numeric.exponent_character;
      bool lower = conversion == 'e' || conversion == 'g';
      field.Text(text, CharCount<V>(c.locale, text),
                 CaseIndex(CtypeOf<V>(c.locale), lower ? CaseMapping::kLower : CaseMapping::kUpper));
      field.Ascii(exponent_first, static_cast<size_t>(exponent_end - exponent_first));
    }
  });
  return true;
}

// The template bodies are in a source file, so each variant must be instantiated here for other
// sources to link to it.
#define QXW32_PRINT_NUMBER(V)                                                      \
  template void PrintInteger<V>(PrintContext<V>&, const PrintDirective&, int32_t); \
  template bool PrintFloating<V>(PrintContext<V>&, const PrintDirective&, const PrintArgument&);
QXW32_PRINT_NUMBER(Variant::kNarrow)
QXW32_PRINT_NUMBER(Variant::kWide)
QXW32_PRINT_NUMBER(Variant::kMulti)
#undef QXW32_PRINT_NUMBER

}  // namespace qxw32
