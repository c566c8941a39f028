// Exported accessors of a locale's names, flags, identifiers and system locales.
#include <cstring>

#include "ctype/string_words.h"
#include "frame/system.h"
#include "locale/category.h"
#include "locale/locale.h"
#include "platform/host.h"

using namespace qxw32;

extern "C" {

QXW32_API int32_t QXAPI QX_GetFullLocaleName(HLOCALE h, char* out) {
  if (h == nullptr || out == nullptr) return QXERR_INVALID_ARGUMENT;
  TLocale* locale = ToTLocale(h);
  // Rebuilt on each call, so the answer follows the categories held now; the locale's own
  // full_name changes with it.
  locale->BuildFullName();
  // Copies the whole field however short the text is, so out needs QX_FULL_LOCALE_NAME_SIZE bytes.
  std::memcpy(out, locale->full_name, sizeof(locale->full_name));
  return QXERR_OK;
}

QXW32_API int32_t QXAPI QX_GetFullCategoryName(HLOCALE h, unsigned short categoryBit, char* name) {
  if (h == nullptr || name == nullptr) return QXERR_INVALID_ARGUMENT;
  TLocale* locale = ToTLocale(h);
  uint8_t variant = locale->description.variant;
  if (variant < 1 || variant > 3) return QXERR_INVALID_HLOCALE;
  Category* category = locale->CategoryOf(categoryBit);
  if (category == nullptr) return QXERR_INVALID_CATEGORY;
  // The whole record-sized field is written, so the caller's buffer must be that large. The copy
  // stops one byte short, which keeps the last zero as terminator.
  std::memset(name, 0, sizeof(QXCategoryRecord::name));
  CopyPadded(name, category->GetName(), sizeof(QXCategoryRecord::name) - 1);
  return QXERR_OK;
}

// These accessors go straight through the handle without a null check, so h must be a live locale.
QXW32_API uint32_t QXAPI QX_GetCmpFlags(HLOCALE h) { return ToLocale(h)->compare_flags; }
QXW32_API void QXAPI QX_SetCmpFlags(HLOCALE h, uint32_t flags) { ToLocale(h)->compare_flags = flags; }
QXW32_API uint32_t QXAPI QX_GetMapFlags(HLOCALE h) { return ToLocale(h)->map_flags; }
QXW32_API void QXAPI QX_SetMapFlags(HLOCALE h, uint32_t flags) { ToLocale(h)->map_flags = flags; }
QXW32_API uint32_t QXAPI QX_GetLCID(HLOCALE h) { return ToLocale(h)->lcid; }

// Answers the data block itself, not a copy; null when the locale has no such category data.
QXW32_API QXUserDefData* QXAPI QX_GetUserDefLocation(HLOCALE h) {
  return static_cast<QXUserDefData*>(ToLocale(h)->category_data[kUserdef]);
}

// These three add no reference of their own to the locale they hand out.
QXW32_API HLOCALE QXAPI QXN_GetSysLocale(void) { return ToHandle(SystemLocale(Variant::kNarrow)); }
QXW32_API HLOCALE QXAPI QXW_GetSysLocale(void) { return ToHandle(SystemLocale(Variant::kWide)); }
QXW32_API HLOCALE QXAPI QXM_GetSysLocale(void) { return ToHandle(SystemLocale(Variant::kMulti)); }

}  // extern "C"
