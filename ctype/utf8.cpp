/*
 * Converts between UTF-8, UTF-16 units and code points, and checks UTF-8 text. Decoding takes one
 * sequence at a time: the lead byte picks a rule, and the bytes after it are tested against that
 * rule as the value is built up. Both encoders to UTF-8 go through Append, so the replacement of
 * invalid code points happens in one place. Nothing here keeps state between calls.
 */
#include "ctype/utf8.h"

namespace qxw32::utf8 {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// The bytes of the sequence a lead byte starts, and the range its second byte must fall in
// (the later bytes are any continuation byte); 0 bytes for a byte that starts none. The narrow
// second-byte ranges are what rule out overlong forms, surrogates and values above U+10FFFF.
struct LeadRule {
  size_t length;
  uint8_t second_low, second_high;
};

// The order of the tests matters: E0, ED, F0 and F4 have narrower second bytes than their
// neighbours, so ED must be caught before the general test below F0. C0 and C1 could only start
// overlong forms and are refused with the continuation bytes.
LeadRule RuleOf(uint8_t lead) {
  if (lead < 0x80) return {1, 0, 0};
  if (lead < 0xC2) return {0, 0, 0};
  if (lead < 0xE0) return {2, 0x80, 0xBF};
  if (lead == 0xE0) return {3, 0xA0, 0xBF};
  if (lead == 0xED) return {3, 0x80, 0x9F};
  if (lead < 0xF0) return {3, 0x80, 0xBF};
  if (lead == 0xF0) return {4, 0x90, 0xBF};
  if (lead < 0xF4) return {4, 0x80, 0xBF};
  if (lead == 0xF4) return {4, 0x80, 0x8F};
  return {0, 0, 0};
}

}  // namespace

Decoded Decode(std::string_view text) {
  const auto byte = [&text](size_t i) { return static_cast<uint8_t>(text[i]); };
  const uint8_t lead = byte(0);
  const LeadRule rule = RuleOf(lead);
  if (rule.length == 1) return {Status::kCharacter, lead, 1};
  if (rule.length == 0) return {Status::kMalformed, 0, 1};
  // Keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07 for 2, 3 or 4 bytes. E2 82 AC gives
  // 0x2, then 0x82, then 0x20AC.
  char32_t c = lead & (0x7F >> rule.length);
  for (size_t i = 1; i < rule.length; ++i) {
    if (i == text.size()) return {Status::kIncomplete, 0, i};
    const uint8_t next = byte(i);
    const uint8_t low = i == 1 ? rule.second_low : 0x80, high = i == 1 ? rule.second_high : 0xBF;
    // The offending byte is not counted, since it may start a character itself: E2 82 41 reports
    // length 2, leaving 41 to be decoded next.
    if (next < low || next > high) return {Status::kMalformed, 0, i};
    c = c << 6 | (next & 0x3F);
  }
  return {Status::kCharacter, c, rule.length};
}

void Append(char32_t c, std::string* out) {
  if (IsSurrogate(c) || c > 0x10FFFF) c = kReplacement;
  if (c < 0x80) {
    out->push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out->push_back(static_cast<char>(0xC0 | c >> 6));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | c >> 12));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | c >> 18));
    out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

std::string Encode(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) Append(c, &out);
  return out;
}

void AppendUtf16(char32_t c, std::u16string* out) {
  if (c < 0x10000) {
    out->push_back(static_cast<char16_t>(c));
  } else {
    // U+1F600 leaves 0xF600, whose upper bits 0x3D give D83D and lower ten bits 0x200 give DE00.
    c -= 0x10000;
    out->push_back(static_cast<char16_t>(0xD800 | c >> 10));
    out->push_back(static_cast<char16_t>(0xDC00 | (c & 0x3FF)));
  }
}

std::string FromUtf16(std::u16string_view units) {
  std::string out;
  out.reserve(units.size());
  for (size_t i = 0; i < units.size(); ++i) {
    char32_t c = units[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000) {
      // The increment consumes the low surrogate too. An unpaired one skips this branch and is
      // replaced in Append.
      c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
    }
    Append(c, &out);
  }
  return out;
}

size_t FirstInvalid(std::string_view text) {
  for (size_t at = 0; at < text.size();) {
    Decoded d = Decode(text.substr(at));
    if (d.status != Status::kCharacter) return at;
    at += d.length;
  }
  return std::string_view::npos;
}

}  // namespace qxw32::utf8
