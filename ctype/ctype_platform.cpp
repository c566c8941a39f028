// The ctype category filled from the host: class values and case translations of every
// character, in tables of the category's own, so that the static built-in tables other locales
// read stay as they are.
#include <cstring>

#include "charset/character_set.h"
#include "charset/host_code_page.h"
#include "config/host_identifiers.h"
#include "ctype/builtin_ctype.h"
#include "ctype/ctype_category.h"
#include "qxw32/base.h"

namespace qxw32 {
namespace {

constexpr size_t kCodes = 0x10000;
constexpr size_t kPageCount = 256;

// The host's answers for every code of the variant: its class value and its upper- and
// lower-case codes (0 where the code has none, or the case is not in the locale's set).
struct HostCodes {
  uint32_t classes[kCodes];
  uint16_t upper[kCodes];
  uint16_t lower[kCodes];
};

uint32_t ClassValue(uint16_t types) {
  uint32_t value = 0;
  if (types & host::kHostSpace) value |= kClassSpace;
  if (types & host::kHostDigit) value |= kClassDigit;
  if (types & host::kHostLower) value |= kClassLower;
  if (types & host::kHostUpper) value |= kClassUpper;
  if (types & host::kHostHexDigit) value |= kClassHexDigit;
  if (types & host::kHostControl) value |= kClassControl;
  if (types & host::kHostPunctuation) value |= kClassPunctuation;
  if (types & host::kHostBlank) value |= kClassBlank;
  return value;
}

// The variant's codes and what each stands for: Narrow bytes and Multibyte characters in the
// code page's set, Wide characters as themselves.
template <Variant V>
class CodeMap {
 public:
  explicit CodeMap(uint32_t lcid) {
    if constexpr (V != Variant::kWide) set_ = CodePageSet(AnsiCodePageOf(lcid));
  }

  // The Unicode value of a code, or 0 when the code stands for no character.
  char32_t ToUnicode(uint32_t code) const {
    if constexpr (V == Variant::kWide) {
      return code >= 0xD800 && code < 0xE000 ? 0 : code;
    } else {
      if (set_ == nullptr) return code < 0x80 ? code : 0;  // ASCII is every code page's
      if (code > 0xFF) {
        if (set_->Kind() != kMultiByteSet || static_cast<const TMultiByte*>(set_)->IsOneByte(code >> 8)) return 0;
      } else if (set_->Kind() == kMultiByteSet && !static_cast<const TMultiByte*>(set_)->IsOneByte(code)) {
        return 0;
      }
      return set_->ToUnicode(static_cast<uint16_t>(code));
    }
  }
  uint16_t FromUnicode(char32_t c) const {
    if (c > 0xFFFF) return 0;
    if constexpr (V == Variant::kWide) {
      return static_cast<uint16_t>(c);
    } else {
      if (set_ == nullptr) return c < 0x80 ? static_cast<uint16_t>(c) : 0;
      return set_->FromUnicode(static_cast<uint16_t>(c));
    }
  }
  uint32_t CodeCount() const { return VariantTraits<V>::kPaged ? kCodes : 256; }

