/*
 * Turns a locale name into an open handle. The exported opens end up in OpenNamedLocale, which
 * tries the pool and, on a miss, fills the open-work area, searches the libraries, builds the
 * locale and clears the area again. Platform names take the same path, but the host fills their
 * categories, and a description made here stands in when no library knows the name. A category's
 * data is loaded while the locale being opened holds its sole reference; a shared one already has
 * its data.
 */
#include "locale/open.h"

#include <cstring>

#include "charset/host_code_page.h"
#include "config/host_identifiers.h"
#include "config/host_locale_info.h"
#include "ctype/narrow_text.h"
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
#include "qxw32/charset.h"
#include "qxw32/platform.h"

namespace qxw32 {

// The name is parsed before work is touched, so a malformed name leaves the area as it was. work
// keeps the pointer, not a copy, so the string must stay alive until EndOpenWork.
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

// Meant for a category with no other user: loading into a shared one would change data under the
// locales that hold it.
int32_t LoadUnsharedCategory(OpenWork& work, Category* category) {
  int32_t status = category->Load(*work.library, work.category_record);
  // Whatever a file's record says, loaded data owns its buffers: a record claiming to be
  // built in would otherwise make them outlive the category.
  if (status == QXERR_OK) category->record()->builtinFlag = 0;
  if (status == QXERR_OK && !category->SetSource(work.library_path)) status = QXERR_NO_MEMORY;
  // The host fill comes last, on top of what the record loaded, so the two steps must keep this
  // order.
  if (status == QXERR_OK && work.platform) status = category->LoadPlatform(work.platform_lcid);
  return status;
}

// A name that yields no identifier, such as one shorter than five characters, falls back to the
// current host locale. The installed check applies to both sources, so *lcid can hold a value even
// when the call fails.
int32_t PlatformIdentifier(const char* name, uint32_t* lcid) {
  *lcid = 0;
  if (QX_GetLANGIDFromLocaleName(name, lcid) != QXERR_OK) *lcid = CurrentHostLcid();
  return IsInstalledLcid(*lcid) ? QXERR_OK : QXERR_INVALID_HLOCALE;
}

namespace {

// Makes from the host what a library entry would have supplied. Both halves of the description are
// cleared first, so nothing a failed search wrote there remains.
void DescribePlatformLocale(OpenWork& work) {
  QXLocaleInfo& d = work.description->info;
  d = QXLocaleInfo{};
  std::memset(work.description->extra, 0, sizeof(work.description->extra));
  const char* at = FindNarrowChar(work.requested_name, '@');
  // The modifier is cut off: in "de_AT@platform" the '@' is at offset 5, so five characters are
  // kept.
  size_t base = at != nullptr ? static_cast<size_t>(at - work.requested_name) : work.requested_length;
  // One byte stays free for the terminator, which the cleared struct already supplies.
  if (base > sizeof(d.name) - 1) base = sizeof(d.name) - 1;
  std::memcpy(d.name, work.requested_name, base);
  HostLocaleTextUtf8(work.platform_lcid, lctype::kLanguage, d.description, sizeof(d.description));
  Variant variant = PlatformVariant(work.requested_name);
  d.variant = static_cast<uint8_t>(variant);
  switch (variant) {
    case Variant::kNarrow: d.minCharSize = 1, d.maxCharSize = 1; break;
    case Variant::kWide: d.minCharSize = 2, d.maxCharSize = 2; break;
    case Variant::kMulti: d.minCharSize = 1, d.maxCharSize = 2; break;
  }
  // Tells what the locale can offer, not what was asked for; the requested mask stays in
  // work.category_mask.
  d.categoryMask = QXC_ALL;
}

// A Multibyte locale that no library describes takes its lead bytes from its code page.
void MarkLeadBytes(TLocale* locale, uint32_t lcid) {
  if (locale->variant() != Variant::kMulti || locale->lead_byte_map == nullptr) return;
  MarkCodePageLeadBytes(AnsiCodePageOf(lcid), locale->lead_byte_map);
}

}  // namespace

// Running out of memory is passed on, because it says nothing about whether the name exists. Other
// failures count as "not in a library" and lead to the host's description.
int32_t FindPlatformLocale(OpenWork& work) {
  int32_t status = FindLocaleByName(work);
  if (status == QXERR_OK || status == QXERR_NO_MEMORY) return status;
  // Later steps choose between record and host by work.library, so a file the failed search left
  // open has to be closed first.
  CloseLibrary(work);
  DescribePlatformLocale(work);
  return QXERR_OK;
}

int32_t ObtainPlatformCategory(OpenWork& work, TLocale* locale, int index) {
  uint16_t bit = CategoryBit(index);
  if (work.library != nullptr) {
    // LoadUnsharedCategory reads from the library's current position, so the record has to be
    // found first.
    int32_t status = PositionOnCategoryRecord(work, bit);
    if (status != QXERR_OK) return status;
  }
  // After their fill all platform categories are named "WIN", so no other category bears the
  // requested name.
  Category* category = locale->GetCategory(bit, work.requested_name);
  if (category == nullptr) return QXERR_CATEGORY_CREATE;
  locale->categories[index] = category;
  if (category->reference_count() > 1) return QXERR_OK;
  if (work.library != nullptr) return LoadUnsharedCategory(work, category);
  // The fill may look at the locale's name (the time pictures of some languages do).
  QXCategoryRecord* record = category->record();
  // The whole field is cleared, so no tail of a longer name survives and the last byte stays zero.
  std::memset(record->name, 0, sizeof(record->name));
  CopyPadded(record->name, work.description->info.name, sizeof(record->name) - 1);
  return category->LoadPlatform(work.platform_lcid);
}

// Comes last in a build, so the host compare functions are the ones that stay. Without QXC_COLLATE
// the locale keeps its compare functions and just platform_lcid is stored, which the pool uses to
// tell apart two host locales with the same name.
void FinishPlatformLocale(const OpenWork& work, TLocale* locale) {
  if (!work.platform) return;
  locale->platform_lcid = work.platform_lcid;
  if ((work.category_mask & QXC_COLLATE) == 0) return;
  locale->lcid = work.platform_lcid;
  // Narrow and Multibyte locales both use the narrow pair.
  if (locale->variant() == Variant::kWide) {
    locale->collate_fns.wide.str_collate = _QXW_P_StrCollate;
    locale->collate_fns.wide.strn_collate = _QXW_P_StrnCollate;
  } else {
    locale->collate_fns.narrow.str_collate = _QXN_P_StrCollate;
    locale->collate_fns.narrow.strn_collate = _QXN_P_StrnCollate;
  }
}

// The library is closed before the area is cleared, since clearing drops the pointers needed to
// close it. It also serves after a failed BeginOpenWork, when description can still be null.
void EndOpenWork(OpenWork& work) {
  CloseLibrary(work);
  if (work.description != nullptr) delete work.description;
  work = OpenWork{};
}

namespace {

// The category of bit for the locale being opened: shared or newly loaded from its record.
int32_t ObtainCategory(OpenWork& work, TLocale* locale, int index) {
  uint16_t bit = CategoryBit(index);
  if (work.platform && (work.category_mask & bit) != 0) return ObtainPlatformCategory(work, locale, index);
  // With a mask of QXC_COLLATE alone, one category comes from the library and the other seven are
  // built-in.
  if ((work.category_mask & bit) == 0 || work.library == nullptr) {
    Category* category = locale->GetCategory(bit, kBuiltinCategoryName);
    if (category == nullptr) return QXERR_CATEGORY_CREATE;
    locale->categories[index] = category;
    return QXERR_OK;
  }
  int32_t status = PositionOnCategoryRecord(work, bit);
  if (status != QXERR_OK) return status;
  // The record's name may fill its field without a terminator; the extra zero byte ends the
  // string.
  char record_name[sizeof(work.category_record.name) + 1] = {};
  std::memcpy(record_name, work.category_record.name, sizeof(work.category_record.name));
  Category* category = locale->GetCategory(bit, record_name);
  if (category == nullptr) return QXERR_CATEGORY_CREATE;
  locale->categories[index] = category;
  // Another holder means the data was loaded under this record name before, so the record is not
  // read again.
  if (category->reference_count() > 1) return QXERR_OK;
  return LoadUnsharedCategory(work, category);
}

}  // namespace

// Expects work as a successful search left it. The first failure skips the remaining steps that
// can fail, and entering the client's list is the last of these, so a locale that failed to build
// is not listed.
int32_t BuildLocale(OpenWork& work, TLocale** result) {
  *result = nullptr;
  if (work.description == nullptr || work.client == nullptr) return QXERR_INVALID_ARGUMENT;
  uint8_t variant = work.description->info.variant;
  // Checked before the cast to Variant; a description that was cleared and never filled has 0 and
  // is refused here.
  if (variant < 1 || variant > 3) return QXERR_INVALID_HLOCALE;
  TLocale* locale = CreateLocale(static_cast<Variant>(variant));
  if (locale == nullptr) return QXERR_NO_MEMORY;
  // Maps that cannot be read leave the defaults in place.
  if (work.library != nullptr) {
    locale->ReadExtra(*work.library);
  } else if (work.platform) {
    MarkLeadBytes(locale, work.platform_lcid);
  }
  int32_t status = QXERR_OK;
  for (int index = 0; index < kCategoryCount && status == QXERR_OK; ++index) {
    status = ObtainCategory(work, locale, index);
  }
  // Every locale of a collation that names a module gets its own attach, also when it shares
  // the category with a locale opened before, which alone read the record.
  if (status == QXERR_OK) status = AttachExtensionModule(locale, work.requested_name);
  // The locale needs its own copy, because requested_name belongs to the caller. The pool later
  // matches a parked locale by this name.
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
  // Copied by value, because EndOpenWork deletes work.description when the open ends.
  locale->description = work.description->info;
  std::memcpy(locale->extra, work.description->extra, sizeof(locale->extra));
  locale->category_mask = work.category_mask;
  // QX_UpdateLocale refuses other threads by this field; the pool sets it anew when it hands the
  // locale out again.
  locale->creator_thread = host::ThreadId();
  locale->Finish();
  FinishPlatformLocale(work, locale);
  *result = locale;
  return QXERR_OK;
}

}  // namespace qxw32

