// The data compiled into the library in place of the host module's resources.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qxw32::resources {

struct StringEntry {
  uint32_t id;
  const char* text;
};

struct CustomEntry {
  uint16_t type;
  const char* name;
  const uint8_t* data;
  uint32_t size;
};

// Sorted by id.
extern const StringEntry kStrings[];
extern const size_t kStringCount;

extern const CustomEntry kCustom[];
extern const size_t kCustomCount;

}  // namespace qxw32::resources
