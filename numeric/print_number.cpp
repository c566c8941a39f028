// The integer and floating conversions.
#include "numeric/print_context.h"

namespace qxw32 {
namespace {

// Written by hand rather than with std::to_chars, whose integer templates the library would
// otherwise instantiate, and export, itself. Answers the first digit; end is one past the last.
char* IntegerDigits(uint32_t magnitude, unsigned base, bool upper, char* end) {
  const char* letters = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  char* p = end;
  if (base == 10) {
    do {
      *--p = static_cast<char>('0' + magnitude % 10);
      magnitude /= 10;
    } while (magnitude != 0);
    return p;
  }
  unsigned shift = base == 16 ? 4 : 3;
  do {
    *--p = letters[magnitude & (base - 1)];
    magnitude >>= shift;
  } while (magnitude != 0);
  return p;
}

template <Variant V>
void AddSign(Field<V>& field, bool negative, const PrintSpec& spec) {
  if (negative) {
    field.Ascii("-", 1);
  } else if (spec.plus) {
    field.Ascii("+", 1);
  } else if (spec.space) {
    field.Ascii(" ", 1);
  }
}

}  // namespace

template <Variant V>
void PrintInteger(PrintContext<V>& c, const ResolvedSpec& r, int32_t value) {
  const PrintSpec& spec = r.spec;
  const uint16_t conversion = spec.conversion;
  const bool full = spec.size == PrintSize::kLong;
  Field<V> field;
  if (conversion == 'c') {
    field.Code(V == Variant::kWide ? static_cast<uint16_t>(value) : static_cast<uint8_t>(value));
    field.Emit(c.locale, c.sink, spec.width, spec.left, false);
    return;
  }
  // Without "l" only the low 16 bits count.
  const bool is_signed = conversion == 'd' || conversion == 'i';
  bool negative = false;
  uint32_t magnitude;
  if (is_signed) {
    int32_t v = full ? value : static_cast<int16_t>(value);
    negative = v < 0;
    magnitude = negative ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v);
  } else {
    magnitude = full ? static_cast<uint32_t>(value) : static_cast<uint16_t>(value);
  }
  const unsigned base = conversion == 'o' ? 8 : (conversion == 'x' || conversion == 'X') ? 16 : 10;
  char digits[16];
  char* end = digits + sizeof digits;
  char* first = magnitude == 0 && spec.precision == 0 ? end : IntegerDigits(magnitude, base, conversion == 'X', end);
  if (conversion == 'o' && spec.alternate && (first == end || *first != '0')) *--first = '0';

  if (is_signed || conversion == 'u') AddSign(field, negative, spec);
  if (base == 16 && spec.alternate && magnitude != 0) field.Ascii(conversion == 'X' ? "0X" : "0x", 2);
  field.MarkZeroFill();
  const Grouping* grouping = spec.group ? &c.numeric_grouping : nullptr;
  auto n = static_cast<size_t>(end - first);
  size_t first_group;
  size_t length = n + Separators(grouping, n, &first_group);
  if (spec.precision > 0 && static_cast<size_t>(spec.precision) > length) field.Fill('0', spec.precision - length);
  field.Digits(first, n, grouping);
  field.Emit(c.locale, c.sink, spec.width, spec.left, spec.zero && spec.precision < 0);
}

template <Variant V>
bool PrintFloating(PrintContext<V>& c, const ResolvedSpec& r, const PrintArgument& value) {
  const PrintSpec& spec = r.spec;
  const uint16_t conversion = spec.conversion;
  int precision = spec.precision < 0 ? 6 : spec.precision > kMaxPrintPrecision ? kMaxPrintPrecision : spec.precision;
  Notation notation = conversion == 'f'                       ? Notation::kFixed
                      : conversion == 'e' || conversion == 'E' ? Notation::kExponent
                                                               : Notation::kGeneral;
  DecimalNumber number;
  if (!DecimalOf(value, notation, precision, !spec.alternate, &number)) return false;
  Field<V> field;
  if (number.special != Special::kNone) {
    field.Ascii(SpecialText(number), 4);
    field.Emit(c.locale, c.sink, spec.width, spec.left, false);
    return true;
  }
  AddSign(field, number.negative, spec);
  field.MarkZeroFill();
  field.Digits(number.integer, number.integer_count, spec.group ? &c.numeric_grouping : nullptr);
  if (number.fraction_count != 0 || spec.alternate) field.Code(c.decimal_point);
  field.Digits(number.fraction, number.fraction_count, nullptr);

  char exponent[8];
  if (number.exponent_form) {
    const UnitOf<V>* text = c.conventions.numeric.exponent_character;
    bool lower = conversion == 'e' || conversion == 'g';
    field.Text(text, CharCount<V>(c.locale, text),
               CaseIndex(CtypeOf<V>(c.locale), lower ? CaseMapping::kLower : CaseMapping::kUpper));
    int e = number.exponent;
    field.Ascii(e < 0 ? "-" : "+", 1);
    char* end = exponent + sizeof exponent;
    char* first = IntegerDigits(static_cast<uint32_t>(e < 0 ? -e : e), 10, false, end);
    if (end - first < 2) *--first = '0';
    field.Ascii(first, static_cast<size_t>(end - first));
  }
  field.Emit(c.locale, c.sink, spec.width, spec.left, spec.zero);
  return true;
}

#define QXW32_PRINT_NUMBER(V)                                                      \
  template void PrintInteger<V>(PrintContext<V>&, const ResolvedSpec&, int32_t); \
  template bool PrintFloating<V>(PrintContext<V>&, const ResolvedSpec&, const PrintArgument&);
QXW32_PRINT_NUMBER(Variant::kNarrow)
QXW32_PRINT_NUMBER(Variant::kWide)
QXW32_PRINT_NUMBER(Variant::kMulti)
#undef QXW32_PRINT_NUMBER

}  // namespace qxw32
