#include "locale/ldid.h"

#include "ctype/narrow_text.h"
#include "platform/resources.h"

namespace qxw32 {
namespace {

constexpr char kLdidTableName[] = "LDIDTOSTRING";
constexpr uint32_t kLdNameBase = 2922;
constexpr uint32_t kLocaleNameBase = 3021;
constexpr uint32_t kAltCharSetBase = 3120;
// The three string tables lie back to back, so an index past the last would read the first
// string of the next table: the name searches stop at the last index of their own table.
constexpr uint16_t kLastIndex = kLocaleNameBase - kLdNameBase - 1;

// A missing table reads as empty, which answers 0 for every LDID.
host::ResourceBlock LdidTable() {
  host::ResourceBlock block;
  if (!host::FindCustomResource(host::kLdidTableResource, kLdidTableName, &block) || block.data == nullptr) {
    return host::ResourceBlock{};
  }
  return block;
}

uint16_t EntryAt(const host::ResourceBlock& table, int ldid) {
  if (ldid < 0 || static_cast<uint32_t>(ldid) >= table.size / 2) return 0;
  const uint8_t* entry = table.data + 2 * static_cast<uint32_t>(ldid);
  return static_cast<uint16_t>(entry[0] | (entry[1] << 8));
}

// The C locale's upper-case table moves a-z only.
unsigned char AsciiUpper(unsigned char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

bool EqualsIgnoringCase(const char* a, const char* b) {
  for (;; ++a, ++b) {
    unsigned char ca = AsciiUpper(static_cast<unsigned char>(*a));
    if (ca != AsciiUpper(static_cast<unsigned char>(*b))) return false;
    if (ca == '\0') return true;
  }
}

bool EqualsExactly(const char* a, const char* b) { return NamesEqual(a, b); }

// Walks the table's strings from index 1 until one matches or a string is missing.
uint16_t SearchStrings(uint32_t base, const char* key, bool (*equals)(const char*, const char*)) {
  if (key == nullptr) return 0;
  for (uint16_t index = 1; index <= kLastIndex; ++index) {
    const char* text = host::LoadStringResource(base + index);
    if (text == nullptr) return 0;
    if (equals(text, key)) return index;
  }
  return 0;
}

const char* StringOfIndex(uint32_t base, uint16_t index) {
  return index <= kLastIndex ? host::LoadStringResource(base + index) : nullptr;
}

}  // namespace

uint16_t IndexOfLdid(int ldid) {
  if (ldid >= kLdidLimit) return 0;
  return EntryAt(LdidTable(), ldid);
}

int16_t LdidOfIndex(uint16_t index) {
  if (index == 0) return 0;
  host::ResourceBlock table = LdidTable();
  for (int ldid = 0; ldid < kLdidLimit; ++ldid) {
    if (EntryAt(table, ldid) == index) return static_cast<int16_t>(ldid);
  }
  return 0;
}

uint16_t IndexOfLdName(const char* ld_name) {
  return SearchStrings(kLdNameBase, ld_name, EqualsIgnoringCase);
}

uint16_t IndexOfLocaleName(const char* locale_name) {
  return SearchStrings(kLocaleNameBase, locale_name, EqualsExactly);
}

const char* LdNameOfIndex(uint16_t index) { return StringOfIndex(kLdNameBase, index); }
const char* LocaleNameOfIndex(uint16_t index) { return StringOfIndex(kLocaleNameBase, index); }
const char* AltCharSetNameOfIndex(uint16_t index) { return StringOfIndex(kAltCharSetBase, index); }

}  // namespace qxw32
