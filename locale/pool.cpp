#include "locale/pool.h"

#include "ctype/match.h"
#include "frame/system.h"
#include "frame/thread.h"
#include "locale/locale.h"
#include "platform/host.h"

namespace qxw32 {
namespace {

void MarkParked(TLocale* locale) {
  locale->time_parked.store(host::MonotonicNanoseconds(), std::memory_order_relaxed);
  locale->pool_state.store(kParked, std::memory_order_release);
}

}  // namespace

TLocale* LocalesPool::TakeFrom(int i, const char* name, uint16_t category_mask, uint32_t platform_lcid,
                               Thread* reader, bool* registered) {
  Entry& entry = entries_[i];
  TLocale* locale = entry.locale.load(std::memory_order_acquire);
  if (locale == nullptr || entry.category_mask.load(std::memory_order_relaxed) != category_mask) return nullptr;
  // Still in its entry once announced: whoever destroys it takes it out first and then waits.
  if (reader != nullptr) {
    *registered = AnnounceHazard(reader, locale);
    if (!*registered || entry.locale.load(std::memory_order_seq_cst) != locale) return nullptr;
  }
  if (locale->pool_state.load(std::memory_order_acquire) != kParked || locale->name == nullptr ||
      !NamesEqual(locale->name, name) || (platform_lcid != 0 && locale->platform_lcid != platform_lcid)) {
    return nullptr;
  }
  uint16_t state = kParked;
  if (!locale->pool_state.compare_exchange_strong(state, kInUse, std::memory_order_acq_rel)) return nullptr;
  // The entry's mask was read apart from its locale, so it may be the mask of one that left the
  // entry meanwhile; the locale's own settles it.
  if (locale->category_mask != category_mask) {
    state = kInUse;
    locale->pool_state.compare_exchange_strong(state, kParked, std::memory_order_release);
    return nullptr;
  }
  locale->creator_thread.store(host::ThreadId(), std::memory_order_relaxed);
  if (reader != nullptr) reader->pool_entry = static_cast<uint32_t>(i);
  return locale;
}

TLocale* LocalesPool::Take(const char* name, uint16_t category_mask, Thread* reader, uint32_t platform_lcid) {
  if (name == nullptr) return nullptr;
  const int used = used_.load(std::memory_order_acquire);
  // A reader tries the entry it took from last before the others: threads that keep reopening
  // what they closed then each keep to their own locale, where a scan from the first entry has
  // them all contend for the same few.
  const int first = reader != nullptr && reader->pool_entry < static_cast<uint32_t>(used) ? static_cast<int>(reader->pool_entry) : -1;
  bool registered = true;
  TLocale* taken = first >= 0 ? TakeFrom(first, name, category_mask, platform_lcid, reader, &registered) : nullptr;
  for (int i = 0; i < used && taken == nullptr && registered; ++i) {
    if (i != first) taken = TakeFrom(i, name, category_mask, platform_lcid, reader, &registered);
  }
  if (reader != nullptr) WithdrawHazard(reader);
  return taken;
}

bool LocalesPool::Repark(TLocale* locale) {
  const int used = used_.load(std::memory_order_acquire);
  for (int i = 0; i < used; ++i) {
    if (entries_[i].locale.load(std::memory_order_acquire) != locale) continue;
    if (locale->pool_state.load(std::memory_order_relaxed) != kInUse) return false;
    locale->time_parked.store(host::MonotonicNanoseconds(), std::memory_order_relaxed);
    // Emptying the pool may be marking it for destruction at the same time.
    uint16_t state = kInUse;
    return locale->pool_state.compare_exchange_strong(state, kParked, std::memory_order_release,
                                                      std::memory_order_relaxed);
  }
  return false;
}

void LocalesPool::Park(int i, TLocale* locale) {
  MarkParked(locale);
  entries_[i].category_mask.store(locale->category_mask, std::memory_order_relaxed);
  entries_[i].locale.store(locale, std::memory_order_release);
}

TLocale* LocalesPool::Offer(TLocale* locale) {
  const int used = used_.load(std::memory_order_relaxed);
  for (int i = 0; i < used; ++i) {
    if (entries_[i].locale.load(std::memory_order_relaxed) == locale) {
      if (locale->pool_state.load(std::memory_order_relaxed) == kInUse) MarkParked(locale);
      return nullptr;
    }
  }
  if (used < kEntryCount) {
    Park(used, locale);
    used_.store(used + 1, std::memory_order_release);
    return nullptr;
  }
  for (;;) {
    int oldest = -1;
    uint64_t oldest_time = 0;
    for (int i = 0; i < used; ++i) {
      TLocale* parked = entries_[i].locale.load(std::memory_order_relaxed);
      if (parked == nullptr || parked->pool_state.load(std::memory_order_acquire) != kParked) continue;
      uint64_t time = parked->time_parked.load(std::memory_order_relaxed);
      if (oldest < 0 || time < oldest_time) {
        oldest = i;
        oldest_time = time;
      }
    }
    if (oldest < 0) return locale;
    TLocale* evicted = entries_[oldest].locale.load(std::memory_order_relaxed);
    // A take without the lock may have won it since; then the next oldest goes.
    uint16_t state = kParked;
    if (!evicted->pool_state.compare_exchange_strong(state, kBeingDestroyed, std::memory_order_acquire)) continue;
    Park(oldest, locale);
    return evicted;
  }
}

void LocalesPool::Empty() {
  for (int used = used_.load(std::memory_order_relaxed); used > 0; used = used_.load(std::memory_order_relaxed)) {
    Entry& entry = entries_[used - 1];
    TLocale* locale = entry.locale.load(std::memory_order_relaxed);
    entry.locale.store(nullptr, std::memory_order_release);
    entry.category_mask.store(0, std::memory_order_relaxed);
    used_.store(used - 1, std::memory_order_release);
    if (locale == nullptr) continue;
    locale->pool_state.store(kBeingDestroyed, std::memory_order_relaxed);
    locale->closing.store(1, std::memory_order_relaxed);
    HLOCALE handle = ToHandle(locale);
    QX_CloseLocale(&handle);
  }
}

void LocalesPool::Forget(const TLocale* locale) {
  const int used = used_.load(std::memory_order_relaxed);
  for (int i = 0; i < used; ++i) {
    if (entries_[i].locale.load(std::memory_order_relaxed) != locale) continue;
    for (int j = i; j + 1 < used; ++j) {
      entries_[j].category_mask.store(entries_[j + 1].category_mask.load(std::memory_order_relaxed),
                                      std::memory_order_relaxed);
      entries_[j].locale.store(entries_[j + 1].locale.load(std::memory_order_relaxed), std::memory_order_release);
    }
    entries_[used - 1].locale.store(nullptr, std::memory_order_release);
    entries_[used - 1].category_mask.store(0, std::memory_order_relaxed);
    used_.store(used - 1, std::memory_order_release);
    return;
  }
}

TLocale* TakePooledLocale(const char* name, uint16_t category_mask) {
  // Registered first: a thread with a registration also sees the pool the first
  // initialisation made.
  Thread* thread = CurrentThread();
  LocalesPool* pool = thread != nullptr ? LocaleSystem().pool : nullptr;
  return pool != nullptr ? pool->Take(name, category_mask, thread) : nullptr;
}

}  // namespace qxw32
