/*
 * Builds a whole locale library in memory and optionally writes it to a file. Directory entries
 * and category offsets come before the data they point at, so they are first written as zero and
 * patched once the position is known. All these offsets count from the start of the library,
 * because a single ByteWriter spans it.
 */
#include "library/writer/library_writer.h"

#include <cstdio>

#include "library/file_format.h"
#include "library/writer/byte_writer.h"

namespace qxw32::writer {
namespace fmt = library_format;

// Bits count from the lowest of each byte: 0x81 is byte 16, mask 0x02. The bitmap grows with zero
// bytes as needed, so it may start empty.
void SetBit(std::vector<uint8_t>& bitmap, unsigned b) {
  if ((b >> 3) >= bitmap.size()) bitmap.resize((b >> 3) + 1, 0);
  bitmap[b >> 3] |= static_cast<uint8_t>(1u << (b & 7));
}

namespace {

// The first 32 bytes hold the bits of codes 0 to 255.
std::vector<uint8_t> DefaultDefinedMap(Variant v) {
  std::vector<uint8_t> map(v == Variant::kNarrow ? fmt::kNarrowMapSize : fmt::kWideMapSize, 0);
  for (size_t i = 0; i < 32; ++i) map[i] = 0xFF;
  return map;
}

// The field keeps its size whatever the map's length: a short map is padded with zeros, a long one
// is cut.
void WriteMap(ByteWriter& out, const std::vector<uint8_t>& map, size_t size) {
  for (size_t i = 0; i < size; ++i) out.U8(i < map.size() ? map[i] : 0);
}

// Uses the same test as the section loop in BuildLibrary, so a category outside the mask is one
// whose offset stays zero.
uint16_t CategoryMask(const LocalePlan& locale) {
  uint16_t mask = 0;
  for (int i = 0; i < kCategoryCount; ++i) {
    if (!locale.categories[i].empty()) mask |= CategoryBit(i);
  }
  return mask;
}

// Description, extra record and maps; the section offsets are patched once the sections exist.
size_t WriteDescription(ByteWriter& out, const LocalePlan& locale, const LibraryPlan& plan) {
  out.Text(locale.name.empty() ? locale.entry_name : locale.name, fmt::kNameSize);
  out.Bytes(plan.version.data(), plan.version.size());
  out.Text(locale.description, 32);
  out.U8(locale.owner);
  out.U8(static_cast<uint8_t>(locale.variant));
  out.U16(0);
  out.U16(0);
  // The least and most bytes a character takes: 1 and 1 for Narrow, 2 and 2 for Wide, 1 and 2 for
  // Multibyte.
  out.U8(locale.variant == Variant::kWide ? 2 : 1);
  out.U8(locale.variant == Variant::kNarrow ? 1 : 2);
  out.U16(0);
  out.U16(0);
  out.U16(CategoryMask(locale));
  // Category i has its offset at offsets_at + 4 * i; the caller patches it there.
  size_t offsets_at = out.size();
  for (int i = 0; i < kCategoryCount; ++i) out.U32(0);
  out.Bytes(locale.extra.data(), locale.extra.size());
  // One arm is a temporary, so the expression yields a temporary copy, which the reference keeps
  // alive to the end of the function.
  const std::vector<uint8_t>& defined = locale.defined_map.empty() ? DefaultDefinedMap(locale.variant) : locale.defined_map;
  WriteMap(out, defined, locale.variant == Variant::kNarrow ? fmt::kNarrowMapSize : fmt::kWideMapSize);
  if (locale.variant == Variant::kMulti) WriteMap(out, locale.lead_byte_map, fmt::kLeadByteMapSize);
  return offsets_at;
}

void WriteSection(ByteWriter& out, const std::vector<CategoryRecordPlan>& records) {
  out.U16(static_cast<uint16_t>(records.size()));
  for (const CategoryRecordPlan& r : records) {
    // The size counts the record's fixed part too: a 24-byte payload gives 94.
    out.U32(static_cast<uint32_t>(fmt::kCategoryRecordSize + r.payload.size()));
    out.Text(r.name, fmt::kNameSize);
    out.Text(r.description, 32);
    out.U8(r.default_flag);
    out.U8(r.builtin_flag);
    out.Bytes(r.payload);
  }
}

}  // namespace

std::vector<uint8_t> BuildLibrary(const LibraryPlan& plan) {
  ByteWriter out;
  out.Text(plan.header_text, fmt::kHeaderTextSize);
  out.Bytes(plan.version.data(), plan.version.size());
  out.U16(static_cast<uint16_t>(plan.locales.size()));
  out.U16(static_cast<uint16_t>(plan.others.size()));
  out.U16(static_cast<uint16_t>(plan.locales.size() + plan.others.size()));

  // Positions of the offset fields, locales first and then the others. The loops below must visit
  // the entries in this same order.
  std::vector<size_t> entry_offset_at;
  for (const LocalePlan& locale : plan.locales) {
    out.Text(locale.entry_name, fmt::kNameSize);
    out.U16(fmt::kLocaleEntry);
    entry_offset_at.push_back(out.size());
    out.U32(0);
  }
  for (const OtherEntryPlan& other : plan.others) {
    out.Text(other.name, fmt::kNameSize);
    out.U16(fmt::kOtherEntry);
    entry_offset_at.push_back(out.size());
    out.U32(0);
  }

  // Runs on through both loops, so the first of the others takes the slot after the last locale.
  size_t entry = 0;
  for (const LocalePlan& locale : plan.locales) {
    out.PatchU32(entry_offset_at[entry++], static_cast<uint32_t>(out.size()));
    size_t offsets_at = WriteDescription(out, locale, plan);
    for (int i = 0; i < kCategoryCount; ++i) {
      if (locale.categories[i].empty()) continue;
      out.PatchU32(offsets_at + 4 * i, static_cast<uint32_t>(out.size()));
      WriteSection(out, locale.categories[i]);
    }
  }
  for (const OtherEntryPlan& other : plan.others) {
    out.PatchU32(entry_offset_at[entry++], static_cast<uint32_t>(out.size()));
    // The entry's offset points at this length, not at the data behind it.
    out.U32(static_cast<uint32_t>(other.data.size()));
    out.Bytes(other.data);
  }
  return out.bytes();
}

bool WriteLibraryFile(const LibraryPlan& plan, const std::string& path) {
  std::vector<uint8_t> bytes = BuildLibrary(plan);
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // Closing flushes buffered bytes and can fail by itself, so its result counts. It stands first
  // so that the file is closed even after a short write.
  return std::fclose(file) == 0 && ok;
}

}  // namespace qxw32::writer
