// Exported platform-locale operations: opening locales from the host, the host's language
// identifiers and locale names, and the default locale names. The host's locale information
// through a name or a handle is beside the code-page text it may be written in
// (charset/host_info_api.cpp).
#include <cstring>

#include "config/config_strings.h"
#include "config/host_identifiers.h"
#include "config/host_locale_info.h"
#include "ctype/string_words.h"
#include "frame/memory.h"
#include "locale/locale.h"
#include "locale/open.h"
#include "locale/platform_info.h"
#include "platform/host.h"
#include "platform/registry.h"
#include "platform/resources.h"
#include "qxw32/charset.h"
#include "qxw32/memory.h"
#include "qxw32/platform.h"

using namespace qxw32;

namespace {

// A language identifier is sublanguage * 0x400 + primary language. German is 7 and Austria its
// sublanguage 3, so de_AT is 3 * 1024 + 7 = 3079 (0x0C07). The two limits bound the search in
// LangidFromName.
constexpr uint32_t kLastPrimaryLanguage = 510;
constexpr uint32_t kLastSublanguage = 30;
constexpr uint32_t kSublanguageUnit = 0x400;
constexpr size_t kAbbreviationSize = 33;  // the host's abbreviations, at most 32 characters
constexpr size_t kDefaultNameChars = 31;

// The first two letters of the host's ISO code of the language (lower-cased) or country. The
// host's three-letter abbreviations do not serve: Austria's "AUT" would begin with Australia's
// code.
void AbbreviationLetters(uint32_t langid, uint32_t item, bool lower, char letters[3]) {
  // Stops after two characters or at the end of a shorter text, so letters[3] holds the result and
  // its terminator. Lower-casing touches A to Z alone.
  char abbreviation[kAbbreviationSize];
  HostLocaleTextUtf8(langid, item, abbreviation, sizeof(abbreviation));
  size_t n = 0;
  for (; n < 2 && abbreviation[n] != '\0'; ++n) {
    char c = abbreviation[n];
    letters[n] = lower && c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
  }
  letters[n] = '\0';
}

// Searches by asking the host: first for the primary language whose ISO letters match, then for
// the sublanguage whose country matches. *langid stays 0 unless both are found.
int32_t LangidFromName(const char* name, uint32_t* langid) {
  if (langid == nullptr) return QXERR_INVALID_ARGUMENT;
  *langid = 0;
  // Five characters are needed because offsets 0, 1, 3 and 4 are read. The separator at offset 2
  // is not compared and text after the fifth character is ignored, so "de_AT.x" gives the same
  // result as "de_AT".
  if (name == nullptr || BoundedUnitLength(name, 5) < 5) return QXERR_LANGID_NOT_FOUND;
  uint32_t primary = 0;
  for (uint32_t p = 1; p <= kLastPrimaryLanguage && primary == 0; ++p) {
    // Each language is probed through its sublanguage 1. The comparison is exact, so the name's
    // language letters must be lower case.
    char letters[3];
    AbbreviationLetters(p + kSublanguageUnit, lctype::kIsoLanguage, true, letters);
    // An empty host text leaves letters[1] unset, but then letters[0] is zero and the first
    // comparison already fails.
    if (letters[0] == name[0] && letters[1] == name[1] && letters[1] != '\0') primary = p;
  }
  if (primary == 0) return QXERR_LANGID_NOT_FOUND;
  for (uint32_t s = 1; s <= kLastSublanguage; ++s) {
    char letters[3];
    AbbreviationLetters(s * kSublanguageUnit + primary, lctype::kIsoCountry, false, letters);
    if (letters[0] == name[3] && letters[1] == name[4] && letters[1] != '\0') {
      *langid = s * kSublanguageUnit + primary;
      return QXERR_OK;
    }
  }
  return QXERR_LANGID_NOT_FOUND;
}

// A null handle or an unnamed locale gives null, which LangidFromName answers with
// QXERR_LANGID_NOT_FOUND.
const char* NameOf(HLOCALE h) { return h != nullptr ? ToLocale(h)->name : nullptr; }

// Appends the registry string value of that name, cut, and a ';'. False when it is absent or
// empty.
bool AppendDefaultName(const host::RegistryKey* key, const char* value_name, char* out, size_t* length) {
  char value[kDefaultNameChars + 1] = {};
  uint32_t type = 0, size = sizeof(value);
  int32_t status = host::QueryRegistryValue(key, value_name, &type, reinterpret_cast<uint8_t*>(value), &size);
  // A value too long for the buffer still counts as present and is used cut to 31 characters.
  bool present = (status == QXERR_OK || status == QXERR_BUFFER_TOO_SMALL) && type == host::kRegistryString;
  size_t n = present ? BoundedUnitLength(value, kDefaultNameChars) : 0;
  std::memcpy(out + *length, value, n);
  *length += n;
  // The separator is written even for a missing value, so each value keeps its position in the
  // list: "de_AT", a missing one and "fr_FR" give "de_AT;;fr_FR;".
  out[(*length)++] = ';';
  out[*length] = '\0';
  return n > 0;
}

}  // namespace

namespace qxw32 {

uint32_t PlatformInfoLcid(const char* name) {
  uint32_t langid = 0;
  LangidFromName(name, &langid);
  return langid;
}

// A platform locale knows the host locale it came from; a name of two letters may stand for
// several (sr_RS, Latin and Cyrillic).
uint32_t PlatformInfoLcid(HLOCALE h) {
  if (h != nullptr && ToLocale(h)->platform_lcid != 0) return ToLocale(h)->platform_lcid;
  return PlatformInfoLcid(NameOf(h));
}

}  // namespace qxw32

