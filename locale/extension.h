// The extension module that collates for a locale: attached when the locale gets a collate
// category whose record names one, detached when the locale is released.
#pragma once

#include <cstdint>

namespace qxw32 {

class CLocale;
class TLocale;

// Loads, initialises and queries the module the locale's collate category names (nothing to do,
// QXERR_OK, when it names none) and installs the functions of the table in collate_fns. The
// query is given requested_name. The statuses of LoadExtensionModule, QXERR_NO_MEMORY, and
// QXERR_EXTENSION_UNSUPPORTED when the table has no collation-info function; after a failure
// the module is detached.
int32_t AttachExtensionModule(TLocale* locale, const char* requested_name);

// Ends and unloads the module of that category index and puts the character compare back.
// Only the collate index can hold a module: others answer QXERR_EXTENSION_UNSUPPORTED.
int32_t DetachExtensionModule(CLocale* locale, uint16_t category_index);

// Clears the locale's module fields without ending the module, for a copy whose module another
// locale holds.
void ForgetExtensionModule(CLocale* locale);

}  // namespace qxw32
