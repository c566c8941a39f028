// The pool of closed locales: up to 16 parked locales that an identical open takes back.
#pragma once

#include <cstdint>

#include "frame/memory.h"

namespace qxw32 {

class TLocale;

class LocalesPool : public Allocated {
 public:
  static constexpr int kEntryCount = 16;

  struct Entry {
    TLocale* locale;
    uint16_t category_mask;
    uint32_t time_parked;
    uint32_t park_sequence;  // orders parks within one tick
  };

  // The first parked locale with exactly this name and mask (and, when platform_lcid is not 0,
  // filled from that host locale: two host locales can share a platform name), now back in use
  // by the calling thread; null when there is none.
  TLocale* Take(const char* name, uint16_t category_mask, uint32_t platform_lcid = 0);
  // Parks the locale. Answers the locale to destroy: none, the one parked longest (evicted to
  // make room), or the offered one itself when every entry is in use.
  TLocale* Offer(TLocale* locale);
  // Closes the locale of every entry for real; the pool stays usable.
  void Empty();
  // Drops the entry of a locale that is destroyed elsewhere.
  void Forget(const TLocale* locale);

  int used() const { return last_used_ + 1; }
  const Entry& entry(int i) const { return entries_[i]; }

 private:
  void Park(int i, TLocale* locale);

  Entry entries_[kEntryCount];
  int16_t last_used_ = -1;
  uint32_t next_sequence_ = 0;
};

}  // namespace qxw32
