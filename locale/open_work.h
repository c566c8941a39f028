// The fields that opening a locale fills while it runs. There is one per process (locale opens
// are serialised by the global lock), and it is cleared after every open.
#pragma once

#include <cstddef>
#include <cstdint>

#include "frame/memory.h"
#include "library/file_format.h"
#include "locale/names.h"
#include "qxw32/locale.h"

namespace qxw32 {

class ByteStream;
class Client;
class SFile;
class TLocale;

// The description of the locale being opened: its QXLocaleInfo and the 14-byte record behind it.
struct LocaleDescription : Allocated {
  QXLocaleInfo info;
  uint8_t extra[14];
};

struct OpenWork {
  Client* client;
  ByteStream* library;           // the open library file
  SFile* file;                   // owned: what library reads when it is a file
  const char* library_path;      // the path of the library the locale was found in
  library_format::Header library_header;
  library_format::DirectoryEntry directory_entry;
  QXCategoryRecord category_record;
  QXParsedLocaleName parsed;
  const char* requested_name;
  size_t requested_length;
  size_t base_length;
  uint16_t locale_position;      // among the directory's locale entries, from 1
  bool no_modifier;
  bool platform;
  uint32_t platform_lcid;        // the host locale a platform open fills its categories from
  bool listed;
  uint16_t category_mask;
  TLocale* new_locale;
  LocaleDescription* description;
};

}  // namespace qxw32
