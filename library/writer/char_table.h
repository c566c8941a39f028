// Per-character tables the way locale libraries store them: Narrow a flat table of 256 entries;
// Wide and Multibyte a page map followed by the present pages in ascending order, a page being
// present when the map has any character of it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>

#include "library/file_format.h"
#include "library/writer/byte_writer.h"
#include "locale/variant.h"

namespace qxw32::writer {

constexpr size_t kCharTablePages = 256;
constexpr size_t kCharTablePageEntries = 256;

// Offsets in the payload of each stored page's first entry; kAbsentPage for a page not stored.
using PageOffsets = std::array<size_t, kCharTablePages>;
constexpr size_t kAbsentPage = SIZE_MAX;

template <class Entry>
std::array<bool, kCharTablePages> PresentPages(const std::map<uint16_t, Entry>& entries) {
  std::array<bool, kCharTablePages> present{};
  for (const auto& [ch, value] : entries) present[ch >> 8] = true;
  return present;
}

template <class Entry>
size_t PageCount(const std::map<uint16_t, Entry>& entries) {
  size_t count = 0;
  for (bool present : PresentPages(entries)) count += present ? 1 : 0;
  return count;
}

template <class Entry>
void WriteEntry(ByteWriter& out, Entry value) {
  static_assert(sizeof(Entry) == 1 || sizeof(Entry) == 2 || sizeof(Entry) == 4);
  if constexpr (sizeof(Entry) == 1) {
    out.U8(value);
  } else if constexpr (sizeof(Entry) == 2) {
    out.U16(value);
  } else {
    out.U32(value);
  }
}

template <class Entry>
void WritePage(ByteWriter& out, const std::map<uint16_t, Entry>& entries, size_t page) {
  for (size_t low = 0; low < kCharTablePageEntries; ++low) {
    auto it = entries.find(static_cast<uint16_t>(page << 8 | low));
    WriteEntry<Entry>(out, it != entries.end() ? it->second : Entry{});
  }
}

// False when a Narrow table is given a character above 0xFF.
template <class Entry>
bool WriteCharTable(ByteWriter& out, Variant variant, const std::map<uint16_t, Entry>& entries,
                    PageOffsets* offsets = nullptr) {
  PageOffsets at;
  at.fill(kAbsentPage);
  if (variant == Variant::kNarrow) {
    if (!entries.empty() && entries.rbegin()->first > 0xFF) return false;
    at[0] = out.size();
    WritePage(out, entries, 0);
  } else {
    std::array<bool, kCharTablePages> present = PresentPages(entries);
    uint8_t bits[library_format::kPageMapBitsSize] = {};
    for (size_t page = 0; page < kCharTablePages; ++page) {
      if (present[page]) bits[page >> 3] |= static_cast<uint8_t>(1u << (page & 7));
    }
    out.U16(static_cast<uint16_t>(PageCount(entries)));
    out.Bytes(bits, sizeof(bits));
    for (size_t page = 0; page < kCharTablePages; ++page) {
      if (!present[page]) continue;
      at[page] = out.size();
      WritePage(out, entries, page);
    }
  }
  if (offsets != nullptr) *offsets = at;
  return true;
}

}  // namespace qxw32::writer