using namespace qxw32;

namespace {

// Steps shared by the opens: pool, client, name, search, build. A platform name opens the
// host locale lcid, or the one the name stands for when lcid is 0.
int32_t OpenNamedLocale(HLOCALE* result, uint16_t mask, const char* name, uint32_t lcid = 0) {
  LocaleSystemClass& system = LocaleSystem();
  const bool platform = IsPlatformName(name);
  // An lcid given by the caller wins over the name, which may stand for several host locales.
  if (platform && lcid == 0) {
    int32_t status = PlatformIdentifier(name, &lcid);
    if (status != QXERR_OK) return status;
  }
  if (system.pool != nullptr) {
    if (TLocale* parked = system.pool->Take(name, mask, nullptr, lcid)) {
      *result = ToHandle(parked);
      return QXERR_OK;
    }
  }
  Client* client = CurrentClient();
  if (client == nullptr) return QXERR_NO_CLIENT;
  // Both callers hold host::Lock at this point, which keeps two opens from using the area at once.
  OpenWork& work = system.open_work;
  int32_t status = BeginOpenWork(work, client, name, mask);
  if (status == QXERR_OK) {
    work.platform_lcid = lcid;
    status = platform ? FindPlatformLocale(work) : FindLocaleByName(work);
  }
  TLocale* locale = nullptr;
  if (status == QXERR_OK) status = BuildLocale(work, &locale);
  system.last_status = status;
  // Runs after success and failure alike, so the next open inherits no library or description. It
  // must follow BuildLocale, which still reads both.
  EndOpenWork(work);
  if (status == QXERR_OK) *result = ToHandle(locale);
  return status;
}

}  // namespace

