// Assembles a complete locale library file: header, directory, locale descriptions with their
// character maps, and category sections whose records carry any payload. Payloads come from the
// per-category builders beside this file (*_payload.h); this file knows only the container.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "locale/variant.h"

namespace qxw32::writer {

struct CategoryRecordPlan {
  std::string name;                 // e.g. "en_US.DOS437@vela!1"
  std::string description;
  uint8_t default_flag = 1;
  uint8_t builtin_flag = 0;
  std::vector<uint8_t> payload;     // the record's size field becomes 70 + payload size
};

struct LocalePlan {
  std::string entry_name;           // directory name: the base, e.g. "en_US.DOS437"
  std::string name;                 // description name; the entry name when empty
  std::string description;
  uint8_t owner = 1;
  Variant variant = Variant::kNarrow;
  std::array<uint8_t, 14> extra{};
  // The character maps; empty means the defaults (every Narrow code defined; codes 0..255 for
  // Wide and Multibyte; no lead bytes).
  std::vector<uint8_t> defined_map;
  std::vector<uint8_t> lead_byte_map;
  // One list of records per category index; a category with records is in the mask.
  std::array<std::vector<CategoryRecordPlan>, kCategoryCount> categories;
};

// A directory entry of the other kind: its name and the bytes it points at.
struct OtherEntryPlan {
  std::string name;
  std::vector<uint8_t> data;
};

struct LibraryPlan {
  std::string header_text = "qxw32 locale library";
  std::array<uint8_t, 4> version = {2, 1, 0, 0};
  std::vector<LocalePlan> locales;
  std::vector<OtherEntryPlan> others;
};

std::vector<uint8_t> BuildLibrary(const LibraryPlan& plan);
// False when the file cannot be written.
bool WriteLibraryFile(const LibraryPlan& plan, const std::string& path);

// Sets bit b of a bitmap (lead-byte and defined-character maps, page maps).
void SetBit(std::vector<uint8_t>& bitmap, unsigned b);

}  // namespace qxw32::writer
