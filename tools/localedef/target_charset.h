// The character codes a compiled locale uses, from a charmap and the locale's variant: Narrow
// codes are the single bytes; Multibyte codes are single bytes or lead × 256 + trail for the
// double-byte characters; Wide codes are the characters themselves (16-bit, so the Basic
// Multilingual Plane). Characters the target cannot hold are the ones a locale drops.
//
// The lead bytes of a Multibyte target are those of its code page's definition where the
// charmap is one of a known double-byte code page (932, 936, 949, 950), not only the first bytes
// of the pairs the charmap lists: a lead byte with no character assigned after it still starts
// a pair in text of that code page. Other charmaps lead with the first bytes of their pairs.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "library/writer/slot_text.h"
#include "locale/variant.h"
#include "tools/localedef/charmap.h"
#include "tools/localedef/transliteration.h"

namespace qxw32::localedef {

class TargetCharset {
 public:
  TargetCharset(const Charmap& charmap, Variant variant);

  Variant variant() const { return variant_; }
  const Charmap& charmap() const { return charmap_; }

  // The code of a character; none when the target cannot hold it. The terminator (code 0) is
  // never a character of the target.
  std::optional<uint16_t> CodeOf(char32_t character) const;
  std::optional<char32_t> CharacterOf(uint16_t code) const;
  // Every character the target holds, by code.
  const std::map<uint16_t, char32_t>& characters() const { return characters_; }

  // Replacements for characters the target lacks: the source's transliteration table, which
  // must outlive the target.
  void set_transliterations(const TransliterationTable* table) { transliterations_ = table; }
  // The first replacement of a character the target lacks whose characters it holds all;
  // none when the table offers none that fits.
  std::optional<std::u32string> Transliterate(char32_t character) const;

  // Text in the target's encoding for a payload slot: bytes for Narrow and Multibyte, 16-bit
  // units for Wide. A character the target cannot hold is transliterated, or else left out and
  // counted in *dropped.
  writer::SlotText Encode(const std::u32string& text, size_t* dropped = nullptr) const;

  // The description's character maps: the defined-character bitmap (32 bytes Narrow, 8192
  // Wide and Multibyte) and, for Multibyte, the 32-byte lead-byte bitmap (else empty).
  std::vector<uint8_t> DefinedMap() const;
  std::vector<uint8_t> LeadByteMap() const;
  bool IsLeadByte(uint8_t byte) const { return lead_bytes_[byte]; }

 private:
  const Charmap& charmap_;
  Variant variant_;
  std::array<bool, 256> lead_bytes_ = {};
  std::map<char32_t, uint16_t> codes_;
  std::map<uint16_t, char32_t> characters_;
  const TransliterationTable* transliterations_ = nullptr;
};

}  // namespace qxw32::localedef
