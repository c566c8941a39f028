#include "charset/conversion_handles.h"

#include <atomic>
#include <cstddef>

#include "charset/conversion.h"
#include "frame/thread.h"

namespace qxw32 {
namespace {

// More conversions than this open at once (each distinct triple counts once) fail to open.
constexpr uint32_t kSlotCount = 4096;

struct Slot {
  // Odd while a conversion is published in the slot.
  std::atomic<uint32_t> generation{0};
  std::atomic<TConversion*> conversion{nullptr};
};

Slot slots[kSlotCount];
uint32_t next_free_hint = 0;

// A handle is the slot number plus one in its low half and the generation in its high half, so
// that no handle is null.
const void* HandleOf(uint32_t index, uint32_t generation) {
  return reinterpret_cast<const void*>(static_cast<uintptr_t>((static_cast<uint64_t>(generation) << 32) | (index + 1)));
}

// The slot a handle names and the generation it carries; null for no slot.
Slot* SlotOf(const void* handle, uint32_t* generation) {
  auto value = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(handle));
  uint64_t number = value & 0xFFFFFFFFu;
  *generation = static_cast<uint32_t>(value >> 32);
  if (number == 0 || number > kSlotCount || (*generation & 1) == 0) return nullptr;
  return &slots[number - 1];
}

}  // namespace

bool PublishConversion(TConversion* conversion) {
  for (uint32_t tried = 0; tried < kSlotCount; ++tried) {
    uint32_t index = (next_free_hint + tried) % kSlotCount;
    Slot& slot = slots[index];
    if (slot.conversion.load(std::memory_order_relaxed) != nullptr) continue;
    // An empty slot's generation is even, so the next one is odd.
    uint32_t generation = slot.generation.load(std::memory_order_relaxed) + 1;
    conversion->handle = HandleOf(index, generation);
    slot.conversion.store(conversion, std::memory_order_release);
    slot.generation.store(generation, std::memory_order_seq_cst);
    next_free_hint = index + 1;
    return true;
  }
  return false;
}

void RetireConversion(TConversion* conversion) {
  uint32_t generation = 0;
  Slot* slot = SlotOf(conversion->handle, &generation);
  if (slot == nullptr || slot->conversion.load(std::memory_order_relaxed) != conversion) return;
  slot->generation.store(generation + 1, std::memory_order_seq_cst);
  slot->conversion.store(nullptr, std::memory_order_relaxed);
  if (conversion->owner != nullptr) WaitUntilNoThreadHolds(conversion->owner, slot);
}

TConversion* ConversionOfHandle(const void* handle) {
  uint32_t generation = 0;
  Slot* slot = SlotOf(handle, &generation);
  if (slot == nullptr || slot->generation.load(std::memory_order_relaxed) != generation) return nullptr;
  return slot->conversion.load(std::memory_order_relaxed);
}

ConversionUse::ConversionUse(Thread* thread, const void* handle) : thread_(thread) {
  uint32_t generation = 0;
  Slot* slot = SlotOf(handle, &generation);
  if (slot == nullptr) return;
  // Announced before the checks: a closer that empties the slot after them sees the hazard,
  // and one that emptied it before them fails them. The registration check makes sure that
  // closer is looking at this thread's record.
  thread_->hazard.store(slot, std::memory_order_seq_cst);
  if (slot->generation.load(std::memory_order_seq_cst) != generation || !IsCurrentRegistration(thread_)) return;
  conversion_ = slot->conversion.load(std::memory_order_acquire);
}

ConversionUse::~ConversionUse() { thread_->hazard.store(nullptr, std::memory_order_release); }

}  // namespace qxw32
