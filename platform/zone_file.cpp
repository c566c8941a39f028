/*
 * Walks the bytes of a compiled zone file to find the rule for times after its last transition.
 * Each header is checked against the bytes left before its block is touched, and its counts give
 * the offset of what follows. A version 2+ file has a second header and block with 8-byte times,
 * then the footer text, which wins when it is not empty. Otherwise the rule is built from the type
 * of the last transition.
 */
#include "platform/zone_file.h"

#include <cstdio>
#include <cstring>

namespace qxw32::host {
namespace {

constexpr size_t kHeaderSize = 44;
constexpr size_t kLocalTimeTypeSize = 6;  // i32 UT offset, isdst, abbreviation index

uint32_t Be32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 |
         p[3];
}

struct Header {
  uint8_t version;  // 0, or the character '2', '3', ...
  uint32_t isut_count, isstd_count, leap_count, time_count, type_count, char_count;
};

// The counts are 32-bit, so the block size cannot overflow 64 bits.
uint64_t BlockSize(const Header& h, uint64_t time_size) {
  return h.time_count * time_size + h.time_count + uint64_t{h.type_count} * kLocalTimeTypeSize + h.char_count +
         h.leap_count * (time_size + 4) + h.isstd_count + h.isut_count;
}

// A header at data[at] whose block lies wholly within size; the counts obey the format's rules.
bool ReadHeader(const uint8_t* data, size_t size, size_t at, uint64_t time_size, Header* h) {
  // Needs at <= size, or the subtraction would wrap. The second call keeps this because the first
  // one has already shown that the first block ends within size.
  if (size - at < kHeaderSize || std::memcmp(data + at, "TZif", 4) != 0) return false;
  const uint8_t* p = data + at;
  h->version = p[4];
  h->isut_count = Be32(p + 20);
  h->isstd_count = Be32(p + 24);
  h->leap_count = Be32(p + 28);
  h->time_count = Be32(p + 32);
  h->type_count = Be32(p + 36);
  h->char_count = Be32(p + 40);
  if (h->type_count == 0 || h->char_count == 0) return false;
  if (h->isut_count != 0 && h->isut_count != h->type_count) return false;
  if (h->isstd_count != 0 && h->isstd_count != h->type_count) return false;
  return BlockSize(*h, time_size) <= size - at - kHeaderSize;
}

// The local time type after the last transition, written as a POSIX standard time.
bool LastTypeRule(const uint8_t* block, const Header& h, size_t time_size, char* rule, size_t rule_size) {
  const uint8_t* indexes = block + size_t{h.time_count} * time_size;
  const uint8_t* types = indexes + h.time_count;
  const char* chars = reinterpret_cast<const char*>(types + size_t{h.type_count} * kLocalTimeTypeSize);
  // One index byte per transition names its local time type; with no transitions, type 0 applies.
  const uint32_t type = h.time_count != 0 ? indexes[h.time_count - 1] : 0;
  if (type >= h.type_count) return false;
  const uint8_t* info = types + size_t{type} * kLocalTimeTypeSize;
  const int64_t east = static_cast<int32_t>(Be32(info));
  const uint8_t abbreviation = info[5];
  if (abbreviation >= h.char_count) return false;
  const size_t length = strnlen(chars + abbreviation, h.char_count - abbreviation);
  if (length == h.char_count - abbreviation) return false;  // unterminated
  // A POSIX offset counts west of UT.
  const int64_t west = -east;
  const uint64_t magnitude = static_cast<uint64_t>(west < 0 ? -west : west);
  char offset[32];
  // The sign is printed apart from the hours because an offset under an hour has hours of 0. For
  // 3208 seconds east, west is -3208 and the text becomes "-0", then ":53", then ":28".
  int n = std::snprintf(offset, sizeof(offset), "%s%llu", west < 0 ? "-" : "",
                        static_cast<unsigned long long>(magnitude / 3600));
  if (magnitude % 3600 != 0) {
    n += std::snprintf(offset + n, sizeof(offset) - static_cast<size_t>(n), ":%02llu",
                       static_cast<unsigned long long>(magnitude % 3600 / 60));
    if (magnitude % 60 != 0) {
      std::snprintf(offset + n, sizeof(offset) - static_cast<size_t>(n), ":%02llu",
                    static_cast<unsigned long long>(magnitude % 60));
    }
  }
  // A result that does not fit returns false, though rule then holds the cut text.
  const int written = std::snprintf(rule, rule_size, "<%.*s>%s", static_cast<int>(length), chars + abbreviation, offset);
  return written > 0 && static_cast<size_t>(written) < rule_size;
}

}  // namespace

bool ZoneFileRule(const uint8_t* data, size_t size, char* rule, size_t rule_size) {
  if (data == nullptr || rule == nullptr || rule_size == 0) return false;
  rule[0] = '\0';
  Header first{};
  if (!ReadHeader(data, size, 0, 4, &first)) return false;
  const size_t first_block = kHeaderSize;
  if (first.version < '2') return LastTypeRule(data + first_block, first, 4, rule, rule_size);

  // The 4-byte block of a version 2+ file is measured just to step over it.
  const size_t second_at = first_block + BlockSize(first, 4);
  Header second{};
  if (!ReadHeader(data, size, second_at, 8, &second)) return false;
  const size_t second_block = second_at + kHeaderSize;
  const size_t footer_at = second_block + BlockSize(second, 8);
  // The footer is a newline, the rule, and a newline; an empty one means the zone has no rule
  // for later times.
  if (footer_at < size && data[footer_at] == '\n') {
    const char* text = reinterpret_cast<const char*>(data + footer_at + 1);
    const size_t left = size - footer_at - 1;
    const void* end = std::memchr(text, '\n', left);
    // An opened footer must be closed by a second newline; without one the file is refused rather
    // than read by its last type.
    if (end == nullptr) return false;
    const size_t length = static_cast<size_t>(static_cast<const char*>(end) - text);
    // A zero byte inside the footer would end the C string early and pass off part of the rule as
    // the whole.
    if (std::memchr(text, '\0', length) != nullptr) return false;
    if (length != 0) {
      if (length >= rule_size) return false;
      std::memcpy(rule, text, length);
      rule[length] = '\0';
      return true;
    }
  }
  return LastTypeRule(data + second_block, second, 8, rule, rule_size);
}

}  // namespace qxw32::host
