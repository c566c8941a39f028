/*
 * Reads a conversion class from its resource block and releases the block on destruction. Load
 * must succeed first, since String scans the block it stores.
 */
#include "charset/conversion_class.h"

#include <cstring>

#include "charset/block_format.h"
#include "charset/resource_release.h"

namespace qxw32 {

TConversionDefinition::~TConversionDefinition() {
  if (loaded) ReleaseResource(resource, kConversionDefinitionRefusal);
}

bool TConversionDefinition::Load(const char* class_name) {
  if (class_name == nullptr || std::strlen(class_name) >= sizeof(name)) return false;
  host::ResourceBlock block;
  if (!host::FindCustomResource(host::kConversionClassResource, class_name, &block)) return false;
  if (block.size < kClassHeaderSize) return false;
  std::memcpy(name, class_name, std::strlen(class_name) + 1);
  resource = block;
  loaded = true;
  kind = charset_format::U16At(block.data, 0);
  replacement = charset_format::U16At(block.data, 2);
  pair_count = charset_format::U16At(block.data, 4);
  return true;
}

bool TConversionDefinition::String(size_t* offset, size_t* units) const {
  size_t at = *offset;
  for (size_t n = 0;; ++n) {
    // The first test keeps the subtraction from wrapping. With size 9 and at 8, one byte is left,
    // too few for a unit, so the string counts as unterminated.
    if (at > resource.size || resource.size - at < 2) return false;
    if (charset_format::U16At(resource.data, at) == 0) {
      *units = n;
      *offset = at + 2;
      return true;
    }
    at += 2;
  }
}

}  // namespace qxw32
