/*
 * Serialises a TimePlan into the time payload: fixed-width text slots and sizes first, then the
 * era table and the alternative digits. BuildTimePayload makes the two variable tables first,
 * since their byte sizes are written ahead of them. The order of the writes is the layout, so a
 * change to the slots must be matched in TimeFixedPartSize.
 */
#include "library/writer/time_payload.h"

#include <initializer_list>

#include "library/writer/byte_writer.h"

namespace qxw32::writer {
namespace {

constexpr size_t kShortSlot = 16;
constexpr size_t kLongSlot = 32;
constexpr size_t kMaxTableBytes = 0xFFFF;

void WriteEra(ByteWriter& out, Variant variant, const EraPlan& era) {
  out.U16(era.start_year);
  out.U8(era.start_month);
  out.U8(era.start_day);
  out.U16(era.end_year);
  out.U8(era.end_month);
  out.U8(era.end_day);
  WriteSlot(out, variant, era.name, kShortSlot);
  WriteSlot(out, variant, era.second_name, kShortSlot);
}

std::vector<uint8_t> EraTable(Variant variant, const std::vector<EraPlan>& eras) {
  ByteWriter out;
  for (const EraPlan& era : eras) {
    // Stops at the first record that would not fit, so the newest eras stay: 1638 Narrow records
    // of 40 bytes make 65520, and one more would pass 65535.
    if (out.size() + EraRecordSize(variant) > kMaxTableBytes) break;
    WriteEra(out, variant, era);
  }
  return out.bytes();
}

std::vector<uint8_t> AltDigits(Variant variant, const std::vector<SlotText>& digits) {
  ByteWriter out;
  for (const SlotText& digit : digits) {
    ByteWriter entry;
    WriteTerminated(entry, variant, digit);
    // Stopping here instead of skipping the entry keeps entry n standing for the number n.
    if (out.size() + entry.size() > kMaxTableBytes) break;
    out.Bytes(entry.bytes());
  }
  return out.bytes();
}

}  // namespace

size_t TimeFixedPartSize(Variant variant) {
  // Counts characters: 21 * 16 + 28 * 32 = 1232. Narrow adds 5 to give 1237; the others double the
  // text first, 2464 + 5 = 2469.
  size_t text = (7 + 12 + 2) * kShortSlot + (7 + 12 + 9) * kLongSlot;
  return (variant == Variant::kNarrow ? text : 2 * text) + 1 + 2 + 2;
}

size_t EraRecordSize(Variant variant) { return 8 + 2 * kShortSlot * (variant == Variant::kNarrow ? 1 : 2); }

std::vector<uint8_t> BuildTimePayload(Variant variant, const TimePlan& plan) {
  std::vector<uint8_t> eras = EraTable(variant, plan.eras);
  std::vector<uint8_t> digits = AltDigits(variant, plan.alt_digits);
  ByteWriter out;
  for (const SlotText& name : plan.abbreviated_day_names) WriteSlot(out, variant, name, kShortSlot);
  for (const SlotText& name : plan.day_names) WriteSlot(out, variant, name, kLongSlot);
  for (const SlotText& name : plan.abbreviated_month_names) WriteSlot(out, variant, name, kShortSlot);
  for (const SlotText& name : plan.month_names) WriteSlot(out, variant, name, kLongSlot);
  WriteSlot(out, variant, plan.am_string, kShortSlot);
  WriteSlot(out, variant, plan.pm_string, kShortSlot);
  for (const SlotText* text : {&plan.date_time_format, &plan.date_format, &plan.time_format,
                               &plan.twelve_hour_time_format, &plan.era_date_format, &plan.era_year_format,
                               &plan.short_date_format, &plan.before_eras_label, &plan.after_eras_label}) {
    WriteSlot(out, variant, *text, kLongSlot);
  }
  out.U8(plan.era_years_from_january);
  // The casts lose nothing, because both tables were held to 0xFFFF bytes.
  out.U16(static_cast<uint16_t>(eras.size()));
  out.U16(static_cast<uint16_t>(digits.size()));
  out.Bytes(eras);
  out.Bytes(digits);
  return out.bytes();
}

}  // namespace qxw32::writer
