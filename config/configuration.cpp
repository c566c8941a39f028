#include "config/configuration.h"

#include <climits>

#include "config/config_strings.h"
#include "ctype/narrow_text.h"
#include "ctype/string_words.h"
#include "frame/client.h"
#include "library/library_file.h"
#include "platform/host.h"
#include "platform/registry.h"
#include "platform/resources.h"
#include "qxw32/base.h"

namespace qxw32 {
namespace {

// One "LOCALE_LIB" value: its number is spent whether or not its file can be read.
int32_t AddConfiguredLibrary(Client* client, const char* path, uint16_t number) {
  library_format::Header header{};
  int32_t status = ReadLibraryHeader(path, &header);
  if (status == QXERR_NO_MEMORY) return status;
  if (status != QXERR_OK) return QXERR_OK;
  return AddLibrary(client, path, header, number) != nullptr ? QXERR_OK : QXERR_NO_MEMORY;
}

// Plain containment: the library's StrStr would go on after a partial match at the character
// that failed, and so miss "LOCALE_LIB" in "LOCALOCALE_LIB".
bool Contains(const char* text, const char* word) {
  const size_t length = UnitLength(word);
  for (const char* p = text;; ++p) {
    if (NamesEqualUpTo(p, word, length)) return true;
    if (*p == '\0') return false;
  }
}

int32_t ReadLibraryValues(Client* client, const host::RegistryKey* key, const char* marker) {
  char name[kRegistryValueNameSize];
  char path[kRegistryPathDataSize + 1];
  uint32_t number = 1;
  for (uint32_t index = 0; number <= UINT16_MAX; ++index) {
    uint32_t type = 0;
    uint32_t size = kRegistryPathDataSize;
    int32_t status = host::EnumRegistryValue(key, index, name, sizeof(name), &type,
                                             reinterpret_cast<uint8_t*>(path), &size);
    // A name cut at 79 characters is still tested; data cut short would name another file.
    if (status != QXERR_OK && status != QXERR_BUFFER_TOO_SMALL) return QXERR_OK;
    if (!Contains(name, marker)) continue;
    const uint16_t this_number = static_cast<uint16_t>(number++);
    if (type != host::kRegistryString || size > kRegistryPathDataSize) continue;
    path[size] = '\0';
    char resolved[kRegistryPathDataSize + PATH_MAX];
    if (!host::ResolveRegistryPath(path, resolved, sizeof(resolved))) continue;
    status = AddConfiguredLibrary(client, resolved, this_number);
    if (status != QXERR_OK) return status;
  }
  return QXERR_OK;
}

}  // namespace

int32_t ReadConfiguration(Client* client) {
  if (client == nullptr) return QXERR_OK;
  host::Lock lock;
  const char* key_path = host::LoadStringResource(kConfigurationKeyString);
  const char* marker = host::LoadStringResource(kLocaleLibraryString);
  if (key_path == nullptr || marker == nullptr) return QXERR_OK;
  host::RegistryKey* key = nullptr;
  // A registry that cannot be read is a registry without libraries; one that ran out of memory
  // is a failed initialisation, not an empty configuration.
  int32_t opened = host::OpenRegistryKey(key_path, &key);
  if (opened != QXERR_OK) return opened == QXERR_NO_MEMORY ? QXERR_NO_MEMORY : QXERR_OK;
  int32_t status = ReadLibraryValues(client, key, marker);
  host::CloseRegistryKey(key);
  if (status == QXERR_OK && client->library_head != nullptr &&
      !MakeCurrentLibrary(client, FirstLibrary(client))) {
    status = QXERR_NO_MEMORY;
  }
  if (status != QXERR_OK) DestroyClientLibraries(client);
  return status;
}

Library* CurrentLibrary(const Client* client) {
  return client != nullptr ? LibraryOf(client->current_library_link) : nullptr;
}

Library* FirstLibrary(const Client* client) {
  return client != nullptr ? LibraryOf(client->library_head) : nullptr;
}

Library* NextLibrary(const Library* library) {
  return library != nullptr && library->link != nullptr ? LibraryOf(library->link->next()) : nullptr;
}

Library* FindLibraryByNumber(const Client* client, uint16_t number) {
  for (Library* library = FirstLibrary(client); library != nullptr; library = NextLibrary(library)) {
    if (library->number == number) return library;
  }
  return nullptr;
}

uint16_t LastLibraryNumber(const Client* client) {
  const Library* last = nullptr;
  for (Library* library = FirstLibrary(client); library != nullptr; library = NextLibrary(library)) last = library;
  return last != nullptr ? last->number : 0;
}

bool MakeCurrentLibrary(Client* client, Library* library) {
  char* name = DuplicateString(library->path);
  if (name == nullptr) return false;
  FreeIfNotNull(client->current_library_name);
  client->current_library_name = name;
  client->current_library_link = library->link;
  return true;
}

}  // namespace qxw32
