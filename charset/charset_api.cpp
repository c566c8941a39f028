// Exported character-set queries.
#include <cstdio>
#include <cstring>

#include "charset/block_format.h"
#include "charset/character_set.h"
#include "charset/set_search.h"
#include "config/configuration.h"
#include "ctype/narrow_text.h"
#include "ctype/string_words.h"
#include "frame/client.h"
#include "locale/locale.h"
#include "platform/host.h"
#include "platform/resources.h"
#include "qxw32/charset.h"

using namespace qxw32;
namespace fmt = charset_format;

namespace {

// Built-in sets take indexes 1 to 4, which are also the ids of the string resources holding their
// names. Library sets are numbered from 5.
constexpr unsigned short kBuiltInSetCount = 4;

// Copies text into buffer of size bytes, always terminated; answers the characters copied.
unsigned short CopyBounded(char* buffer, size_t size, const char* text) {
  // Size 0 has to leave here, because size - 1 below would wrap to a huge limit. Nothing is
  // written in any of these cases, not even a terminator.
  if (buffer == nullptr || size == 0 || text == nullptr) return 0;
  size_t n = UnitLength(text);
  // With size 4, "WIN1252" is cut to "WIN" and the answer is 3.
  if (n > size - 1) n = size - 1;
  std::memcpy(buffer, text, n);
  buffer[n] = '\0';
  return static_cast<unsigned short>(n);
}

// The head must reach past the family field. Both callers ensure this by supplying kInfoSize
// bytes.
void FillInfoFromHead(const uint8_t* head, uint16_t source, CharacterSetInfo* info) {
  std::memcpy(info->name, head, sizeof(info->name));
  // A name that fills the whole field loses its last byte to the terminator.
  info->name[sizeof(info->name) - 1] = '\0';
  std::memcpy(info->attributes, head + fmt::kAttributesOffset, sizeof(info->attributes));
  info->width = fmt::U16At(head, fmt::kWidthOffset);
  info->family = fmt::U16At(head, fmt::kFamilyOffset);
  info->source = source;
}

bool IsBuiltInName(const char* name) {
  for (uint32_t id = 1; id <= kBuiltInSetCount; ++id) {
    const char* builtin = host::LoadStringResource(id);
    if (builtin != nullptr && NamesEqual(name, builtin)) return true;
  }
  return false;
}

// The text after the first "." up to ";", "@" or the end.
unsigned short CharacterSetPart(const char* locale_name, char* buffer) {
  if (buffer == nullptr) return QXERR_INVALID_HLOCALE;
  // Cleared before the search, so a locale name without a "." leaves an empty string along with
  // the error.
  buffer[0] = '\0';
  const char* dot = locale_name != nullptr ? FindNarrowChar(locale_name, '.') : nullptr;
  if (dot == nullptr) return QXERR_INVALID_HLOCALE;
  // "en_US.WIN1252@euro" gives "WIN1252". A longer part is cut to fit and still answers QXERR_OK.
  const char* end = FindNarrowCharOf(dot + 1, ";@");
  size_t n = end != nullptr ? static_cast<size_t>(end - (dot + 1)) : UnitLength(dot + 1);
  if (n > QX_CHARSET_NAME_SIZE - 1) n = QX_CHARSET_NAME_SIZE - 1;
  std::memcpy(buffer, dot + 1, n);
  buffer[n] = '\0';
  return QXERR_OK;
}

}  // namespace