// An lcid that is not installed fails here; it is not replaced by the host's current locale, as
// PlatformIdentifier does for an unknown name.
int32_t qxw32::OpenPlatformLocale(HLOCALE* result, uint16_t mask, const char* name, uint32_t lcid) {
  if (result == nullptr) return QXERR_INVALID_ARGUMENT;
  *result = nullptr;
  host::Lock lock;
  if (!IsInstalledLcid(lcid)) return QXERR_INVALID_HLOCALE;
  return OpenNamedLocale(result, mask, name, lcid);
}

extern "C" {

QXW32_API int32_t QXAPI QX_OpenLocale(HLOCALE* result, unsigned short categoryMask, const char* name) {
  if (result == nullptr) return QXERR_INVALID_ARGUMENT;
  *result = nullptr;
  if (name == nullptr) return QXERR_INVALID_ARGUMENT;
  // A parked locale comes back without the lock; the lock would make every thread that
  // reopens one wait for the others. A platform name first needs its host locale, so it takes
  // the locked way.
  TLocale* parked = IsPlatformName(name) ? nullptr : TakePooledLocale(name, categoryMask);
  if (parked != nullptr) {
    *result = ToHandle(parked);
    return QXERR_OK;
  }
  host::Lock lock;
  return OpenNamedLocale(result, categoryMask, name);
}

// Goes through the name: ldid is turned into a locale name, and QX_OpenLocale does the rest,
// including the pool and the lock.
QXW32_API int32_t QXAPI QX_OpenLocaleWithLDID(HLOCALE* result, unsigned short categoryMask, short ldid) {
  if (result == nullptr) return QXERR_INVALID_ARGUMENT;
  char name[QX_LOCALE_NAME_SIZE] = {};
  if (QX_GetLocaleNameFromLDID(name, ldid) != QXERR_OK) return QXERR_RESOURCE_NOT_FOUND;
  return QX_OpenLocale(result, categoryMask, name);
}

QXW32_API int32_t QXAPI QX_OpenLocaleWithLDName(HLOCALE* result, unsigned short categoryMask, const char* ldName) {
  if (result == nullptr) return QXERR_INVALID_ARGUMENT;
  // The lookup's status is not read: ldid starts at 0, and 0 afterwards means that nothing was
  // found.
  short ldid = 0;
  QX_GetLDIDFromLDName(ldName, &ldid);
  if (ldid == 0) return QXERR_RESOURCE_NOT_FOUND;
  return QX_OpenLocaleWithLDID(result, categoryMask, ldid);
}

// Takes the name from the model's description and the mask from the caller; the mask the model was
// opened with plays no part.
QXW32_API int32_t QXAPI QX_OpenThreadLocale(HLOCALE* result, HLOCALE model, unsigned short categoryMask) {
  if (result == nullptr) return QXERR_INVALID_ARGUMENT;
  *result = nullptr;
  if (model == nullptr) return QXERR_INVALID_HLOCALE;
  // One byte longer than the field, so a name that fills it still ends in a zero.
  char name[sizeof(QXLocaleInfo::name) + 1] = {};
  std::memcpy(name, ToLocale(model)->description.name, sizeof(QXLocaleInfo::name));
  return QX_OpenLocale(result, categoryMask, name);
}

}  // extern "C"
