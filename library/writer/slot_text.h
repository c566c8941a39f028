// Text for the fixed slots of a payload, in any variant: Narrow and Multibyte slots take bytes
// as they are (Multibyte: single- and double-byte characters in slots twice the Narrow size);
// Wide slots take 16-bit units.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "library/writer/byte_writer.h"
#include "locale/variant.h"

namespace qxw32::writer {

class SlotText {
 public:
  SlotText() = default;
  // Implicit, so that plans read like their text.
  SlotText(const char* bytes) : bytes_(bytes) {}
  SlotText(std::string bytes) : bytes_(std::move(bytes)) {}
  SlotText(std::u16string units) : units_(std::move(units)), has_units_(true) {}
  SlotText(const char16_t* units) : SlotText(std::u16string(units)) {}

  // The bytes of a Narrow or Multibyte slot: as given, or UTF-8 of text given as 16-bit units.
  std::string Bytes() const;
  // The units of a Wide slot: as given, or text given as bytes decoded as UTF-8 (a byte that
  // is not UTF-8 stands for itself, so code-page text in the ASCII range reads the same).
  std::u16string Units() const;

 private:
  std::string bytes_;
  std::u16string units_;
  bool has_units_ = false;
};

// Writes text into the variant's slot for a Narrow slot of narrow_bytes bytes, zero-padded;
// longer text is cut so that the slot stays terminated.
void WriteSlot(ByteWriter& out, Variant variant, const SlotText& text, size_t narrow_bytes);

// The units of text as a run of terminated strings would carry them: bytes, or 16-bit units
// little-endian for Wide.
void WriteTerminated(ByteWriter& out, Variant variant, const SlotText& text);

// Bytes a unit takes in the variant's text.
constexpr size_t UnitBytes(Variant variant) { return variant == Variant::kWide ? 2 : 1; }

}  // namespace qxw32::writer
