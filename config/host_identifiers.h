// The host's language identifiers (LCIDs): the committed table of what each stands for, the
// host's current locale, and the host locale behind an identifier.
#pragma once

#include <cstdint>

#include "platform/host_locale.h"
#include "resources/host_tables.h"

namespace qxw32 {

// What the host takes when it knows nothing better: English (United States).
constexpr uint32_t kFallbackLcid = 0x0409;
constexpr uint16_t kFallbackCodePage = 1252;

// The table's entry of lcid, or null. Identifiers with a sort order (bits 16 and up) are not in it.
const resources::LcidEntry* FindLcid(uint32_t lcid);

// The identifier of the host's current locale: the POSIX locale of LC_ALL, else LC_COLLATE, else
// LANG, by its name, else by its language alone; C, POSIX, unset and unknown names give
// kFallbackLcid. The host's thread and user default locales are this one.
uint32_t CurrentHostLcid();

// lcid, with 0 and the host's default identifiers (0x0400 user, 0x0800 system) standing for the
// current locale.
uint32_t ResolveLcid(uint32_t lcid);

// The host locale of an identifier, or null when it has none installed (IsValidLocale).
const host::HostLocale* HostLocaleOf(uint32_t lcid);
inline bool IsInstalledLcid(uint32_t lcid) { return HostLocaleOf(lcid) != nullptr; }

// The code page of the identifier's single-byte and double-byte text: its ANSI code page, or
// kFallbackCodePage for an identifier without one (Unicode only, or unknown).
uint16_t AnsiCodePageOf(uint32_t lcid);

}  // namespace qxw32
