// One Library per locale library file known to a client, in the client's library list in the
// order the libraries were added.
#pragma once

#include <cstdint>

#include "frame/list_link.h"
#include "library/file_format.h"

namespace qxw32 {

class Client;
class Library;

class LibraryLink : public TypedLink<Library> {
 public:
  explicit LibraryLink(Client* owner);
  const char* GetName() const override;  // the library's path
};

class Library : public Allocated {
 public:
  ~Library();

  // All zero for a library appended to a non-empty list: its header is read when first used.
  library_format::Header header;
  uint8_t version[4];
  int16_t reference_count;
  char* path;  // owned
  char name[32];  // "LOCALE_LIB" and the number
  uint16_t number;
  LibraryLink* link;
};

// Creates a library with that path, header and number and appends it to client's list; null
// when memory runs out.
Library* AddLibrary(Client* client, const char* path, const library_format::Header& header, uint16_t number);

// The library of a link in a client's list.
inline Library* LibraryOf(ListLink* link) { return link != nullptr ? static_cast<LibraryLink*>(link)->payload() : nullptr; }

// Destroys every library of the client (client destruction).
void DestroyClientLibraries(Client* client);

}  // namespace qxw32
