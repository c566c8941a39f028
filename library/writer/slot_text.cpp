/*
 * Converts slot text between bytes and 16-bit units on demand and writes it in the form the
 * variant needs. Text is kept as it was given, so only the opposite form costs a conversion.
 */
#include "library/writer/slot_text.h"

#include <cstdint>
#include <string_view>

#include "ctype/utf8.h"

namespace qxw32::writer {

std::string SlotText::Bytes() const { return has_units_ ? utf8::FromUtf16(units_) : bytes_; }

std::u16string SlotText::Units() const {
  if (has_units_) return units_;
  std::u16string out;
  for (size_t i = 0; i < bytes_.size();) {
    utf8::Decoded d = utf8::Decode(std::string_view(bytes_).substr(i));
    if (d.status == utf8::Status::kCharacter) {
      utf8::AppendUtf16(d.character, &out);
      i += d.length;
    } else {
      // The cast to unsigned matters where char is signed: byte 0xE9 must become 0x00E9, not
      // 0xFFE9.
      out.push_back(static_cast<uint8_t>(bytes_[i++]));  // not UTF-8: the byte stands for itself
    }
  }
  return out;
}

void WriteSlot(ByteWriter& out, Variant variant, const SlotText& text, size_t narrow_bytes) {
  switch (variant) {
    case Variant::kNarrow: out.Text(text.Bytes(), narrow_bytes); break;
    // Text16 counts units, so a size of 5 takes 10 bytes here, as many as the doubled Multibyte
    // slot.
    case Variant::kWide: out.Text16(text.Units(), narrow_bytes); break;
    case Variant::kMulti: out.Text(text.Bytes(), 2 * narrow_bytes); break;
  }
}

void WriteTerminated(ByteWriter& out, Variant variant, const SlotText& text) {
  if (variant == Variant::kWide) {
    std::u16string units = text.Units();
    // The extra unit leaves room for the terminator, so nothing is cut.
    out.Text16(units, units.size() + 1);
  } else {
    std::string bytes = text.Bytes();
    out.Text(bytes, bytes.size() + 1);
  }
}

}  // namespace qxw32::writer