extern "C" {

QXW32_API unsigned short QXAPI QX_GetCharacterSetCount(void) {
  host::Lock lock;
  Client* client = CurrentClient();
  if (client == nullptr) return QXERR_NO_CLIENT;
  unsigned total = kBuiltInSetCount;
  for (Library* library = FirstLibrary(client); library != nullptr; library = NextLibrary(library)) {
    total += LibrarySetCount(library);
  }
  // A total beyond 16 bits is held at 65535 instead of wrapping to a small count.
  return static_cast<unsigned short>(total > 0xFFFF ? 0xFFFF : total);
}

QXW32_API unsigned short QXAPI QX_GetCharacterSetName(unsigned short index, char* buffer, unsigned short size) {
  host::Lock lock;
  Client* client = CurrentClient();
  if (client == nullptr) return QXERR_NO_CLIENT;
  if (index == 0) return 0;
  if (index <= kBuiltInSetCount) return CopyBounded(buffer, size, host::LoadStringResource(index));
  unsigned before = 0;  // sets in the libraries ahead of the one looked at
  for (Library* library = FirstLibrary(client); library != nullptr; library = NextLibrary(library)) {
    unsigned count = LibrarySetCount(library);
    // With libraries of 3 and 2 sets, the first covers indexes 5 to 7 and the second 8 and 9.
    // Index 5 then becomes number 3 and index 7 number 1. The index cannot lie below first_index,
    // since every earlier library was passed only when the index was beyond its range.
    unsigned first_index = kBuiltInSetCount + 1 + before;
    if (index < first_index + count) {
      // Within a library the indexes run from its last set to its first.
      uint16_t number = static_cast<uint16_t>(count - (index - first_index));
      char name[fmt::kNameSize];
      if (!LibrarySetName(library, number, name)) return 0;
      size_t limit = size < fmt::kNameSize ? size : fmt::kNameSize;
      return CopyBounded(buffer, limit, name);
    }
    before += count;
  }
  return 0;
}

QXW32_API unsigned short QXAPI QX_GetCharacterSetInfo(const char* name, CharacterSetInfo* info) {
  Client* client = CurrentClient();
  if (client == nullptr) return QXERR_NO_CLIENT;
  if (name == nullptr || info == nullptr) return QXERR_INVALID_ARGUMENT;
  // Zeroed up front, so a failed library lookup leaves no stale fields in info.
  std::memset(info, 0, sizeof(*info));
  // Unicode is answered from constants, without reading a block, and the name keeps the caller's
  // spelling.
  if (IsUnicodeName(name)) {
    CopyBounded(info->name, sizeof(info->name), name);
    const uint8_t attributes[4] = {1, 1, 1, 0};
    std::memcpy(info->attributes, attributes, sizeof(attributes));
    info->width = 2;
    info->family = 14;
    info->source = QX_CHARSET_SOURCE_UNICODE;
    return QXERR_OK;
  }
  host::ResourceBlock resource;
  // A resource counts only when its name is one of the built-in ones and it is long enough for a
  // whole head; otherwise the libraries are searched.
  if (IsBuiltInName(name) && host::FindCustomResource(host::kCharacterSetResource, name, &resource) &&
      resource.size >= fmt::kInfoSize) {
    FillInfoFromHead(resource.data, QX_CHARSET_SOURCE_RESOURCE, info);
    return QXERR_OK;
  }
  host::Lock lock;
  uint8_t head[fmt::kInfoSize] = {};
  int32_t status = ReadLibrarySetHead(client, name, head, sizeof(head));
  if (status != QXERR_OK) return static_cast<unsigned short>(status);
  FillInfoFromHead(head, QX_CHARSET_SOURCE_LIBRARY, info);
  return QXERR_OK;
}

QXW32_API int32_t QXAPI QX_MakeCharacterSetName(char* buffer, short family, unsigned short codePage) {
  if (buffer == nullptr) return QXERR_OK;
  const char* prefix = nullptr;
  switch (family) {
    case 1:
    case 3: prefix = "DOS"; break;
    case 2: prefix = "WIN"; break;
    case 6: CopyBounded(buffer, QX_CHARSET_NAME_SIZE, "ROMAN8"); return QXERR_OK;
    case 11: CopyBounded(buffer, QX_CHARSET_NAME_SIZE, "MAC"); return QXERR_OK;
    case 14: CopyBounded(buffer, QX_CHARSET_NAME_SIZE, "Unicode"); return QXERR_OK;
    default:
      // The remaining families in 1 to 14 have no name form and give an empty string. Any other
      // number falls through to the bare code page: family 0 with 1252 gives "1252", while family
      // 2 gives "WIN1252".
      if (family > 0 && family <= 14) {
        buffer[0] = '\0';
        return QXERR_OK;
      }
      prefix = "";
  }
  std::snprintf(buffer, QX_CHARSET_NAME_SIZE, "%s%u", prefix, static_cast<unsigned>(codePage));
  return QXERR_OK;
}

// No size is passed, so buffer must have room for QX_CHARSET_NAME_SIZE bytes.
QXW32_API unsigned short QXAPI QX_GetLocaleCharacterSetName(const char* localeName, char* buffer) {
  return CharacterSetPart(localeName, buffer);
}

QXW32_API unsigned short QXAPI QX_GetHlocaleCharacterSetName(HLOCALE h, char* buffer) {
  const CLocale* locale = ToLocale(h);
  // Passing null on empties the buffer and answers the same error as a name without a character
  // set.
  if (locale == nullptr) return CharacterSetPart(nullptr, buffer);
  return CharacterSetPart(locale->name != nullptr ? locale->name : locale->description.name, buffer);
}

}  // extern "C"
