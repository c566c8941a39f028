// Replacing some categories of an open locale in place; the handle stays the same.
#include <cstring>

#include "ctype/narrow_text.h"
#include "ctype/string_words.h"
#include "frame/client.h"
#include "frame/system.h"
#include "library/byte_stream.h"
#include "library/locale_search.h"
#include "locale/category.h"
#include "locale/extension.h"
#include "locale/locale.h"
#include "locale/open.h"
#include "platform/host.h"

using namespace qxw32;

namespace {

constexpr size_t kNameCapacity = 2 * QX_FULL_LOCALE_NAME_SIZE;

// Obtains the category of one bit for the update. *obtained tells whether the locale's
// category was replaced.
int32_t ReplaceCategory(OpenWork& work, TLocale* locale, int index, bool* obtained) {
  *obtained = false;
  if (work.platform) {
    *obtained = true;
    return ObtainPlatformCategory(work, locale, index);
  }
  uint16_t bit = CategoryBit(index);
  int32_t status = PositionOnCategoryRecord(work, bit);
  if (status != QXERR_OK) return status;
  char record_name[sizeof(work.category_record.name) + 1] = {};
  std::memcpy(record_name, work.category_record.name, sizeof(work.category_record.name));
  Category* present = locale->categories[index];
  if (present != nullptr && NamesEqual(present->GetName(), record_name)) return QXERR_OK;
  Category* category = locale->GetCategory(bit, record_name);
  if (category == nullptr) return QXERR_CATEGORY_CREATE;
  locale->categories[index] = category;
  *obtained = true;
  if (category->reference_count() > 1) return QXERR_OK;
  return LoadUnsharedCategory(work, category);
}

int32_t Update(HLOCALE* h, uint16_t mask, const char* name) {
  if (h == nullptr || *h == nullptr) return QXERR_INVALID_HLOCALE;
  if (name == nullptr) return QXERR_INVALID_ARGUMENT;
  TLocale* locale = ToTLocale(*h);
  if (locale->creator_thread != host::ThreadId()) return QXERR_THREAD;
  Client* client = CurrentClient();
  if (client == nullptr) return QXERR_NO_CLIENT;
  if (FindByPayload(client->locale_head, locale) == nullptr) return QXERR_LOCALE_NOT_FOUND;

  // "@modifier" alone names the locale's own base with a new modifier.
  char full_name[kNameCapacity] = {};
  if (name[0] == '@') {
    size_t base = BoundedUnitLength(locale->description.name, sizeof(locale->description.name));
    size_t length = UnitLength(name);
    if (base + length >= sizeof(full_name)) return QXERR_INVALID_ARGUMENT;
    std::memcpy(full_name, locale->description.name, base);
    std::memcpy(full_name + base, name, length);
    name = full_name;
  }
  uint32_t lcid = 0;
  const bool platform = IsPlatformName(name);
  if (platform) {
    int32_t status = PlatformIdentifier(name, &lcid);
    if (status != QXERR_OK) return status;
  }
  OpenWork& work = LocaleSystem().open_work;
  int32_t status = BeginOpenWork(work, client, name, mask);
  if (status == QXERR_OK) {
    work.platform_lcid = lcid;
    status = platform ? FindPlatformLocale(work) : FindLocaleByName(work);
  }
  if (status != QXERR_OK) {
    EndOpenWork(work);
    return status;
  }
  auto* before = static_cast<TLocale*>(locale->Clone());
  if (before == nullptr) {
    EndOpenWork(work);
    return QXERR_NO_MEMORY;
  }
  uint16_t replaced = 0;
  for (int index = 0; index < kCategoryCount && status == QXERR_OK; ++index) {
    if ((mask & CategoryBit(index)) == 0) continue;
    bool obtained = false;
    status = ReplaceCategory(work, locale, index, &obtained);
    if (obtained) replaced |= CategoryBit(index);
  }
  if (status == QXERR_OK && (replaced & QXC_COLLATE)) {
    // The new collation's functions, and its module if it names one, replace the old ones; the
    // working copy keeps the old module until the update has succeeded.
    ForgetExtensionModule(locale);
    locale->ResetCategoryData();
    locale->PublishCollationDefaults();
    locale->SetCompareFunctions(locale->collation_info);
    status = AttachExtensionModule(locale, name);
    if (status == QXERR_OK) FinishPlatformLocale(work, locale);
  }
  for (int index = 0; index < kCategoryCount; ++index) {
    if ((replaced & CategoryBit(index)) == 0) continue;
    // Success drops the locale's reference on the category it used before (also when the new
    // one was shared rather than loaded); failure drops the one just obtained.
    if (status == QXERR_OK) {
      before->categories[index]->Release();
    } else {
      locale->categories[index]->Release();
    }
  }
  if (status != QXERR_OK) {
    locale->CopyFrom(before);
    EndOpenWork(work);
    return status;
  }
  // The old module ends with the collation it served; otherwise the locale keeps it.
  if (replaced & QXC_COLLATE) {
    DetachExtensionModule(before, kCollate);
  } else {
    ForgetExtensionModule(before);
  }
  if (before->Release()) delete before;
  locale->ResetCategoryData();
  locale->BuildFullName();
  EndOpenWork(work);
  return QXERR_OK;
}

}  // namespace

extern "C" QXW32_API int32_t QXAPI QX_UpdateLocale(HLOCALE* h, unsigned short categoryMask, const char* name) {
  host::Lock lock;
  return Update(h, categoryMask, name);
}
