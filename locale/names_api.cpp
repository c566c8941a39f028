#include <cstdio>
#include <cstring>

#include "locale/ldid.h"
#include "locale/names.h"
#include "platform/host.h"
#include "qxw32/locale.h"
#include "qxw32/names.h"

namespace qxw32 {
namespace {

// Base, "@" and a modifier, each at most 31 characters.
constexpr size_t kLookupKeySize = 2 * kNameFieldSize;

void CopyBounded(char* out, size_t size, const char* text) {
  size_t length = strnlen(text, size - 1);
  std::memcpy(out, text, length);
  out[length] = '\0';
}

// The common checks of the operations that take an LDID.
int32_t CheckLdid(short ldid) {
  if (ldid < 0) return QXERR_INVALID_ARGUMENT;
  if (ldid >= kLdidLimit) return QXERR_LOCALE_NOT_FOUND;
  return QXERR_OK;
}

// The LDID of base@c0, or of the base alone when the first category uses the base. Callers
// hold the global lock, under which every parse runs.
short LdidOfLocaleName(const char* name) {
  QXParsedLocaleName parsed;
  if (ParseLocaleName(name, &parsed) != QXERR_OK) return 0;
  char key[kLookupKeySize];
  if (parsed.slots[kCollate].use_base) {
    std::snprintf(key, sizeof(key), "%s", parsed.base);
  } else {
    std::snprintf(key, sizeof(key), "%s@%s", parsed.base, parsed.slots[kCollate].modifier);
  }
  return LdidOfIndex(IndexOfLocaleName(key));
}

// Writes the string of ldid's index; an LDID without a locale answers not_found.
int32_t WriteLdidString(char* out, size_t size, short ldid, const char* (*string_of)(uint16_t),
                        int32_t not_found) {
  if (out == nullptr) return QXERR_INVALID_ARGUMENT;
  if (int32_t status = CheckLdid(ldid); status != QXERR_OK) return status;
  uint16_t index = IndexOfLdid(ldid);
  const char* text = index != 0 ? string_of(index) : nullptr;
  if (text == nullptr) return not_found;
  CopyBounded(out, size, text);
  return QXERR_OK;
}

}  // namespace
}  // namespace qxw32

using namespace qxw32;

extern "C" {

QXW32_API int32_t QXAPI QX_GetLDIDFromLDName(const char* ldName, short* ldid) {
  if (ldid == nullptr) return QXERR_INVALID_ARGUMENT;
  *ldid = LdidOfIndex(IndexOfLdName(ldName));
  return QXERR_OK;
}

QXW32_API int32_t QXAPI QX_GetLDIDFromLocaleName(const char* localeName, short* ldid) {
  if (ldid == nullptr) return QXERR_INVALID_ARGUMENT;
  host::Lock lock;
  *ldid = LdidOfLocaleName(localeName);
  return QXERR_OK;
}

QXW32_API int32_t QXAPI QX_GetLDIDFromHlocale(HLOCALE h, short* ldid) {
  if (ldid == nullptr) return QXERR_INVALID_ARGUMENT;
  *ldid = 0;
  if (h == nullptr) return QXERR_INVALID_ARGUMENT;
  host::Lock lock;
  QXLocaleDetails details;
  std::memset(&details, 0, sizeof(details));
  QX_GetHlocaleInfo(h, &details);
  if (details.fullName != nullptr) *ldid = LdidOfLocaleName(details.fullName);
  return QXERR_OK;
}

QXW32_API int32_t QXAPI QX_GetLocaleNameFromLDID(char* out, short ldid) {
  return WriteLdidString(out, QX_LOCALE_NAME_SIZE, ldid, LocaleNameOfIndex, QXERR_LOCALE_NOT_FOUND);
}

QXW32_API int32_t QXAPI QX_GetLDNameFromLDID(char* out, short ldid) {
  // An LDID without a locale leaves the buffer as it was and still succeeds.
  return WriteLdidString(out, QX_LDNAME_SIZE, ldid, LdNameOfIndex, QXERR_OK);
}

QXW32_API int32_t QXAPI QX_GetAltCharSetNameFromLDID(char* out, short ldid) {
  return WriteLdidString(out, QX_LOCALE_NAME_SIZE, ldid, AltCharSetNameOfIndex, QXERR_LOCALE_NOT_FOUND);
}

QXW32_API int32_t QXAPI QX_GetShortCategoryNameFromLDID(char* out, short ldid) {
  if (out == nullptr) return QXERR_INVALID_ARGUMENT;
  out[0] = '\0';
  if (int32_t status = CheckLdid(ldid); status != QXERR_OK) return status;
  uint16_t index = IndexOfLdid(ldid);
  const char* name = index != 0 ? LocaleNameOfIndex(index) : nullptr;
  const char* at = name != nullptr ? std::strchr(name, '@') : nullptr;
  if (at != nullptr) CopyBounded(out, QX_LOCALE_NAME_SIZE, at);
  return QXERR_OK;
}

QXW32_API int32_t QXAPI QX_GetLocaleNameFromLDName(char* out, const char* ldName) {
  if (out == nullptr) return QXERR_INVALID_ARGUMENT;
  uint16_t index = IndexOfLdName(ldName);
  const char* name = index != 0 ? LocaleNameOfIndex(index) : nullptr;
  if (name != nullptr) CopyBounded(out, QX_LOCALE_NAME_SIZE, name);
  return QXERR_OK;
}

}  // extern "C"
