// Exported client, thread, version and handle-validation operations.
#include <cstring>

#include "config/configuration.h"
#include "frame/client.h"
#include "frame/system.h"
#include "frame/thread.h"
#include "library/library_file.h"
#include "locale/locale.h"
#include "locale/pool.h"
#include "platform/host.h"
#include "qxw32/frame.h"
#include "qxw32/version.h"

using namespace qxw32;

namespace {
// These are four raw bytes without a terminator. _QX_GetAPIVersion hands out their address, and
// QX_GetClientInfo copies them over the first four bytes of QXClientInfo.
const unsigned char kVersionRecord[4] = {QXW32_VERSION_MAJOR, QXW32_VERSION_MINOR, QXW32_VERSION_PATCH, 0x20};
}  // namespace

extern "C" {

// The lock is taken again inside InitializeSystem and RegisterCurrentThread, so host::Lock has to
// allow nesting on one thread.
QXW32_API int32_t _QX_InitClient(short major, short minor, short release) {
  host::Lock lock;
  if (InitializeSystem() != QXERR_OK) return QXERR_NO_MEMORY;
  // A process that already has a client gets QXERR_OK whatever version it asks for. The calling
  // thread is not registered here; CurrentThread does that on its first use.
  if (CurrentClient() != nullptr) return QXERR_OK;
  if (major != 1 || minor != 1 || release != 1) return QXERR_VERSION;
  Client* client = CreateClient(host::ProcessId());
  if (client == nullptr) return QXERR_NO_MEMORY;
  if (ReadConfiguration(client) != QXERR_OK) {
    // A client left behind here would make the next call answer QXERR_OK for a half-built client.
    DestroyClient(client);
    return QXERR_NO_MEMORY;
  }
  // The slot has to exist before the thread is registered, because RegisterCurrentThread stores
  // the thread record in it. With kNoSlot, registration goes on without a slot.
  client->tls_slot = host::AllocateSlot();
  if (RegisterCurrentThread() != QXERR_OK) {
    DestroyClient(client);
    return QXERR_THREAD;
  }
  return QXERR_OK;
}

// The pool is emptied even when the process has no client. Only a call from a registered thread
// lowers the client's use count, and the client is destroyed when that count reaches 0.
QXW32_API int32_t QXAPI QX_Exit(void) {
  host::Lock lock;
  Client* client = CurrentClient();
  if (LocaleSystem().pool != nullptr) LocaleSystem().pool->Empty();
  if (client == nullptr) return -1;
  if (UnregisterCurrentThread() == 1) {
    if (client->use_count > 0 && --client->use_count == 0) DestroyClient(client);
  }
  return 0;
}

QXW32_API int32_t QXAPI QX_GetClientInfo(QXClientInfo* info) {
  host::Lock lock;
  Client* client = CurrentClient();
  if (client == nullptr) return QXERR_NO_CLIENT;
  if (info == nullptr) return QXERR_INVALID_ARGUMENT;
  std::memset(info, 0, sizeof(*info));
  std::memcpy(info, kVersionRecord, sizeof(kVersionRecord));
  info->currentLibraryName = client->current_library_name;
  library_format::Header header{};
  // libraryLocaleCount keeps the 0 from the memset when no library is set or its header cannot be
  // read; neither case is an error.
  if (client->current_library_name != nullptr &&
      ReadLibraryHeader(client->current_library_name, &header) == QXERR_OK) {
    info->libraryLocaleCount = header.locale_count;
  }
  info->lastLibraryNumber = LastLibraryNumber(client);
  info->localeCount = CountLinks(client->locale_head);
  info->conversionCount = CountLinks(client->conversion_head);
  return QXERR_OK;
}

QXW32_API const unsigned char* QXAPI _QX_GetAPIVersion(void) { return kVersionRecord; }

QXW32_API const char* QXAPI _QX_GetAPIDate(void) { return "Jul 26 1995"; }

QXW32_API const char* QXAPI _QX_GetAPITime(void) { return "17:14:20"; }

// The handle is only compared with the payload addresses in the client's locale list and is not
// dereferenced, so a stale or arbitrary value can be tested.
QXW32_API QXBOOL QXAPI QX_IsValidHlocale(HLOCALE h) {
  if (h == nullptr) return 0;
  host::Lock lock;
  Client* client = CurrentClient();
  return (client != nullptr && FindByPayload(client->locale_head, reinterpret_cast<const void*>(h)) != nullptr) ? 1 : 0;
}

QXW32_API int QXAPI WEP(void) { return 1; }

}  // extern "C"
