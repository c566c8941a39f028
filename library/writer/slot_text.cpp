#include "library/writer/slot_text.h"

#include <cstdint>

namespace qxw32::writer {

void AppendUtf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | c >> 18);
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

namespace {

void AppendUtf16(std::u16string& out, uint32_t c) {
  if (c < 0x10000) {
    out += static_cast<char16_t>(c);
  } else {
    c -= 0x10000;
    out += static_cast<char16_t>(0xD800 | c >> 10);
    out += static_cast<char16_t>(0xDC00 | (c & 0x3FF));
  }
}

// The length of the UTF-8 sequence at text[i] and its code point; 0 when it is not one.
size_t DecodeUtf8(const std::string& text, size_t i, uint32_t* code) {
  auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
  uint8_t lead = byte(i);
  size_t length = lead >= 0xF0 && lead < 0xF5 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 0;
  if (lead >= 0xF5) length = 0;
  if (length == 0 || i + length > text.size()) return 0;
  uint32_t c = lead & (0x7F >> length);
  for (size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    c = c << 6 | (byte(i + k) & 0x3F);
  }
  static constexpr uint32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kSmallest[length] || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) return 0;
  *code = c;
  return length;
}

}  // namespace

std::string SlotText::Bytes() const {
  if (!has_units_) return bytes_;
  std::string out;
  for (size_t i = 0; i < units_.size(); ++i) {
    uint32_t c = units_[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < units_.size() && units_[i + 1] >= 0xDC00 && units_[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (units_[++i] - 0xDC00);
    }
    AppendUtf8(out, c);
  }
  return out;
}

std::u16string SlotText::Units() const {
  if (has_units_) return units_;
  std::u16string out;
  for (size_t i = 0; i < bytes_.size();) {
    uint32_t c = static_cast<uint8_t>(bytes_[i]);
    size_t length = c < 0x80 ? 1 : DecodeUtf8(bytes_, i, &c);
    if (length == 0) length = 1;  // not UTF-8: the byte stands for itself
    AppendUtf16(out, c);
    i += length;
  }
  return out;
}

void WriteSlot(ByteWriter& out, Variant variant, const SlotText& text, size_t narrow_bytes) {
  switch (variant) {
    case Variant::kNarrow: out.Text(text.Bytes(), narrow_bytes); break;
    case Variant::kWide: out.Text16(text.Units(), narrow_bytes); break;
    case Variant::kMulti: out.Text(text.Bytes(), 2 * narrow_bytes); break;
  }
}

void WriteTerminated(ByteWriter& out, Variant variant, const SlotText& text) {
  if (variant == Variant::kWide) {
    std::u16string units = text.Units();
    out.Text16(units, units.size() + 1);
  } else {
    std::string bytes = text.Bytes();
    out.Text(bytes, bytes.size() + 1);
  }
}

}  // namespace qxw32::writer