extern "C" {

QXW32_API int32_t QXAPI QX_OpenPlatformLocale(HLOCALE* result, uint32_t lcid, unsigned short categoryMask,
                                              unsigned char wide) {
  if (result == nullptr) return QXERR_INVALID_ARGUMENT;
  *result = nullptr;
  char name[QX_LOCALE_NAME_SIZE] = {};
  {
    // The lock covers the composing of the name and is released at the end of this block;
    // OpenPlatformLocale takes it again for the open.
    host::Lock lock;
    lcid = ResolveLcid(lcid);
    if (!IsInstalledLcid(lcid)) return QXERR_INVALID_HLOCALE;
    char* base = QX_GetLocaleNameFromLANGID(lcid);
    if (base == nullptr) return QXERR_NO_MEMORY;
    char charset[QX_CHARSET_NAME_SIZE] = {};
    QX_MakeCharacterSetName(charset, wide != 0 ? 14 : 2, AnsiCodePageOf(lcid));
    // The name is put together as base, '.', character set and "@platform", for example "de_AT"
    // followed by the other three.
    size_t n = BoundedUnitLength(base, 5);
    std::memcpy(name, base, n);
    // The base was allocated by _QX_AllocMemory, so it goes back through the matching free as soon
    // as it is copied.
    _QX_FreeMemory(base);
    name[n++] = '.';
    // Room for the suffix and its terminator is set aside first, so a long character set name is
    // cut and "@platform" stays whole.
    size_t charset_length = BoundedUnitLength(charset, sizeof(name) - n - sizeof("@platform"));
    std::memcpy(name + n, charset, charset_length);
    std::memcpy(name + n + charset_length, "@platform", sizeof("@platform"));
  }
  // lcid goes along with the name, because two letters for the country cannot always tell host
  // locales apart.
  return OpenPlatformLocale(result, categoryMask, name, lcid);
}

// Opens a new locale and closes the old one after that succeeded, so a failure leaves *h usable.
// The handle value changes, and copies of the old one must no longer be used.
QXW32_API int32_t QXAPI QX_UpdatePlatformLocale(HLOCALE* h, uint32_t lcid, unsigned short categoryMask) {
  if (h == nullptr || *h == nullptr) return QXERR_INVALID_HLOCALE;
  HLOCALE opened = nullptr;
  const unsigned char wide = ToLocale(*h)->variant() == Variant::kWide ? 1 : 0;
  int32_t status = QX_OpenPlatformLocale(&opened, lcid, categoryMask, wide);
  if (status != QXERR_OK) return status;
  QX_CloseLocale(h);
  *h = opened;
  return QXERR_OK;
}

// The caller owns the block and frees it with _QX_FreeMemory. Six bytes hold two letters, '_', two
// letters and the terminator, as in "de_AT" for 3079.
QXW32_API char* QXAPI QX_GetLocaleNameFromLANGID(uint32_t langid) {
  void* block = nullptr;
  if (_QX_AllocMemory(6, &block) != QXERR_OK || block == nullptr) return nullptr;
  char* name = static_cast<char*>(block);
  char letters[3];
  AbbreviationLetters(langid, lctype::kIsoLanguage, true, letters);
  size_t n = 0;
  for (const char* p = letters; *p != '\0'; ++p) name[n++] = *p;
  name[n++] = '_';
  AbbreviationLetters(langid, lctype::kIsoCountry, false, letters);
  for (const char* p = letters; *p != '\0'; ++p) name[n++] = *p;
  name[n] = '\0';
  return name;
}

QXW32_API int32_t QXAPI QX_GetLANGIDFromLocaleName(const char* name, uint32_t* langid) {
  return LangidFromName(name, langid);
}

QXW32_API int32_t QXAPI QX_GetLANGIDFromHLocale(HLOCALE h, uint32_t* langid) {
  return LangidFromName(NameOf(h), langid);
}

// name carries no size: one leading value and eight category values of up to 31 characters, each
// with a ';', plus the terminator need up to 289 bytes.
QXW32_API int32_t QXAPI QX_GetFullDefaultLocaleName(char* name) {
  if (name == nullptr) return QXERR_INVALID_ARGUMENT;
  name[0] = '\0';
  const char* key_path = host::LoadStringResource(kConfigurationKeyString);
  host::RegistryKey* key = nullptr;
  if (key_path == nullptr || host::OpenRegistryKey(key_path, &key) != QXERR_OK) return QXERR_CATEGORY_NOT_FOUND;
  size_t length = 0;
  bool found = AppendDefaultName(key, "QXC_ALL", name, &length);
  if (!found) {
    // Starts over at the front, so LANG overwrites the lone ';' that the missing QXC_ALL left
    // behind.
    length = 0;
    found = AppendDefaultName(key, "LANG", name, &length);
  }
  if (found) {
    static const char* const kCategoryValues[] = {"QXC_COLLATE", "QXC_CTYPE",   "QXC_TIME",    "QXC_MONETARY",
                                                  "QXC_NUMERIC", "QXC_MESSAGE", "QXC_soundex", "QXC_userdef"};
    for (const char* value_name : kCategoryValues) AppendDefaultName(key, value_name, name, &length);
  } else {
    // Removes the ';' written by the failed attempts, so the caller gets an empty string.
    name[0] = '\0';
  }
  host::CloseRegistryKey(key);
  return found ? QXERR_OK : QXERR_CATEGORY_NOT_FOUND;
}

}  // extern "C"
