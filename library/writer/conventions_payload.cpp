/*
 * Turns the numeric and monetary plans into payloads of fixed size by appending their fields to a
 * ByteWriter. Nothing in the payload names a field, so the order of the calls is the layout.
 */
#include "library/writer/conventions_payload.h"

#include "library/writer/byte_writer.h"

namespace qxw32::writer {
namespace {
// Passed straight to Text rather than through WriteSlot, so it does not double: numeric is
// 2+2+10+5+5 = 24 bytes Narrow, but 4+4+10+10+10 = 38 otherwise.
constexpr size_t kGroupingSize = 10;
}  // namespace

std::vector<uint8_t> BuildNumericPayload(Variant variant, const NumericPlan& plan) {
  ByteWriter out;
  WriteSlot(out, variant, plan.decimal_point, 2);
  WriteSlot(out, variant, plan.thousands_separator, 2);
  out.Text(plan.grouping, kGroupingSize);
  WriteSlot(out, variant, plan.exponent_character, 5);
  WriteSlot(out, variant, plan.list_separator, 5);
  return out.bytes();
}

std::vector<uint8_t> BuildMonetaryPayload(Variant variant, const MonetaryPlan& plan) {
  ByteWriter out;
  WriteSlot(out, variant, plan.international_currency_symbol, 5);
  WriteSlot(out, variant, plan.currency_symbol, 5);
  WriteSlot(out, variant, plan.monetary_decimal_point, 2);
  WriteSlot(out, variant, plan.monetary_thousands_separator, 2);
  out.Text(plan.monetary_grouping, kGroupingSize);
  WriteSlot(out, variant, plan.positive_sign, 5);
  WriteSlot(out, variant, plan.negative_sign, 5);
  // The order of this list is the order in the payload. The eight bytes follow 34 bytes of Narrow
  // text, which gives 42.
  for (uint8_t field : {plan.international_fraction_digits, plan.fraction_digits, plan.positive_symbol_precedes,
                        plan.positive_separated_by_space, plan.negative_symbol_precedes,
                        plan.negative_separated_by_space, plan.positive_sign_position, plan.negative_sign_position}) {
    out.U8(field);
  }
  return out.bytes();
}

}  // namespace qxw32::writer
