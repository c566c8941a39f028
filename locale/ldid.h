// The tables that join LDIDs, language-driver names and locale names. Every lookup reads the
// library's resources afresh; a missing resource reads as an all-zero table.
#pragma once

#include <cstdint>

namespace qxw32 {

// LDIDs 0 to 204 are defined; larger ones are not found.
constexpr int kLdidLimit = 205;

// The string index of ldid, or 0 when it has no locale (or lies outside the table).
uint16_t IndexOfLdid(int ldid);
// The first LDID whose entry is index; 0 when none, or for index 0.
int16_t LdidOfIndex(uint16_t index);
// The index of a language-driver name, case ignored; 0 when unknown.
uint16_t IndexOfLdName(const char* ld_name);
// The index of a locale name, compared byte for byte; 0 when unknown.
uint16_t IndexOfLocaleName(const char* locale_name);

// The strings of an index, or null when the string table lacks them or the index lies beyond
// the last one (98).
const char* LdNameOfIndex(uint16_t index);
const char* LocaleNameOfIndex(uint16_t index);
const char* AltCharSetNameOfIndex(uint16_t index);

}  // namespace qxw32
