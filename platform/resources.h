// The library's own resources: string tables by identifier and custom resources by type and
// name, as the exact byte blocks that library files carry too.
#pragma once

#include <cstdint>

namespace qxw32::host {

constexpr uint16_t kCharacterSetResource = 1000;
constexpr uint16_t kConversionClassResource = 1001;
constexpr uint16_t kLdidTableResource = 1002;

struct ResourceBlock {
  const uint8_t* data = nullptr;
  uint32_t size = 0;
};

// The string of that identifier, or null when the table has none.
const char* LoadStringResource(uint32_t id);

// False when no resource of that type and name exists. Names compare exactly.
bool FindCustomResource(uint16_t type, const char* name, ResourceBlock* block);

}  // namespace qxw32::host
