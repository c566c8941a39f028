/*
 * Answers resource lookups from the compiled-in tables, by binary search for strings and by linear
 * scan for custom resources, and hands back pointers into those tables, which the caller must not
 * free.
 */
#include "platform/resources.h"

#include <algorithm>
#include <cstring>

#include "resources/resource_tables.h"

namespace qxw32::host {

const char* LoadStringResource(uint32_t id) {
  const resources::StringEntry* begin = resources::kStrings;
  const resources::StringEntry* end = begin + resources::kStringCount;
  // The search stops at the first id not below the one asked for, so a gap in the ids lands on a
  // larger neighbour.
  const resources::StringEntry* it = std::lower_bound(
      begin, end, id, [](const resources::StringEntry& e, uint32_t key) { return e.id < key; });
  return (it != end && it->id == id) ? it->text : nullptr;
}

bool FindCustomResource(uint16_t type, const char* name, ResourceBlock* block) {
  if (name == nullptr || block == nullptr) return false;
  for (size_t i = 0; i < resources::kCustomCount; ++i) {
    const resources::CustomEntry& e = resources::kCustom[i];
    if (e.type == type && std::strcmp(e.name, name) == 0) {
      block->data = e.data;
      block->size = e.size;
      return true;
    }
  }
  return false;
}

}  // namespace qxw32::host
