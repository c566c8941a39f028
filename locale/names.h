// Locale names taken apart: the plain, modified ("@") and listed (";") forms, the name a
// category looks its record up by, and the full name an open locale reports.
#pragma once

#include <cstddef>
#include <cstdint>

#include "locale/variant.h"

namespace qxw32 {

// Size of the base and modifier fields, terminator included; it is also the size of every
// name field (description and category record names) that the name builders read.
constexpr size_t kNameFieldSize = 32;

enum LocaleNameForm : uint16_t { kPlainName = 0, kModifiedName = 1, kListedName = 2 };

struct QXParsedLocaleName {
  char base[kNameFieldSize];
  uint16_t form;
  struct {
    char modifier[kNameFieldSize];
    uint8_t use_base;  // the category uses the base name alone
  } slots[kCategoryCount];
};

// Zero-fills out, then takes name apart. QXERR_INVALID_ARGUMENT for a null name, a name holding
// both "@" and ";", a listed field without its closing ";" (out keeps the slots filled so far,
// form 0) and a base or modifier longer than 31 characters (never truncated: a cut name would
// find another locale's records).
int32_t ParseLocaleName(const char* name, QXParsedLocaleName* out);

// The number of leading bytes a library search compares.
size_t ParsedBaseLength(const QXParsedLocaleName& parsed);

// Predicates on an unparsed name; a null name is none of these.
bool IsListedName(const char* name);     // holds ";"
bool HasNoModifier(const char* name);    // holds neither "@" nor ";"
bool IsPlatformName(const char* name);   // the text after the first "@" is exactly "platform"

// Category index's name of a listed name: the base, "@" and field index, which may be empty
// ("fr_FR;a;b;;;;;;;" index 1 is "fr_FR@b"); the base alone when the name has fewer fields.
// False, with out empty, for an index outside 0..7 or a result that does not fit.
bool PerCategoryName(const char* name, int index, char* out, size_t out_size);

// "POSIX" and "WIN" stay themselves; any other name gives its text after the first "@", or
// nothing. Reads at most kNameFieldSize bytes of the name; the result is always terminated and
// truncated to out_size.
void ShortCategoryName(const char* category_name, char* out, size_t out_size);

// description_name, ";", then each category's short name followed by ";". A null name counts
// as empty, and each name is read to at most kNameFieldSize bytes. Always terminated; truncated
// to out_size.
void BuildFullLocaleName(const char* description_name, const char* const category_names[kCategoryCount],
                         char* out, size_t out_size);

}  // namespace qxw32
