// Creating, releasing and destroying locales, and what a thread or client leaves behind.
#pragma once

#include <cstdint>

namespace qxw32 {

class Client;
class TLocale;

// Releases the locale for real and destroys it: its categories, its pool entry and its link in
// the owner's locale list go with it.
void DestroyLocale(TLocale* locale);

// At thread exit: the first locale of this thread that the pool is destroying, and the first
// conversion the thread opened, are closed.
void CloseThreadLeftovers(Client* client, uint32_t thread_id);

}  // namespace qxw32
