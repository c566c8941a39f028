// The host layer: every service the library takes from the operating system. No other folder
// includes a system header for these.
#pragma once

#include <cstddef>
#include <cstdint>
#include <atomic>

namespace qxw32::host {

// Identifiers and clock.
uint32_t ProcessId();
uint32_t ThreadId();
uint32_t TickCount();  // milliseconds, wrapping at 2^32
uint64_t MonotonicNanoseconds();  // never wraps in practice, so it orders events within a tick
// TickCount to the clock's coarse step (a few milliseconds), for a check made on every call.
uint32_t CoarseTickCount();

// The one process-wide re-entrant lock. A waiter spins a little before it sleeps: the lock is
// held for short runs, and a sleep and wake-up for each of them would cost far more than the
// runs themselves once several threads open locales at once. It is never destroyed, so that
// thread-exit and unload work at process end can still take it.
class GlobalLock {
 public:
  void lock();
  void unlock();

 private:
  std::atomic<uint32_t> state_{0};  // 0 free, 1 held, 2 held with sleepers
  std::atomic<uintptr_t> owner_{0};
  uint32_t depth_ = 0;
};
GlobalLock& GlobalMutex();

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

// The calling thread's record: one pointer per thread that the library keeps, reached without
// a lock, and handed to the thread-exit callback when the thread ends while it is set. Setting
// it allocates nothing that could fail at thread exit (a thread_local destructor's registration
// allocates, and glibc ends the process when that fails); false when the host refuses.
bool SetThreadRecord(void* record);
void* ThreadRecord();
using ThreadExitCallback = void (*)(void* record);
void SetThreadExitCallback(ThreadExitCallback callback);

// The debug channel: text goes to standard error when QX_DEBUG is set, and to a capture sink
// when one is installed (tests).
using DebugSink = void (*)(const char* text, void* context);
void DebugWrite(const char* text);
void SetDebugSink(DebugSink sink, void* context);

const char* GetEnvironment(const char* name);

// True when the process runs under valgrind, whose memory checker knows where each heap block
// ends and reports reads past it that the host itself would allow.
bool RunningUnderMemoryChecker();

}  // namespace qxw32::host
