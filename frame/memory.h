// The library's allocator: every object, string and data block comes from here, zero-filled.
#pragma once

#include <cstddef>
#include <new>

namespace qxw32 {

// The block, or null after a failure; callers turn null into QXERR_NO_MEMORY.
void* AllocOrNull(size_t size);
void FreeIfNotNull(void* block);

// Base of every library object: `new (std::nothrow) T` allocates zero-filled storage through the
// library's allocator and yields null when it runs out, so that creation failures become
// statuses instead of exceptions.
struct Allocated {
  static void* operator new(size_t size, const std::nothrow_t&) noexcept { return AllocOrNull(size); }
  static void operator delete(void* block) noexcept { FreeIfNotNull(block); }
  static void operator delete(void* block, const std::nothrow_t&) noexcept { FreeIfNotNull(block); }
  // Plain `new` would throw on exhaustion; the library never uses it.
  static void* operator new(size_t) = delete;
};

// A zero-terminated copy of text in library memory, or null.
char* DuplicateString(const char* text);

}  // namespace qxw32
