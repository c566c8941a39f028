#include "platform/host.h"

#include <linux/futex.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>

// Valgrind's client requests are a header of macros that cost nothing outside valgrind.
#if __has_include(<valgrind/valgrind.h>)
#include <valgrind/valgrind.h>
#define QXW32_HAVE_VALGRIND_H 1
#else
#define QXW32_HAVE_VALGRIND_H 0
#endif

namespace qxw32::host {

namespace {
// Both ids are system calls, and opens and closes ask for them while they hold the lock; they
// are kept once asked. A forked child is a new process whose one thread has a new id.
std::atomic<uint32_t> known_process_id{0};
thread_local uint32_t known_thread_id = 0;

void ForgetIdsInChild() {
  known_process_id.store(0, std::memory_order_relaxed);
  known_thread_id = 0;
}
const bool forget_ids_in_child = pthread_atfork(nullptr, nullptr, ForgetIdsInChild) == 0;
}  // namespace

uint32_t ProcessId() {
  uint32_t id = known_process_id.load(std::memory_order_relaxed);
  if (id == 0) {
    id = static_cast<uint32_t>(getpid());
    known_process_id.store(id, std::memory_order_relaxed);
  }
  return id;
}

uint32_t ThreadId() {
  if (known_thread_id == 0) known_thread_id = static_cast<uint32_t>(syscall(SYS_gettid));
  return known_thread_id;
}

namespace {
uint32_t Milliseconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  uint64_t ms = static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
  return static_cast<uint32_t>(ms);
}
}  // namespace

uint32_t TickCount() { return Milliseconds(CLOCK_MONOTONIC); }

uint32_t CoarseTickCount() { return Milliseconds(CLOCK_MONOTONIC_COARSE); }

uint64_t MonotonicNanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<uint64_t>(now.tv_sec) * 1000000000u + static_cast<uint64_t>(now.tv_nsec);
}

namespace {
// The lock's identity of the calling thread: cheaper than its thread id, which is a system call.
uintptr_t SelfIdentity() { return static_cast<uintptr_t>(pthread_self()); }

void Relax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#elif defined(__aarch64__)
  asm volatile("yield");
#endif
}

// The futex calls themselves: std::atomic's wait and notify would do, but their inline
// templates would add symbols to the library's exports.
void Sleep(std::atomic<uint32_t>* word, uint32_t while_value) {
  syscall(SYS_futex, reinterpret_cast<uint32_t*>(word), FUTEX_WAIT_PRIVATE, while_value, nullptr, nullptr, 0);
}

void WakeOne(std::atomic<uint32_t>* word) {
  syscall(SYS_futex, reinterpret_cast<uint32_t*>(word), FUTEX_WAKE_PRIVATE, 1, nullptr, nullptr, 0);
}

constexpr int kSpins = 64;
constexpr int kMaxPause = 64;
}  // namespace

void GlobalLock::lock() {
  const uintptr_t self = SelfIdentity();
  if (owner_.load(std::memory_order_relaxed) == self) {
    ++depth_;
    return;
  }
  // Waiters that all try the moment the lock comes free only pass its cache line around; each
  // waits longer after every miss.
  for (int spin = 0, pause = 1; spin < kSpins; ++spin) {
    uint32_t expected = 0;
    if (state_.load(std::memory_order_relaxed) == 0 &&
        state_.compare_exchange_weak(expected, 1, std::memory_order_acquire, std::memory_order_relaxed)) {
      owner_.store(self, std::memory_order_relaxed);
      depth_ = 1;
      return;
    }
    for (int i = 0; i < pause; ++i) Relax();
    if (pause < kMaxPause) pause *= 2;
  }
  // Marked as having sleepers whenever a waiter sleeps, so that the holder wakes one.
  while (state_.exchange(2, std::memory_order_acquire) != 0) Sleep(&state_, 2);
  owner_.store(self, std::memory_order_relaxed);
  depth_ = 1;
}

void GlobalLock::unlock() {
  if (--depth_ != 0) return;
  owner_.store(0, std::memory_order_relaxed);
  if (state_.exchange(0, std::memory_order_release) == 2) WakeOne(&state_);
}

GlobalLock& GlobalMutex() {
  alignas(GlobalLock) static unsigned char storage[sizeof(GlobalLock)];
  static GlobalLock* lock = new (storage) GlobalLock();
  return *lock;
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
void OnThreadExit(void* record) {
  if (ThreadExitCallback callback = thread_exit_callback.load()) callback(record);
}

// Created once; a key among the first 32 of the process keeps its values in the thread's own
// descriptor, so that setting one never allocates.
pthread_key_t ThreadRecordKey() {
  static const pthread_key_t key = [] {
    pthread_key_t created{};
    if (pthread_key_create(&created, OnThreadExit) != 0) std::abort();
    return created;
  }();
  return key;
}
}  // namespace

bool SetThreadRecord(void* record) { return pthread_setspecific(ThreadRecordKey(), record) == 0; }

void* ThreadRecord() { return pthread_getspecific(ThreadRecordKey()); }

void SetThreadExitCallback(ThreadExitCallback callback) { thread_exit_callback.store(callback); }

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

bool RunningUnderMemoryChecker() {
#if QXW32_HAVE_VALGRIND_H
  return RUNNING_ON_VALGRIND != 0;
#else
  return false;
#endif
}

}  // namespace qxw32::host
