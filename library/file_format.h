// The locale library file: every record and size, defined once. Integers are little-endian and
// strings sit zero-terminated in fixed fields; records are read and written field by field.
//
//   offset 0            header (42 bytes)
//   offset 42           directory: entry_count entries of 38 bytes
//   anywhere            per locale entry: description (114) + extra record (14) + variant maps
//   anywhere            per category of a description: u16 record count, then records of a
//                       70-byte category record and (record size - 70) bytes of payload
#pragma once

#include <cstddef>
#include <cstdint>

namespace qxw32::library_format {

constexpr size_t kHeaderSize = 42;
constexpr size_t kHeaderTextSize = 32;
constexpr uint8_t kMajorVersion = 2;
constexpr uint8_t kMinorVersion = 1;

constexpr size_t kDirectoryEntrySize = 38;
constexpr size_t kNameSize = 32;
constexpr uint16_t kLocaleEntry = 0;
constexpr uint16_t kOtherEntry = 1;

constexpr size_t kDescriptionSize = 114;
constexpr size_t kExtraRecordSize = 14;
constexpr size_t kNarrowMapSize = 32;
constexpr size_t kWideMapSize = 8192;
constexpr size_t kLeadByteMapSize = 32;

constexpr size_t kCategoryRecordSize = 70;

// The module record behind a collate head without levels: u16 entry count, u16 size of the entry
// list, then the entries, each a signed u16 length (from its first byte to the next entry), a
// u16 kind and its data. The first entry of the module-name kind holds a zero-terminated file.
constexpr size_t kModuleEntryHeadSize = 4;
constexpr uint16_t kModuleNameEntry = 2;

// Paged Wide and Multibyte tables start with a page count and a presence map of 256 pages.
constexpr size_t kPageMapSize = 34;
constexpr size_t kPageMapBitsSize = 32;

struct Header {
  uint8_t text[kHeaderTextSize];
  uint8_t version[4];        // major, minor and two more bytes: the library's version stamp
  uint16_t locale_count;     // entries of kind 0
  uint16_t other_count;      // entries of kind 1
  uint16_t entry_count;      // all directory entries
};

struct DirectoryEntry {
  char name[kNameSize];
  uint16_t kind;
  uint32_t offset;           // of the locale description
};

struct PageMap {
  uint16_t page_count;
  uint8_t present[kPageMapBitsSize];

  bool HasPage(int page) const { return (present[page >> 3] >> (page & 7)) & 1; }
  int CountPresent() const {
    int n = 0;
    for (int p = 0; p < 256; ++p) n += HasPage(p) ? 1 : 0;
    return n;
  }
};

}  // namespace qxw32::library_format
