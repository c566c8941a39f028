/*
 * Keeps closed locales ready for reuse in a table filled without gaps from 0 to last_used_. Taking
 * a locale out changes just its pool_state; the entry remains, and Offer finds it there when the
 * locale is closed again. An entry is given up through eviction, Empty or Forget.
 */
#include "locale/pool.h"

#include "ctype/match.h"
#include "locale/locale.h"
#include "platform/host.h"

namespace qxw32 {

TLocale* LocalesPool::Take(const char* name, uint16_t category_mask, uint32_t platform_lcid) {
  if (name == nullptr) return nullptr;
  for (int i = 0; i <= last_used_; ++i) {
    TLocale* locale = entries_[i].locale;
    if (locale != nullptr && locale->pool_state == kParked && entries_[i].category_mask == category_mask &&
        locale->name != nullptr && NamesEqual(locale->name, name) &&
        (platform_lcid == 0 || locale->platform_lcid == platform_lcid)) {
      locale->pool_state = kInUse;
      locale->creator_thread = host::ThreadId();
      return locale;
    }
  }
  return nullptr;
}

void LocalesPool::Park(int i, TLocale* locale) {
  entries_[i].locale = locale;
  entries_[i].category_mask = locale->category_mask;
  entries_[i].time_parked = host::TickCount();
  entries_[i].park_sequence = next_sequence_++;
  locale->pool_state = kParked;
}

TLocale* LocalesPool::Offer(TLocale* locale) {
  for (int i = 0; i <= last_used_; ++i) {
    if (entries_[i].locale == locale) {
      // Offering a locale that is already parked changes nothing, so its age is kept.
      if (locale->pool_state == kInUse) Park(i, locale);
      return nullptr;
    }
  }
  if (last_used_ + 1 < kEntryCount) {
    ++last_used_;
    Park(last_used_, locale);
    return nullptr;
  }
  int oldest = -1;
  for (int i = 0; i <= last_used_; ++i) {
    if (entries_[i].locale->pool_state != kParked) continue;
    // Ticks wrap, so age is measured backwards from now.
    if (oldest < 0) {
      oldest = i;
      continue;
    }
    uint32_t now = host::TickCount();
    // Unsigned subtraction survives the wrap: parked at 0xFFFFFFF0 and now 0x10 gives an age of
    // 0x20.
    uint32_t age = now - entries_[i].time_parked;
    uint32_t oldest_age = now - entries_[oldest].time_parked;
    // With equal ages the lower sequence is older: 3 - 5 wraps to 0xFFFFFFFE, above the half-way
    // mark, so 3 wins.
    if (age > oldest_age || (age == oldest_age && entries_[i].park_sequence - entries_[oldest].park_sequence > 0x80000000u)) {
      oldest = i;
    }
  }
  if (oldest < 0) return locale;
  TLocale* evicted = entries_[oldest].locale;
  Park(oldest, locale);
  return evicted;
}

void LocalesPool::Empty() {
  while (last_used_ >= 0) {
    TLocale* locale = entries_[last_used_].locale;
    // The entry is removed before the close, so the table no longer refers to a locale being
    // destroyed.
    entries_[last_used_] = Entry{};
    --last_used_;
    if (locale == nullptr) continue;
    locale->pool_state = kBeingDestroyed;
    locale->closing = 1;
    HLOCALE handle = ToHandle(locale);
    QX_CloseLocale(&handle);
  }
}

void LocalesPool::Forget(const TLocale* locale) {
  for (int i = 0; i <= last_used_; ++i) {
    if (entries_[i].locale != locale) continue;
    // Later entries move down one place, because the loops here expect no gaps.
    for (int j = i; j < last_used_; ++j) entries_[j] = entries_[j + 1];
    entries_[last_used_] = Entry{};
    --last_used_;
    return;
  }
}

}  // namespace qxw32
