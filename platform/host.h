// The host layer: every service the library takes from the operating system. No other folder
// includes a system header for these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>

namespace qxw32::host {

// Identifiers and clock.
uint32_t ProcessId();
uint32_t ThreadId();
uint32_t TickCount();  // milliseconds, wrapping at 2^32

// The one process-wide re-entrant lock. It is never destroyed, so that thread-exit and unload
// work at process end can still take it.
std::recursive_mutex& GlobalMutex();

class Lock {
 public:
  Lock() { GlobalMutex().lock(); }
  ~Lock() { GlobalMutex().unlock(); }
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;
};

// Zero-filled heap blocks. Tests make the Nth allocation from now fail with FailAllocationAfter.
void* Allocate(size_t size);
void* Reallocate(void* block, size_t size);
void Free(void* block);
void FailAllocationAfter(long successful_allocations);  // negative: never fail
void StopFailingAllocations();

// Thread-local slots stand for the host's TLS indexes: a slot holds one pointer per thread.
constexpr uint32_t kNoSlot = 0xFFFFFFFFu;
uint32_t AllocateSlot();             // kNoSlot when none is left
bool SetSlot(uint32_t slot, void* value);
void* GetSlot(uint32_t slot);
void FreeSlot(uint32_t slot);

// Thread detach: the callback runs when the calling thread exits, once per arming.
using ThreadExitCallback = void (*)();
void SetThreadExitCallback(ThreadExitCallback callback);
void ArmThreadExit();

// The debug channel: text goes to standard error when QX_DEBUG is set, and to a capture sink
// when one is installed (tests).
using DebugSink = void (*)(const char* text, void* context);
void DebugWrite(const char* text);
void SetDebugSink(DebugSink sink, void* context);

const char* GetEnvironment(const char* name);

}  // namespace qxw32::host
