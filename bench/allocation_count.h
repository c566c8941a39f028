// The allocations a benchmark loop makes, as two counters: "library_allocations" is 1 when the
// library's allocator was called during the loop (with one allocation left before failure, the
// probe afterwards would then fail), and "heap_allocations" counts the process's operator new
// calls during it. Include it in one source of a program only: it replaces operator new.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>

#include "platform/host.h"

namespace bench_support {

inline long heap_allocations = 0;

// Counts from its making to Finish.
class AllocationCount {
 public:
  AllocationCount() : heap_before_(heap_allocations) { qxw32::host::FailAllocationAfter(1); }

  void Finish(benchmark::State& state) {
    long heap = heap_allocations - heap_before_;
    void* probe = qxw32::host::Allocate(8);
    qxw32::host::StopFailingAllocations();
    state.counters["library_allocations"] = probe == nullptr ? 1 : 0;
    state.counters["heap_allocations"] = static_cast<double>(heap);
    qxw32::host::Free(probe);
  }

 private:
  long heap_before_;
};

}  // namespace bench_support

void* operator new(std::size_t size) {
  ++bench_support::heap_allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
