// The pool of closed locales: up to 16 parked locales that an identical open takes back.
//
// Taking a parked locale back and parking a locale that already has an entry take no lock:
// they only move the locale's own state between in use and parked, with a compare-and-swap
// that whoever else wants the locale (another take, an eviction, emptying the pool) must win
// too. What changes the entries themselves — a first park, an eviction, forgetting a destroyed
// locale, emptying — holds the lock, and whoever destroys a locale waits until no thread that
// found it in an entry still reads it (WaitUntilNoThreadHolds).
#pragma once

#include <atomic>
#include <cstdint>

#include "frame/memory.h"

namespace qxw32 {

class Thread;
class TLocale;

class LocalesPool : public Allocated {
 public:
  static constexpr int kEntryCount = 16;

  // The time parked is the locale's (TLocale::time_parked): parking again without the lock
  // writes only to the locale.
  struct Entry {
    std::atomic<TLocale*> locale{nullptr};
    std::atomic<uint16_t> category_mask{0};
  };

  // A parked locale with exactly this name and mask (and, when platform_lcid is not 0, filled
  // from that host locale: two host locales can share a platform name), now back in use by the
  // calling thread; null when there is none. A registered reader takes it without the lock (and null then also when
  // its registration went stale) and tries the entry it took from last first; without a reader
  // the lock must be held, and the first such entry in entry order answers.
  TLocale* Take(const char* name, uint16_t category_mask, Thread* reader, uint32_t platform_lcid = 0);
  // Parks a locale in use that already has an entry, without the lock; false when it has no
  // entry or is not in use, and Offer decides under the lock.
  bool Repark(TLocale* locale);
  // Parks the locale. Answers the locale to destroy: none, the one parked longest (evicted to
  // make room), or the offered one itself when every entry is in use. The lock must be held.
  TLocale* Offer(TLocale* locale);
  // Closes the locale of every entry for real; the pool stays usable. The lock must be held.
  void Empty();
  // Drops the entry of a locale that is destroyed elsewhere. The lock must be held.
  void Forget(const TLocale* locale);

  int used() const { return used_.load(std::memory_order_acquire); }

 private:
  void Park(int i, TLocale* locale);
  // Takes the locale of entry i when it is parked under this name and mask. *registered turns
  // false when the reader's registration went stale.
  TLocale* TakeFrom(int i, const char* name, uint16_t category_mask, uint32_t platform_lcid, Thread* reader,
                    bool* registered);

  Entry entries_[kEntryCount];
  std::atomic<int> used_{0};
};

// Takes a parked locale back without the lock for a registered calling thread; null when the
// thread has no registration or the pool nothing parked of that name and mask.
TLocale* TakePooledLocale(const char* name, uint16_t category_mask);

}  // namespace qxw32
