/*
 * Settles in the constructor which characters a target holds and under which codes, then answers
 * lookups, encoding and bitmap requests from that. The lead bytes come first, because whether a
 * code is held depends on them; then codes_ is filled for writing and characters_ for reading. The
 * two need not mirror each other, since several byte sequences may read as one character that is
 * written with one code. Encode falls back on Transliterate, which finds nothing until
 * set_transliterations has supplied a table.
 */
#include "tools/localedef/target_charset.h"

#include <string_view>

#include "library/writer/library_writer.h"

namespace qxw32::localedef {
namespace {

// One bit per code: 256 / 8 = 32 bytes for single-byte codes, 65536 / 8 = 8192 for 16-bit codes.
constexpr size_t kByteMapBytes = 32;
constexpr size_t kCodeMapBytes = 8192;

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

struct ByteRange {
  uint8_t first, last;
};

// The double-byte code pages by their definition, under the names of their charmaps.
struct LeadByteRule {
  std::string_view code_sets[2];
  // A code page with one range leaves the second as {0, 0}, which the constructor's loop skips
  // because it stops at b == 0.
  ByteRange leads[2];
};
constexpr LeadByteRule kLeadByteRules[] = {
    {{"WINDOWS-31J", "CP932"}, {{0x81, 0x9F}, {0xE0, 0xFC}}},
    {{"GBK", "CP936"}, {{0x81, 0xFE}}},
    {{"CP949", "UHC"}, {{0x81, 0xFE}}},
    {{"BIG5", "CP950"}, {{0x81, 0xFE}}},
};

const LeadByteRule* RuleFor(const std::string& code_set) {
  for (const LeadByteRule& rule : kLeadByteRules) {
    for (std::string_view name : rule.code_sets) {
      if (!name.empty() && name == code_set) return &rule;
    }
  }
  return nullptr;
}

}  // namespace

TargetCharset::TargetCharset(const Charmap& charmap, Variant variant) : charmap_(charmap), variant_(variant) {
  // The code of a byte sequence, or 0 when the target has no code for it.
  auto code_of_bytes = [variant](const std::string& bytes) -> uint16_t {
    auto byte = [&bytes](size_t i) { return static_cast<uint8_t>(bytes[i]); };
    if (bytes.size() == 1) return byte(0);
    // A zero byte in a pair would end the text it stands in.
    if (variant == Variant::kMulti && bytes.size() == 2 && byte(0) != 0 && byte(1) != 0) {
      // Bytes 0x81 0x40 give 0x8140. With a non-zero first byte the result is above 0xFF, so a
      // comparison with 0xFF tells pairs from single bytes in the code below.
      return static_cast<uint16_t>(byte(0) << 8 | byte(1));
    }
    return 0;
  };

  if (variant == Variant::kWide) {
    for (const auto& [character, bytes] : charmap.characters()) {
      // For Wide only the charmap's list of characters matters, not its bytes. The code is the
      // character itself, so the terminator, surrogates and whatever needs more than 16 bits are
      // left out.
      if (character == 0 || character > 0xFFFF || IsSurrogate(character)) continue;
      uint16_t code = static_cast<uint16_t>(character);
      codes_.emplace(character, code);
      characters_.emplace(code, character);
    }
    return;
  }

  // A lead byte cannot also be a character of its own: text navigation takes it as the start
  // of a pair.
  if (variant == Variant::kMulti) {
    if (const LeadByteRule* rule = RuleFor(charmap.code_set_name())) {
      for (const ByteRange& range : rule->leads) {
        for (unsigned b = range.first; b != 0 && b <= range.last; ++b) lead_bytes_[b] = true;
      }
    } else {
      for (const auto& [bytes, character] : charmap.byte_sequences()) {
        if (code_of_bytes(bytes) > 0xFF) lead_bytes_[static_cast<uint8_t>(bytes[0])] = true;
      }
    }
  }
  // A pair counts only under a known lead byte, and a single byte only if it is not one. With
  // CP932, 0x8140 is held because 0x81 leads, while a charmap entry for 0x81 alone is dropped.
  auto held = [&](uint16_t code) {
    if (code == 0) return false;
    return code > 0xFF ? lead_bytes_[code >> 8] : !lead_bytes_[code];
  };
  for (const auto& [character, bytes] : charmap.characters()) {
    uint16_t code = code_of_bytes(bytes);
    if (held(code)) codes_.emplace(character, code);
  }
  // Codes come from every byte sequence, so one that only reads as a character is defined too.
  for (const auto& [bytes, character] : charmap.byte_sequences()) {
    uint16_t code = code_of_bytes(bytes);
    if (held(code)) characters_.emplace(code, character);
  }
}

std::optional<uint16_t> TargetCharset::CodeOf(char32_t character) const {
  auto it = codes_.find(character);
  if (it == codes_.end()) return std::nullopt;
  return it->second;
}

std::optional<char32_t> TargetCharset::CharacterOf(uint16_t code) const {
  auto it = characters_.find(code);
  if (it == characters_.end()) return std::nullopt;
  return it->second;
}

std::optional<std::u32string> TargetCharset::Transliterate(char32_t character) const {
  if (transliterations_ == nullptr) return std::nullopt;
  auto it = transliterations_->find(character);
  if (it == transliterations_->end()) return std::nullopt;
  for (const std::u32string& replacement : it->second) {
    bool held = true;
    // An empty replacement passes this test, so Encode then writes nothing for the character and
    // does not count it as dropped.
    for (char32_t c : replacement) held = held && CodeOf(c).has_value();
    if (held) return replacement;
  }
  return std::nullopt;
}

writer::SlotText TargetCharset::Encode(const std::u32string& text, size_t* dropped) const {
  size_t missing = 0;
  std::string bytes;
  std::u16string units;
  auto put = [&](uint16_t code) {
    if (variant_ == Variant::kWide) {
      units.push_back(static_cast<char16_t>(code));
    } else {
      if (code > 0xFF) bytes.push_back(static_cast<char>(code >> 8));
      bytes.push_back(static_cast<char>(code & 0xFF));
    }
  };
  for (char32_t c : text) {
    if (std::optional<uint16_t> code = CodeOf(c)) {
      put(*code);
    } else if (std::optional<std::u32string> replacement = Transliterate(c)) {
      // The dereference relies on Transliterate offering only replacements whose characters all
      // have codes. A replacement is not transliterated again.
      for (char32_t r : *replacement) put(*CodeOf(r));
    } else {
      ++missing;
    }
  }
  if (dropped != nullptr) *dropped = missing;
  if (variant_ == Variant::kWide) return writer::SlotText(std::move(units));
  return writer::SlotText(std::move(bytes));
}

std::vector<uint8_t> TargetCharset::DefinedMap() const {
  std::vector<uint8_t> map(variant_ == Variant::kNarrow ? kByteMapBytes : kCodeMapBytes, 0);
  for (const auto& [code, character] : characters_) writer::SetBit(map, code);
  return map;
}

std::vector<uint8_t> TargetCharset::LeadByteMap() const {
  if (variant_ != Variant::kMulti) return {};
  std::vector<uint8_t> map(kByteMapBytes, 0);
  for (unsigned b = 0; b < 256; ++b) {
    if (lead_bytes_[b]) writer::SetBit(map, b);
  }
  return map;
}

}  // namespace qxw32::localedef
