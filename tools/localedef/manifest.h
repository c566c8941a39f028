// The manifest of a library built from many locales: one locale per line,
//   base-name  source  charmap  variant  [modified record name[=collation module] ...]
// with '#' starting a comment line. A record given as NAME=FILE collates through the extension
// module FILE.
#pragma once

#include <string>
#include <vector>

#include "tools/localedef/diagnostics.h"
#include "tools/localedef/locale_compiler.h"

namespace qxw32::localedef {

// "narrow", "wide" or "multibyte"; false for any other word.
bool ParseVariant(const std::string& word, Variant* variant);

// False, with the reasons in diagnostics, when the manifest cannot be read or has a bad line.
bool ReadManifest(const std::string& path, Diagnostics& diagnostics, std::vector<LocaleBuild>* out);

}  // namespace qxw32::localedef
