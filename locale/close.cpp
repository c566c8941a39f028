#include "frame/client.h"
#include "frame/system.h"
#include "locale/lifecycle.h"
#include "locale/locale.h"
#include "locale/pool.h"
#include "platform/host.h"

using namespace qxw32;

extern "C" QXW32_API int32_t QXAPI QX_CloseLocale(HLOCALE* h) {
  if (h == nullptr || *h == nullptr) return QXERR_INVALID_HLOCALE;
  TLocale* locale = ToTLocale(*h);
  // A locale back from the pool returns to its entry without the lock; only what changes the
  // pool's entries or destroys a locale waits for it.
  LocalesPool* pool = LocaleSystem().pool;
  if (pool != nullptr && !IsSystemLocale(locale) && locale->closing == 0 && locale->creator_thread == host::ThreadId() &&
      pool->Repark(locale)) {
    *h = nullptr;
    return QXERR_OK;
  }
  host::Lock lock;
  // The system locales live until the library unloads; closing one only forgets the handle.
  if (IsSystemLocale(locale)) {
    *h = nullptr;
    return QXERR_OK;
  }
  if (locale->creator_thread != host::ThreadId() && locale->closing == 0) return QXERR_THREAD;
  pool = LocaleSystem().pool;
  TLocale* doomed = (locale->closing != 0 || pool == nullptr) ? locale : pool->Offer(locale);
  if (doomed != nullptr) {
    Client* client = CurrentClient();
    if (client == nullptr) return QXERR_NO_CLIENT;
    if (FindByPayload(client->locale_head, locale) != nullptr) {
      if (doomed->owner != client) return QXERR_NO_CLIENT;
      DestroyLocale(doomed);
    }
  }
  *h = nullptr;
  return QXERR_OK;
}
