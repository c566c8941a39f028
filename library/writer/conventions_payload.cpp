#include "library/writer/conventions_payload.h"

#include "library/writer/byte_writer.h"

namespace qxw32::writer {
namespace {
constexpr size_t kGroupingSize = 10;
}  // namespace

std::vector<uint8_t> BuildNumericPayload(Variant variant, const NumericSpec& spec) {
  ByteWriter out;
  WriteSlot(out, variant, spec.decimal_point, 2);
  WriteSlot(out, variant, spec.thousands_separator, 2);
  out.Text(spec.grouping, kGroupingSize);
  WriteSlot(out, variant, spec.exponent_character, 5);
  WriteSlot(out, variant, spec.list_separator, 5);
  return out.bytes();
}

std::vector<uint8_t> BuildMonetaryPayload(Variant variant, const MonetarySpec& spec) {
  ByteWriter out;
  WriteSlot(out, variant, spec.international_currency_symbol, 5);
  WriteSlot(out, variant, spec.currency_symbol, 5);
  WriteSlot(out, variant, spec.monetary_decimal_point, 2);
  WriteSlot(out, variant, spec.monetary_thousands_separator, 2);
  out.Text(spec.monetary_grouping, kGroupingSize);
  WriteSlot(out, variant, spec.positive_sign, 5);
  WriteSlot(out, variant, spec.negative_sign, 5);
  for (uint8_t field : {spec.international_fraction_digits, spec.fraction_digits, spec.positive_symbol_precedes,
                        spec.positive_separated_by_space, spec.negative_symbol_precedes,
                        spec.negative_separated_by_space, spec.positive_sign_position, spec.negative_sign_position}) {
    out.U8(field);
  }
  return out.bytes();
}

}  // namespace qxw32::writer
