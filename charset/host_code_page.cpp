/*
 * Turns the host's UTF-16 locale answers into bytes of a Windows code page. CodePageSet supplies
 * the character set from a process-wide table that fills front to back and keeps its entries,
 * EncodeInCodePage writes the bytes, and the functions ending in A fetch the wide answer and join
 * the two. The same sets tell double-byte code pages from others for PlatformVariant and
 * MarkCodePageLeadBytes.
 */
#include "charset/host_code_page.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "charset/character_set.h"
#include "config/host_identifiers.h"
#include "config/host_locale_info.h"
#include "frame/client.h"
#include "platform/host.h"
#include "qxw32/charset.h"

namespace qxw32 {
namespace {

constexpr size_t kRememberedSets = 32;
// The longest answer of the host, in units.
constexpr size_t kAnswerUnits = 256;

struct RememberedSet {
  std::atomic<uint16_t> code_page;
  std::atomic<TCharacterSet*> set;
};
RememberedSet remembered_sets[kRememberedSets];

}  // namespace

TCharacterSet* CodePageSet(uint16_t code_page) {
  // Scans without the lock. Entries fill in order, so the first empty one ends the search.
  for (RememberedSet& entry : remembered_sets) {
    TCharacterSet* set = entry.set.load(std::memory_order_acquire);
    if (set == nullptr) break;
    if (entry.code_page.load(std::memory_order_relaxed) == code_page) return set;
  }
  // Making a set reads the client's libraries, which the lock guards.
  host::Lock lock;
  // Looks again under the lock, since another thread may have added the set meanwhile; otherwise
  // the first empty entry takes the new one.
  for (RememberedSet& entry : remembered_sets) {
    TCharacterSet* set = entry.set.load(std::memory_order_acquire);
    if (set != nullptr) {
      if (entry.code_page.load(std::memory_order_relaxed) == code_page) return set;
      continue;
    }
    char name[16];
    std::snprintf(name, sizeof(name), "WIN%u", static_cast<unsigned>(code_page));
    TCharacterSet* made = CreateCharacterSet(name, CurrentClient());
    if (made == nullptr || !made->IsValid() || !made->BuildReverseMap()) {
      delete made;
      return nullptr;
    }
    // The reverse map is complete from here on, so lookups only read it.
    made->FromUnicode(0);
    // The code page goes in before the set: a reader that sees the set through its acquire load
    // then also sees the matching number.
    entry.code_page.store(code_page, std::memory_order_relaxed);
    entry.set.store(made, std::memory_order_release);
    return made;
  }
  return nullptr;
}

namespace {

bool IsDoubleByteCodePage(uint16_t code_page) {
  TCharacterSet* set = CodePageSet(code_page);
  return set != nullptr && set->Kind() == kMultiByteSet;
}

}  // namespace

Variant PlatformVariant(const char* name) {
  char charset[QX_CHARSET_NAME_SIZE] = {};
  QX_GetLocaleCharacterSetName(name, charset);
  if (IsUnicodeName(charset)) return Variant::kWide;
  unsigned code_page = 0;
  if (std::strncmp(charset, "WIN", 3) == 0) {
    // "WIN932" gives 932. The bound stops a long run of digits before it can overflow, and a
    // result of 0x10000 or more counts as Narrow.
    for (const char* p = charset + 3; *p >= '0' && *p <= '9' && code_page < 0x10000; ++p) code_page = code_page * 10 + (*p - '0');
  }
  const bool double_byte = code_page != 0 && code_page < 0x10000 && IsDoubleByteCodePage(static_cast<uint16_t>(code_page));
  return double_byte ? Variant::kMulti : Variant::kNarrow;
}

void MarkCodePageLeadBytes(uint16_t code_page, uint8_t* map) {
  if (!IsDoubleByteCodePage(code_page)) return;
  // The cast relies on the kind check just made.
  const auto* multibyte = static_cast<const TMultiByte*>(CodePageSet(code_page));
  for (int b = 1; b < 256; ++b) {
    if (!multibyte->IsOneByte(static_cast<uint8_t>(b))) map[b / 8] |= static_cast<uint8_t>(1 << (b % 8));
  }
}

size_t EncodeInCodePage(TCharacterSet* set, const char16_t* text, char* out, size_t size) {
  size_t needed = 0, written = 0;
  for (const char16_t* p = text; *p != 0; ++p) {
    uint16_t code = 0;
    if (set != nullptr) code = set->FromUnicode(*p);
    // Code 0 from a set means it lacks the character. Without a set, 'A' passes and U+00E9 becomes
    // '?'.
    if (code == 0) code = (set == nullptr && *p < 0x80) ? *p : '?';
    uint8_t bytes[2];
    size_t n = set != nullptr ? set->WriteCode(code, bytes, sizeof(bytes)) : 0;
    if (n == 0) {
      bytes[0] = static_cast<uint8_t>(code);
      n = 1;
    }
    // The two counts part at the first character that does not fit, so no later, shorter one slips
    // in. With size 4 and two double-byte characters, the first is written, the second fails 2 + 2
    // < 4, and the result is 5.
    if (written == needed && written + n < size) {
      std::memcpy(out + written, bytes, n);
      written += n;
    }
    needed += n;
  }
  if (size > 0) out[written] = '\0';
  return needed + 1;
}

int32_t HostLocaleInfoA(uint32_t lcid, uint32_t item, char* buffer, int32_t size) {
  if (size < 0 || (size > 0 && buffer == nullptr)) return 0;
  char16_t answer[kAnswerUnits];
  int32_t units = HostLocaleInfoW(lcid, item, answer, static_cast<int32_t>(kAnswerUnits));
  if (units == 0) return 0;
  // A number is four raw bytes in the first two units, so it is copied, not encoded.
  if (item & lctype::kReturnNumber) {
    if (size == 0) return 4;
    if (size < 4) return 0;
    std::memcpy(buffer, answer, 4);
    return 4;
  }
  uint32_t text_lcid = (item & lctype::kUseAnsiCodePage) ? CurrentHostLcid() : ResolveLcid(lcid);
  TCharacterSet* set = CodePageSet(AnsiCodePageOf(text_lcid));
  // Measures first, so a buffer that is too small is refused before anything is written to it.
  size_t needed = EncodeInCodePage(set, answer, nullptr, 0);
  if (size == 0) return static_cast<int32_t>(needed);
  if (needed > static_cast<size_t>(size)) return 0;
  EncodeInCodePage(set, answer, buffer, static_cast<size_t>(size));
  return static_cast<int32_t>(needed);
}

bool HostLocaleTextA(uint32_t lcid, uint32_t item, char* slot, size_t size) {
  if (size > 0) slot[0] = '\0';
  char16_t answer[kAnswerUnits];
  if (!HostLocaleTextW(lcid, item, answer, kAnswerUnits)) return false;
  // The needed size is ignored: unlike in HostLocaleInfoA, a long text is cut, not refused.
  EncodeInCodePage(CodePageSet(AnsiCodePageOf(ResolveLcid(lcid))), answer, slot, size);
  return true;
}

}  // namespace qxw32

namespace qxw32 {

bool HostLocaleText(uint32_t lcid, uint32_t item, char16_t* slot, size_t units) {
  return HostLocaleTextW(lcid, item, slot, units);
}

}  // namespace qxw32
