#include "platform/host.h"

#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace qxw32::host {

uint32_t ProcessId() { return static_cast<uint32_t>(getpid()); }

uint32_t ThreadId() { return static_cast<uint32_t>(syscall(SYS_gettid)); }

uint32_t TickCount() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  uint64_t ms = static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
  return static_cast<uint32_t>(ms);
}

std::recursive_mutex& GlobalMutex() {
  alignas(std::recursive_mutex) static unsigned char storage[sizeof(std::recursive_mutex)];
  static std::recursive_mutex* mutex = new (storage) std::recursive_mutex();
  return *mutex;
}

namespace {
std::atomic<long> allocations_before_failure{-1};

bool AllocationShouldFail() {
  long left = allocations_before_failure.load(std::memory_order_relaxed);
  if (left < 0) return false;
  while (left > 0) {
    if (allocations_before_failure.compare_exchange_weak(left, left - 1)) return false;
  }
  return left == 0;
}
}  // namespace

void FailAllocationAfter(long successful_allocations) {
  allocations_before_failure.store(successful_allocations < 0 ? -1 : successful_allocations);
}

void StopFailingAllocations() { allocations_before_failure.store(-1); }

void* Allocate(size_t size) {
  if (AllocationShouldFail()) return nullptr;
  return std::calloc(1, size == 0 ? 1 : size);
}

void* Reallocate(void* block, size_t size) {
  if (AllocationShouldFail()) return nullptr;
  return std::realloc(block, size);
}

void Free(void* block) { std::free(block); }

namespace {
constexpr uint32_t kSlotCount = 64;
std::atomic<bool> slot_used[kSlotCount];
thread_local void* slot_values[kSlotCount];
}  // namespace

uint32_t AllocateSlot() {
  for (uint32_t i = 0; i < kSlotCount; ++i) {
    bool expected = false;
    if (slot_used[i].compare_exchange_strong(expected, true)) return i;
  }
  return kNoSlot;
}

bool SetSlot(uint32_t slot, void* value) {
  if (slot >= kSlotCount || !slot_used[slot].load()) return false;
  slot_values[slot] = value;
  return true;
}

void* GetSlot(uint32_t slot) {
  if (slot >= kSlotCount || !slot_used[slot].load()) return nullptr;
  return slot_values[slot];
}

void FreeSlot(uint32_t slot) {
  if (slot < kSlotCount) {
    slot_values[slot] = nullptr;
    slot_used[slot].store(false);
  }
}

namespace {
std::atomic<ThreadExitCallback> thread_exit_callback{nullptr};

// Its destructor is the thread-detach notification of the calling thread.
struct ThreadExitWatch {
  bool armed = false;
  ~ThreadExitWatch() {
    if (!armed) return;
    armed = false;
    if (ThreadExitCallback callback = thread_exit_callback.load()) callback();
  }
};
thread_local ThreadExitWatch thread_exit_watch;
}  // namespace

void SetThreadExitCallback(ThreadExitCallback callback) { thread_exit_callback.store(callback); }

void ArmThreadExit() { thread_exit_watch.armed = true; }

namespace {
std::atomic<DebugSink> debug_sink{nullptr};
std::atomic<void*> debug_context{nullptr};
}  // namespace

void DebugWrite(const char* text) {
  if (text == nullptr) return;
  if (DebugSink sink = debug_sink.load()) sink(text, debug_context.load());
  if (std::getenv("QX_DEBUG") != nullptr) std::fputs(text, stderr);
}

void SetDebugSink(DebugSink sink, void* context) {
  debug_context.store(context);
  debug_sink.store(sink);
}

const char* GetEnvironment(const char* name) { return std::getenv(name); }

}  // namespace qxw32::host
