// The core queries on a locale's named classes and translations, for a handle of any variant.
#include <cstring>

#include "ctype/ctype_data.h"
#include "ctype/narrow_text.h"
#include "locale/locale.h"
#include "qxw32/ctype.h"

namespace qxw32 {
namespace {

// Calls visit with the locale's ctype data in its own variant's layout; false for a handle of
// no known variant.
template <class Visit>
bool VisitCtype(HLOCALE h, Visit&& visit) {
  // A null handle is turned away before anything is read through it; a locale without ctype data
  // gets the same answer, and visit is not called.
  if (h == nullptr) return false;
  const CLocale* locale = ToLocale(h);
  const void* data = locale->category_data[kCtype];
  if (data == nullptr) return false;
  // The block's layout depends on the variant, so the cast must follow the locale's own. visit is
  // compiled once for each of the three types, hence the generic lambdas of the callers.
  switch (locale->variant()) {
    case Variant::kNarrow:
      visit(*static_cast<const CtypeData<Variant::kNarrow>*>(data));
      return true;
    case Variant::kWide:
      visit(*static_cast<const CtypeData<Variant::kWide>*>(data));
      return true;
    case Variant::kMulti:
      visit(*static_cast<const CtypeData<Variant::kMulti>*>(data));
      return true;
  }
  return false;
}

// Stored names end within their 16 bytes, so a longer name never equals one.
bool NameEquals(const char* stored, const char* name) {
  return name != nullptr && NamesEqualUpTo(stored, name, kClassNameSize);
}

// The position of the named class, or -1.
template <class Data>
int FindClass(const Data& d, const char* name) {
  // The first match wins, so a duplicate name further on is never found.
  for (int i = 0; i < d.class_count; ++i) {
    if (NameEquals(d.class_names[i], name)) return i;
  }
  return -1;
}

// Position of the named translation, or -1, by the same first-match search. Names are read through
// header pointers, so each header below translation_count must be set.
template <class Data>
int FindTranslation(const Data& d, const char* name) {
  for (int t = 0; t < d.translation_count; ++t) {
    if (NameEquals(d.translation_headers[t]->name, name)) return t;
  }
  return -1;
}

// index counts from 1; the record is cleared whatever the answer.
template <class Record, class Fill>
int32_t DescribeNumbered(HLOCALE h, unsigned short index, Record* record, Fill&& fill) {
  // Done before the handle is looked at, so even a bad handle leaves zeros in the caller's record.
  if (record != nullptr) std::memset(record, 0, sizeof(*record));
  int32_t status = QXERR_INVALID_HLOCALE;
  // The arguments are checked inside the visit, so an invalid handle takes precedence: a null
  // handle with index 0 answers QXERR_INVALID_HLOCALE.
  bool known = VisitCtype(h, [&](const auto& d) {
    if (index == 0 || record == nullptr) {
      status = QXERR_INVALID_ARGUMENT;
    } else {
      // Index 1 becomes position 0 for fill, which answers false past the end of its list.
      status = fill(d, index - 1) ? QXERR_OK : QXERR_CLASS_NOT_FOUND;
    }
  });
  return known ? status : QXERR_INVALID_HLOCALE;
}

}  // namespace
}  // namespace qxw32

using qxw32::VisitCtype;

extern "C" {

QXW32_API unsigned short QXAPI QX_GetClassCount(HLOCALE h) {
  unsigned short count = 0;
  if (!VisitCtype(h, [&](const auto& d) { count = d.class_count; })) return QXERR_INVALID_HLOCALE;
  return count;
}

QXW32_API int32_t QXAPI QX_GetClassInfo(HLOCALE h, unsigned short index, ClassInfo* info) {
  // The lambda writes through info without a test because DescribeNumbered calls it only with a
  // non-null record.
  return qxw32::DescribeNumbered(h, index, info, [&](const auto& d, int i) {
    if (i >= d.class_count) return false;
    std::memcpy(info->name, d.class_names[i], sizeof(info->name));
    info->name[sizeof(info->name) - 1] = '\0';
    info->value = d.class_values[i];
    return true;
  });
}

// An unknown name, a null name and an invalid handle all answer 0, as value changes only on a
// match.
QXW32_API uint32_t QXAPI QX_GetClassValue(HLOCALE h, const char* name) {
  uint32_t value = 0;
  VisitCtype(h, [&](const auto& d) {
    int i = qxw32::FindClass(d, name);
    if (i >= 0) value = d.class_values[i];
  });
  return value;
}

QXW32_API QXBOOL QXAPI QX_IsValidClassName(HLOCALE h, const char* name) {
  bool found = false;
  VisitCtype(h, [&](const auto& d) { found = qxw32::FindClass(d, name) >= 0; });
  return found ? 1 : 0;
}

QXW32_API unsigned short QXAPI QX_GetTranslationCount(HLOCALE h) {
  unsigned short count = 0;
  if (!VisitCtype(h, [&](const auto& d) { count = d.translation_count; })) return QXERR_INVALID_HLOCALE;
  return count;
}

QXW32_API int32_t QXAPI QX_GetTranslationInfo(HLOCALE h, unsigned short index, TranslationInfo* info) {
  return qxw32::DescribeNumbered(h, index, info, [&](const auto& d, int t) {
    if (t >= d.translation_count) return false;
    std::memcpy(info->name, d.translation_headers[t]->name, sizeof(info->name));
    info->name[sizeof(info->name) - 1] = '\0';
    // Zero-based, as QX_GetTranslationIndex answers it, while the index argument counts from 1:
    // asking for 2 stores 1 here.
    info->index = static_cast<uint16_t>(t);
    return true;
  });
}

QXW32_API short QXAPI QX_GetTranslationIndex(HLOCALE h, const char* name) {
  int index = -1;
  VisitCtype(h, [&](const auto& d) { index = qxw32::FindTranslation(d, name); });
  // A name not found gives 0, the same as the first translation; QX_IsValidTranslationName tells
  // the two apart.
  return static_cast<short>(index < 0 ? 0 : index);
}

QXW32_API QXBOOL QXAPI QX_IsValidTranslationName(HLOCALE h, const char* name) {
  int index = -1;
  VisitCtype(h, [&](const auto& d) { index = qxw32::FindTranslation(d, name); });
  return index >= 0 ? 1 : 0;
}

}  // extern "C"
