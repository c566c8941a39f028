#include "locale/open.h"

#include <cstring>

#include "ctype/string_words.h"
#include "frame/client.h"
#include "frame/system.h"
#include "library/byte_stream.h"
#include "library/locale_search.h"
#include "locale/category.h"
#include "locale/extension.h"
#include "locale/lifecycle.h"
#include "locale/locale.h"
#include "locale/names.h"
#include "locale/pool.h"
#include "platform/host.h"

namespace qxw32 {

int32_t BeginOpenWork(OpenWork& work, Client* client, const char* name, uint16_t mask) {
  QXParsedLocaleName parsed;
  int32_t status = ParseLocaleName(name, &parsed);
  if (status != QXERR_OK) return status;
  work = OpenWork{};
  work.client = client;
  work.parsed = parsed;
  work.platform = IsPlatformName(name);
  work.listed = parsed.form == 2;
  work.no_modifier = HasNoModifier(name);
  work.description = new (std::nothrow) LocaleDescription();
  if (work.description == nullptr) return QXERR_NO_MEMORY;
  work.category_mask = mask;
  work.base_length = ParsedBaseLength(parsed);
  work.requested_name = name;
  work.requested_length = UnitLength(name);
  return QXERR_OK;
}

int32_t LoadUnsharedCategory(OpenWork& work, TLocale* locale, Category* category) {
  int32_t status = category->Load(*work.library, work.category_record);
  // Whatever a file's record says, loaded data owns its buffers: a record claiming to be
  // built in would otherwise make them outlive the category.
  if (status == QXERR_OK) category->record()->builtinFlag = 0;
  if (status == QXERR_OK && !category->SetSource(work.library_path)) status = QXERR_NO_MEMORY;
  if (status == QXERR_OK && work.platform) status = category->LoadPlatform(locale->lcid);
  return status;
}

void EndOpenWork(OpenWork& work) {
  CloseLibrary(work);
  if (work.description != nullptr) delete work.description;
  work = OpenWork{};
}

namespace {

// The category of bit for the locale being opened: shared or newly loaded from its record.
int32_t ObtainCategory(OpenWork& work, TLocale* locale, int index) {
  uint16_t bit = CategoryBit(index);
  if ((work.category_mask & bit) == 0 || work.library == nullptr) {
    Category* category = locale->GetCategory(bit, kBuiltinCategoryName);
    if (category == nullptr) return QXERR_CATEGORY_CREATE;
    locale->categories[index] = category;
    return QXERR_OK;
  }
  int32_t status = PositionOnCategoryRecord(work, bit);
  if (status != QXERR_OK) return status;
  char record_name[sizeof(work.category_record.name) + 1] = {};
  std::memcpy(record_name, work.category_record.name, sizeof(work.category_record.name));
  Category* category = locale->GetCategory(bit, record_name);
  if (category == nullptr) return QXERR_CATEGORY_CREATE;
  locale->categories[index] = category;
  if (category->reference_count() > 1) return QXERR_OK;
  return LoadUnsharedCategory(work, locale, category);
}

}  // namespace

int32_t BuildLocale(OpenWork& work, TLocale** result) {
  *result = nullptr;
  if (work.description == nullptr || work.client == nullptr) return QXERR_INVALID_ARGUMENT;
  uint8_t variant = work.description->info.variant;
  if (variant < 1 || variant > 3) return QXERR_INVALID_HLOCALE;
  TLocale* locale = CreateLocale(static_cast<Variant>(variant));
  if (locale == nullptr) return QXERR_NO_MEMORY;
  // Maps that cannot be read leave the defaults in place.
  if (work.library != nullptr) locale->ReadExtra(*work.library);
  int32_t status = QXERR_OK;
  for (int index = 0; index < kCategoryCount && status == QXERR_OK; ++index) {
    status = ObtainCategory(work, locale, index);
  }
  // Every locale of a collation that names a module gets its own attach, also when it shares
  // the category with a locale opened before, which alone read the record.
  if (status == QXERR_OK) status = AttachExtensionModule(locale, work.requested_name);
  if (status == QXERR_OK && work.requested_name != nullptr) {
    locale->name = DuplicateString(work.requested_name);
    if (locale->name == nullptr) status = QXERR_NO_MEMORY;
  }
  if (status == QXERR_OK && !AddLocaleToClient(work.client, locale)) status = QXERR_NO_MEMORY;
  LocaleSystem().last_status = status;
  if (status != QXERR_OK) {
    locale->Release();
    delete locale;
    return status;
  }
  locale->description = work.description->info;
  std::memcpy(locale->extra, work.description->extra, sizeof(locale->extra));
  locale->category_mask = work.category_mask;
  locale->creator_thread = host::ThreadId();
  locale->Finish();
  *result = locale;
  return QXERR_OK;
}

}  // namespace qxw32

