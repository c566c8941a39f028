// The transliteration table of a locale source (LC_CTYPE's translit_start blocks and the
// tables they include): what a character may be written as where a charmap lacks it, such as
// ro_RO's t-comma as t-cedilla or as t.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tools/localedef/charmap.h"
#include "tools/localedef/source_model.h"

namespace qxw32::localedef {

// Per character its replacements, in the order they are to be tried; the first entry a table
// gives a character is kept. Entries for sequences of several characters are left out: the
// compiler replaces characters one by one.
using TransliterationTable = std::map<char32_t, std::vector<std::u32string>>;

TransliterationTable ReadTransliterations(const CategorySource& ctype, const Charmap& charmap);

}  // namespace qxw32::localedef
