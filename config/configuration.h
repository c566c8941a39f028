// A client's configuration: the locale library files the registry names, the current library,
// and the walks over the client's library list that the library reader needs. Everything here
// expects the global lock to be held (or takes it).
#pragma once

#include <cstdint>

#include "config/library.h"

namespace qxw32 {

class Client;

// Upper bounds on what the registry configuration reads.
constexpr size_t kRegistryValueNameSize = 80;   // 79 characters and a terminator
constexpr size_t kRegistryPathDataSize = 4096;  // a library path value, terminator included

// Reads the libraries the registry names into a new client, numbered by their position among
// the "LOCALE_LIB" values, and makes the first one current. A missing key or an unreadable
// file only leaves libraries out. QXERR_NO_MEMORY when memory runs out; the client then has no
// libraries. Takes the lock.
int32_t ReadConfiguration(Client* client);

// The current library, the first, the one after library in its list, and the one of a number;
// null when there is none.
Library* CurrentLibrary(const Client* client);
Library* FirstLibrary(const Client* client);
Library* NextLibrary(const Library* library);
Library* FindLibraryByNumber(const Client* client, uint16_t number);
// The number of the last library in the client's list; 0 without libraries.
uint16_t LastLibraryNumber(const Client* client);

// Makes library the current one and its path the client's current library name. False when
// memory runs out; nothing changes then.
bool MakeCurrentLibrary(Client* client, Library* library);

// Takes library out of the client's list and destroys it, clearing the client's links to it.
void DestroyLibrary(Client* client, Library* library);

}  // namespace qxw32