using namespace qxw32;

namespace {

// Steps shared by the opens: pool, client, name, search, build.
int32_t OpenNamedLocale(HLOCALE* result, uint16_t mask, const char* name) {
  LocaleSystemClass& system = LocaleSystem();
  if (system.pool != nullptr) {
    if (TLocale* parked = system.pool->Take(name, mask, nullptr)) {
      *result = ToHandle(parked);
      return QXERR_OK;
    }
  }
  Client* client = CurrentClient();
  if (client == nullptr) return QXERR_NO_CLIENT;
  OpenWork& work = system.open_work;
  int32_t status = BeginOpenWork(work, client, name, mask);
  if (status == QXERR_OK) status = FindLocaleByName(work);
  TLocale* locale = nullptr;
  if (status == QXERR_OK) status = BuildLocale(work, &locale);
  system.last_status = status;
  EndOpenWork(work);
  if (status == QXERR_OK) *result = ToHandle(locale);
  return status;
}

}  // namespace

extern "C" {

QXW32_API int32_t QXAPI QX_OpenLocale(HLOCALE* result, unsigned short categoryMask, const char* name) {
  if (result == nullptr) return QXERR_INVALID_ARGUMENT;
  *result = nullptr;
  if (name == nullptr) return QXERR_INVALID_ARGUMENT;
  // A parked locale comes back without the lock; the lock would make every thread that
  // reopens one wait for the others.
  if (TLocale* parked = TakePooledLocale(name, categoryMask)) {
    *result = ToHandle(parked);
    return QXERR_OK;
  }
  host::Lock lock;
  return OpenNamedLocale(result, categoryMask, name);
}

QXW32_API int32_t QXAPI QX_OpenLocaleWithLDID(HLOCALE* result, unsigned short categoryMask, short ldid) {
  if (result == nullptr) return QXERR_INVALID_ARGUMENT;
  char name[QX_LOCALE_NAME_SIZE] = {};
  if (QX_GetLocaleNameFromLDID(name, ldid) != QXERR_OK) return QXERR_RESOURCE_NOT_FOUND;
  return QX_OpenLocale(result, categoryMask, name);
}

QXW32_API int32_t QXAPI QX_OpenLocaleWithLDName(HLOCALE* result, unsigned short categoryMask, const char* ldName) {
  if (result == nullptr) return QXERR_INVALID_ARGUMENT;
  short ldid = 0;
  QX_GetLDIDFromLDName(ldName, &ldid);
  if (ldid == 0) return QXERR_RESOURCE_NOT_FOUND;
  return QX_OpenLocaleWithLDID(result, categoryMask, ldid);
}

QXW32_API int32_t QXAPI QX_OpenThreadLocale(HLOCALE* result, HLOCALE model, unsigned short categoryMask) {
  if (result == nullptr) return QXERR_INVALID_ARGUMENT;
  *result = nullptr;
  if (model == nullptr) return QXERR_INVALID_HLOCALE;
  char name[sizeof(QXLocaleInfo::name) + 1] = {};
  std::memcpy(name, ToLocale(model)->description.name, sizeof(QXLocaleInfo::name));
  return QX_OpenLocale(result, categoryMask, name);
}

}  // extern "C"