 private:
  TCharacterSet* set_ = nullptr;
};

template <Variant V>
void AskHost(const host::HostLocale* l, const CodeMap<V>& map, HostCodes& codes) {
  for (uint32_t code = 1; code < map.CodeCount(); ++code) {
    const char32_t c = map.ToUnicode(code);
    if (c == 0) continue;
    codes.classes[code] = ClassValue(host::HostCharTypes(l, c));
    const char32_t upper = host::HostToUpper(l, c), lower = host::HostToLower(l, c);
    if (upper != c) codes.upper[code] = map.FromUnicode(upper);
    if (lower != c) codes.lower[code] = map.FromUnicode(lower);
  }
  // The characters 1..255 translate to themselves where they have no other case.
  for (uint32_t code = 1; code < 256; ++code) {
    if (codes.upper[code] == 0) codes.upper[code] = static_cast<uint16_t>(code);
    if (codes.lower[code] == 0) codes.lower[code] = static_cast<uint16_t>(code);
  }
}

template <class Entry>
bool PageUsed(const Entry* page) {
  for (size_t i = 0; i < kPageEntries; ++i) {
    if (page[i] != 0) return true;
  }
  return false;
}

// A directory and the used pages of one table, written at *at; absent pages read as zeros.
template <class Entry>
const Entry* const* PlaceTable(const Entry* entries, const Entry* zero_page, uint8_t** at) {
  auto** directory = reinterpret_cast<const Entry**>(*at);
  *at += kPageCount * sizeof(const Entry*);
  for (size_t p = 0; p < kPageCount; ++p) {
    const Entry* page = entries + p * kPageEntries;
    if (!PageUsed(page)) {
      directory[p] = zero_page;
      continue;
    }
    std::memcpy(*at, page, kPageEntries * sizeof(Entry));
    directory[p] = reinterpret_cast<const Entry*>(*at);
    *at += kPageEntries * sizeof(Entry);
  }
  return directory;
}

template <class Entry>
size_t PagedBytes(const Entry* entries) {
  size_t bytes = kPageCount * sizeof(const Entry*);
  for (size_t p = 0; p < kPageCount; ++p) {
    if (PageUsed(entries + p * kPageEntries)) bytes += kPageEntries * sizeof(Entry);
  }
  return bytes;
}

}  // namespace

template <Variant V>
int32_t CtypeCategory<V>::LoadPlatform(uint32_t lcid) {
  const host::HostLocale* l = HostLocaleOf(ResolveLcid(lcid));
  if (l == nullptr) return QXERR_INVALID_HLOCALE;
  auto* codes = static_cast<HostCodes*>(AllocOrNull(sizeof(HostCodes)));
  if (codes == nullptr) return QXERR_NO_MEMORY;
  AskHost<V>(l, CodeMap<V>(ResolveLcid(lcid)), *codes);

  Data* d = block();
  typename Data::ClassTable classes;
  typename Data::TranslationTable upper, lower;
  uint8_t* tables = nullptr;
  if constexpr (VariantTraits<V>::kPaged) {
    size_t bytes = PagedBytes(codes->classes) + PagedBytes(codes->upper) + PagedBytes(codes->lower);
    tables = static_cast<uint8_t*>(AllocOrNull(bytes));
    if (tables != nullptr) {
      uint8_t* at = tables;
      classes = PlaceTable(codes->classes, kZeroPage.classes, &at);
      upper = PlaceTable(codes->upper, kZeroPage.entries, &at);
      lower = PlaceTable(codes->lower, kZeroPage.entries, &at);
    }
  } else {
    constexpr size_t kClassBytes = kPageEntries * sizeof(uint32_t), kCaseBytes = kPageEntries * sizeof(uint16_t);
    tables = static_cast<uint8_t*>(AllocOrNull(kClassBytes + 2 * kCaseBytes));
    if (tables != nullptr) {
      std::memcpy(tables, codes->classes, kClassBytes);
      std::memcpy(tables + kClassBytes, codes->upper, kCaseBytes);
      std::memcpy(tables + kClassBytes + kCaseBytes, codes->lower, kCaseBytes);
      classes = reinterpret_cast<const uint32_t*>(tables);
      upper = reinterpret_cast<const uint16_t*>(tables + kClassBytes);
      lower = reinterpret_cast<const uint16_t*>(tables + kClassBytes + kCaseBytes);
    }
  }
  FreeIfNotNull(codes);
  if (tables == nullptr) return QXERR_NO_MEMORY;

  FreeIfNotNull(d->host_tables);
  d->host_tables = tables;
  d->class_table = classes;
  if (d->upper_index >= 0) d->translation_tables[d->upper_index] = upper;
  if (d->lower_index >= 0) d->translation_tables[d->lower_index] = lower;
  d->upper_table = d->upper_index >= 0 ? d->translation_tables[d->upper_index] : nullptr;
  SetName(kPlatformCategoryName);
  return QXERR_OK;
}

template int32_t CtypeCategory<Variant::kNarrow>::LoadPlatform(uint32_t);
template int32_t CtypeCategory<Variant::kWide>::LoadPlatform(uint32_t);
template int32_t CtypeCategory<Variant::kMulti>::LoadPlatform(uint32_t);

}  // namespace qxw32
