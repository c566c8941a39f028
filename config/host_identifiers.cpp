/*
 * Maps the environment's locale name to a host language identifier, and an identifier to its table
 * row, installed locale and code page. CurrentHostLcid strips the codeset from the name and
 * searches the table by name, while lookups by number go through the binary search in FindLcid.
 * Two caches keep repeated calls cheap: one per thread for the last environment value, and a
 * shared array of atomics for opened locales. An identifier that may be a default one must pass
 * through ResolveLcid before HostLocaleOf or AnsiCodePageOf, since those two take it literally.
 */
#include "config/host_identifiers.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/host.h"

namespace qxw32 {
namespace {

using resources::kLcidCount;
using resources::kLcids;
using resources::LcidEntry;

constexpr uint32_t kUserDefaultLcid = 0x0400;
constexpr uint32_t kSystemDefaultLcid = 0x0800;
constexpr size_t kPosixNameSize = 48;

// Host locales by table row, so that a comparison finds its locale without a lock. 0: not yet
// asked; kAbsent: the host has none.
constexpr size_t kCachedRows = 512;
constexpr uintptr_t kAbsent = 1;
std::atomic<uintptr_t> host_locales[kCachedRows];

// "de_DE.UTF-8@euro" is the locale "de_DE@euro"; the codeset does not name a locale.
void PosixNameOf(const char* value, char* name, size_t size) {
  size_t n = 0;
  bool in_codeset = false;
  for (const char* p = value; *p != '\0' && n + 1 < size; ++p) {
    if (*p == '.') in_codeset = true;
    if (*p == '@') in_codeset = false;
    if (!in_codeset) name[n++] = *p;
  }
  name[n] = '\0';
}

// With compared 0 the whole name must match; otherwise only the first compared characters must,
// and the first such row in table order wins.
const LcidEntry* FindByName(const char* name, size_t compared) {
  for (size_t i = 0; i < kLcidCount; ++i) {
    const char* posix = kLcids[i].posix_name;
    if (compared == 0 ? std::strcmp(posix, name) == 0 : std::strncmp(posix, name, compared) == 0) return &kLcids[i];
  }
  return nullptr;
}

const char* EnvironmentLocale() {
  for (const char* variable : {"LC_ALL", "LC_COLLATE", "LANG"}) {
    const char* value = host::GetEnvironment(variable);
    if (value != nullptr && *value != '\0') return value;
  }
  return nullptr;
}

}  // namespace

const LcidEntry* FindLcid(uint32_t lcid) {
  // The binary search needs kLcids in ascending lcid order. It stops at the first row not below
  // lcid, so equality is tested afterwards.
  const LcidEntry* end = kLcids + kLcidCount;
  const LcidEntry* it =
      std::lower_bound(kLcids, end, lcid, [](const LcidEntry& e, uint32_t key) { return e.lcid < key; });
  return it != end && it->lcid == lcid ? it : nullptr;
}

namespace {

uint32_t LcidOfEnvironment(const char* value) {
  char name[kPosixNameSize];
  PosixNameOf(value, name, sizeof(name));
  const LcidEntry* entry = FindByName(name, 0);
  if (entry == nullptr) {
    // "de_DE@euro" is de_DE; "de" is the first identifier of German.
    char* at = std::strchr(name, '@');
    if (at != nullptr) *at = '\0';
    entry = FindByName(name, 0);
    const char* underscore = std::strchr(name, '_');
    size_t language = underscore != nullptr ? static_cast<size_t>(underscore - name) : std::strlen(name);
    if (entry == nullptr && language >= 2) {
      // Keeping the underscore stops "de" from matching a longer language code: "de_XX" without a
      // row of its own becomes "de_", and three characters are compared.
      name[language] = '_';
      name[language + 1] = '\0';
      entry = FindByName(name, language + 1);
    }
  }
  return entry != nullptr ? entry->lcid : kFallbackLcid;
}

}  // namespace

uint32_t CurrentHostLcid() {
  const char* value = EnvironmentLocale();
  if (value == nullptr) return kFallbackLcid;
  // The plain compares ask for every pair of strings; the name seldom changes between them, and
  // the table is searched by name one row after another.
  thread_local char last_value[2 * kPosixNameSize] = {};
  thread_local uint32_t last_lcid = 0;
  if (last_lcid != 0 && std::strcmp(value, last_value) == 0) return last_lcid;
  const uint32_t lcid = LcidOfEnvironment(value);
  // A value too long for the buffer is not remembered, so it is searched for again on each call.
  if (std::strlen(value) < sizeof(last_value)) {
    std::strcpy(last_value, value);
    last_lcid = lcid;
  }
  return lcid;
}

uint32_t ResolveLcid(uint32_t lcid) {
  if (lcid == 0 || lcid == kUserDefaultLcid || lcid == kSystemDefaultLcid) return CurrentHostLcid();
  return lcid;
}

const host::HostLocale* HostLocaleOf(uint32_t lcid) {
  const LcidEntry* entry = FindLcid(lcid);
  if (entry == nullptr) return nullptr;
  size_t row = static_cast<size_t>(entry - kLcids);
  if (row >= kCachedRows) return host::OpenHostLocale(entry->posix_name);
  // Acquire pairs with the release below, so a thread that sees the pointer also sees the locale
  // behind it. Two threads may both find 0 and open the same row; the later store stays.
  uintptr_t known = host_locales[row].load(std::memory_order_acquire);
  if (known == 0) {
    const host::HostLocale* opened = host::OpenHostLocale(entry->posix_name);
    known = opened != nullptr ? reinterpret_cast<uintptr_t>(opened) : kAbsent;
    host_locales[row].store(known, std::memory_order_release);
  }
  return known == kAbsent ? nullptr : reinterpret_cast<const host::HostLocale*>(known);
}

uint16_t AnsiCodePageOf(uint32_t lcid) {
  const LcidEntry* entry = FindLcid(lcid);
  return entry != nullptr && entry->ansi_code_page != 0 ? entry->ansi_code_page : kFallbackCodePage;
}

}  // namespace qxw32
