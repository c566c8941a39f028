#include "locale/lifecycle.h"

#include "frame/client.h"
#include "frame/system.h"
#include "frame/thread.h"
#include "locale/locale.h"
#include "locale/pool.h"
#include "platform/host.h"

namespace qxw32 {

void DestroyLocale(TLocale* locale) {
  host::Lock lock;
  if (LocaleSystem().pool != nullptr) LocaleSystem().pool->Forget(locale);
  // Out of the pool now; a take that found it there before may still be reading it.
  if (locale->owner != nullptr) WaitUntilNoThreadHolds(locale->owner, locale);
  // A working copy may still share the locale's categories; the locale itself goes now.
  locale->reference_count = 1;
  locale->Release();
  delete locale;
}

void CloseThreadLeftovers(Client* client, uint32_t thread_id) {
  host::Lock lock;
  for (ListLink* link = client->locale_head; link != nullptr; link = link->next()) {
    TLocale* locale = static_cast<LocaleLink*>(link)->payload();
    if (link->GetCreatorThread() == thread_id && locale != nullptr && locale->pool_state == kBeingDestroyed) {
      DestroyLocale(locale);
      break;
    }
  }
}

}  // namespace qxw32
