// Opening a locale: from the description a search found (or was given), build the locale, give
// it its eight categories and enter it in the client's list.
#pragma once

#include <cstdint>

#include "locale/open_work.h"
#include "qxw32/base.h"

namespace qxw32 {

class Category;
class Client;
class TLocale;

// Steps after the search: creates the locale of the description's variant, reads its maps when
// a library is open, obtains every category (built-in outside the mask; from the library's
// records inside it), finishes it and adds it to work.client. Without an open library every
// category is the built-in one. Releases what it built on failure.
int32_t BuildLocale(OpenWork& work, TLocale** result);

// Starts an open, update or description of name: parses it and fills the open-work area for
// client and mask, with a fresh temporary description. On failure the area is clear again.
int32_t BeginOpenWork(OpenWork& work, Client* client, const char* name, uint16_t mask);

// Loads a category the locale does not share with another one from the record the library is
// positioned on, and records where it came from.
int32_t LoadUnsharedCategory(OpenWork& work, Category* category);

// Clears the open-work area after an open or update, closing the library.
void EndOpenWork(OpenWork& work);

// For a platform name: the host identifier the name stands for (QX_GetLANGIDFromLocaleName),
// else the host's current locale. QXERR_INVALID_HLOCALE when the host has that locale not
// installed.
int32_t PlatformIdentifier(const char* name, uint32_t* lcid);

// The search of a platform open: the libraries' entry of the name's base when one exists,
// otherwise a description made from the host's, so that every installed host locale opens.
int32_t FindPlatformLocale(OpenWork& work);

// A category of bit for a platform open or update, of the locale alone (a category shared by
// name would hold another open's data), loaded from the library record when the locale was
// found in one, and filled from the host.
int32_t ObtainPlatformCategory(OpenWork& work, TLocale* locale, int index);

// A platform locale with collation keeps its host identifier and compares through the host.
void FinishPlatformLocale(const OpenWork& work, TLocale* locale);

// Opens name, a platform name, for the host locale lcid; the general open otherwise.
int32_t OpenPlatformLocale(HLOCALE* result, uint16_t mask, const char* name, uint32_t lcid);

}  // namespace qxw32
