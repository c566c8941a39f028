#include "config/library.h"

#include <cstdio>
#include <cstring>

#include "frame/client.h"

namespace qxw32 {

LibraryLink::LibraryLink(Client* owner) : TypedLink<Library>(&owner->library_head) {}

const char* LibraryLink::GetName() const {
  const Library* library = payload();
  return library != nullptr ? library->path : nullptr;
}

Library::~Library() { FreeIfNotNull(path); }

Library* AddLibrary(Client* client, const char* path, const library_format::Header& header, uint16_t number) {
  if (client == nullptr || path == nullptr) return nullptr;
  Library* library = new (std::nothrow) Library();
  if (library == nullptr) return nullptr;
  library->path = DuplicateString(path);
  library->link = new (std::nothrow) LibraryLink(client);
  if (library->path == nullptr || library->link == nullptr) {
    delete library->link;
    delete library;
    return nullptr;
  }
  library->header = header;
  std::memcpy(library->version, header.version, sizeof(library->version));
  library->reference_count = 1;
  std::snprintf(library->name, sizeof(library->name), "LOCALE_LIB%u", static_cast<unsigned>(number));
  library->number = number;
  library->link->Attach(library);
  return library;
}

void DestroyLibrary(Client* client, Library* library) {
  LibraryLink* link = library->link;
  if (client->current_library_link == link) {
    // The current library name is that library's path: without the library there is none.
    client->current_library_link = nullptr;
    FreeIfNotNull(client->current_library_name);
    client->current_library_name = nullptr;
  }
  if (client->found_library_link == link) client->found_library_link = nullptr;
  // The library's own reference is normally the only one; any other holder cannot outlive the
  // library, so every reference is dropped until the link leaves the list.
  ListLink* unlinked = nullptr;
  while (unlinked == nullptr && link->reference_count() > 0) unlinked = link->Release();
  delete link;
  delete library;
}

void DestroyClientLibraries(Client* client) {
  if (client == nullptr) return;
  while (client->library_head != nullptr) {
    Library* library = LibraryOf(client->library_head);
    if (library == nullptr) {
      // A listed link always holds its library; stop rather than spin should that break.
      client->library_head = nullptr;
      break;
    }
    DestroyLibrary(client, library);
  }
  client->current_library_link = nullptr;
  client->found_library_link = nullptr;
  FreeIfNotNull(client->current_library_name);
  client->current_library_name = nullptr;
}

}  // namespace qxw32
