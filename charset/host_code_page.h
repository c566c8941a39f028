// Text of the host in a Windows code page: the library's character set of each code page the
// host's single-byte and double-byte answers are in, and those answers (GetLocaleInfoA).
#pragma once

#include <cstddef>
#include <cstdint>

#include "locale/variant.h"

namespace qxw32 {

class TCharacterSet;

// The set "WIN<code page>" (only WIN1252 is built in; the others come from the client's
// libraries), made once per process and unchanged from then on, so any thread may read it. Null
// when no such set can be found; a later call tries again.
TCharacterSet* CodePageSet(uint16_t code_page);

// The variant a platform name asks for: Wide for "Unicode", Multibyte for a double-byte code
// page, else Narrow.
Variant PlatformVariant(const char* name);
// Sets the bit of every lead byte of a double-byte code page in map (32 bytes, bit b % 8 of
// byte b / 8); leaves map alone for any other code page.
void MarkCodePageLeadBytes(uint16_t code_page, uint8_t* map);

// Unicode text (units, terminated) in the set's codes: a character the set lacks becomes '?',
// as the host writes it; without a set only ASCII passes. Writes whole characters into out,
// terminated, within size bytes; answers the bytes the whole text needs, terminator included.
size_t EncodeInCodePage(TCharacterSet* set, const char16_t* text, char* out, size_t size);

// The host's answer for item as GetLocaleInfoA gives it: in the code page of the identifier
// (of the host's current locale with the item flag kUseAnsiCodePage), otherwise as
// HostLocaleInfoW, sizes in bytes.
int32_t HostLocaleInfoA(uint32_t lcid, uint32_t item, char* buffer, int32_t size);

// The answer in the identifier's code page into slot, cut to fit and terminated; false when
// the host has none (slot then holds "").
bool HostLocaleTextA(uint32_t lcid, uint32_t item, char* slot, size_t size);

}  // namespace qxw32

namespace qxw32 {

// The host's text of item in a slot of the variant's units: Narrow and Multibyte text in the
// identifier's code page, Wide text in UTF-16.
inline bool HostLocaleText(uint32_t lcid, uint32_t item, char* slot, size_t units) {
  return HostLocaleTextA(lcid, item, slot, units);
}
bool HostLocaleText(uint32_t lcid, uint32_t item, char16_t* slot, size_t units);

}  // namespace qxw32
