/*
 * Provides the library's allocation helpers and the exported memory functions, both on top of the
 * same host allocator. A failed allocation is null inside the library and becomes QXERR_NO_MEMORY
 * at the exported functions, which pass blocks through the caller's pointer.
 */
#include "frame/memory.h"

#include <cstring>

#include "ctype/string_words.h"
#include "platform/host.h"
#include "qxw32/memory.h"

namespace qxw32 {

void* AllocOrNull(size_t size) { return host::Allocate(size); }

void FreeIfNotNull(void* block) {
  if (block != nullptr) host::Free(block);
}

char* DuplicateString(const char* text) {
  if (text == nullptr) return nullptr;
  size_t length = UnitLength(text);
  char* copy = static_cast<char*>(AllocOrNull(length + 1));
  // Only the text is copied; its terminator is the last byte of the zero-filled block.
  if (copy != nullptr) std::memcpy(copy, text, length);
  return copy;
}

}  // namespace qxw32

using namespace qxw32;

extern "C" {

QXW32_API int32_t QXAPI _QX_AllocMemory(unsigned long size, void** block) {
  if (block == nullptr) return QXERR_INVALID_ARGUMENT;
  *block = AllocOrNull(size);
  return *block != nullptr ? QXERR_OK : QXERR_NO_MEMORY;
}

QXW32_API int32_t QXAPI _QX_ReallocMemory(unsigned long size, void** block) {
  if (block == nullptr) return QXERR_INVALID_ARGUMENT;
  // Size 0 frees the block and nulls the caller's pointer, so nothing is left to free through it.
  if (size == 0) {
    FreeIfNotNull(*block);
    *block = nullptr;
    return QXERR_NO_MEMORY;
  }
  if (*block == nullptr) return _QX_AllocMemory(size, block);
  *block = host::Reallocate(*block, size);
  return *block != nullptr ? QXERR_OK : QXERR_NO_MEMORY;
}

QXW32_API int32_t QXAPI _QX_FreeMemory(void* block) {
  FreeIfNotNull(block);
  return QXERR_OK;
}

QXW32_API int32_t QXAPI _QX_MemoryCopy(void* destination, const void* source, unsigned long count) {
  // memcpy needs valid pointers even for 0 bytes, so skipping it lets a count of 0 come with null
  // pointers.
  if (count != 0) std::memcpy(destination, source, count);
  return QXERR_OK;
}

QXW32_API int32_t QXAPI _QX_HMemoryCopy(void* destination, const void* source, unsigned long count) {
  return _QX_MemoryCopy(destination, source, count);
}

}  // extern "C"
