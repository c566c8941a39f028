// Exported collation through the host: the P_ compares under the locale's host identifier and
// compare flags, the plain Platform compares, and the sort keys that are the text itself.
#include <cstring>

#include "charset/character_set.h"
#include "charset/host_code_page.h"
#include "collate/host_compare.h"
#include "config/host_identifiers.h"
#include "locale/locale.h"
#include "qxw32/platform.h"

using namespace qxw32;

namespace {

// Lies outside the orders -1, 0 and 1, so a caller can tell failure from a result.
constexpr short kHostFailed = -2;
constexpr short kNoMemory = -32768;

// A 16-bit count as the host reads it: negative means "up to the terminator".
int SignedCount(unsigned short count) { return static_cast<int16_t>(count); }

// The units of s before its terminator, at most count of them (negative: no limit).
template <class Unit>
size_t UnitsBefore(const Unit* s, int count) {
  // A negative count becomes the largest size_t, leaving the terminator as the only stop. The loop
  // tests the limit before reading, so a text of exactly count units needs no terminator.
  const size_t limit = count < 0 ? SIZE_MAX : static_cast<size_t>(count);
  size_t n = 0;
  while (n < limit && s[n] != 0) ++n;
  return n;
}

// Bytes in the code page of lcid, double-byte characters too; without the code page's set a
// byte stands for the code point of its value.
void DecodeCodePage(uint32_t lcid, const char* s, int count, CodePoints& out) {
  // The set may be null, and the downcast below is made only after Kind() confirms a multi-byte
  // set.
  TCharacterSet* set = CodePageSet(AnsiCodePageOf(ResolveLcid(lcid)));
  const TMultiByte* double_byte =
      set != nullptr && set->Kind() == kMultiByteSet ? static_cast<const TMultiByte*>(set) : nullptr;
  const auto* bytes = reinterpret_cast<const uint8_t*>(s);
  const size_t n = UnitsBefore(bytes, count);
  char32_t* at = out.Extend(n);  // a byte is at most one character
  // The failure stays recorded in out.ok(), which HostCompareString checks before it compares.
  if (at == nullptr) return;
  size_t written = 0;
  for (size_t i = 0; i < n;) {
    uint16_t code = bytes[i];
    size_t units = 1;
    // A lead byte that is the last byte of the text has no partner and is converted alone.
    // Otherwise the lead forms the high half: 0x81 and 0x40 give 0x8140.
    if (double_byte != nullptr && !double_byte->IsOneByte(bytes[i]) && i + 1 < n) {
      code = static_cast<uint16_t>(bytes[i] << 8 | bytes[i + 1]);
      units = 2;
    }
    uint16_t unicode = set != nullptr ? set->ToUnicode(code) : code;
    // A zero inside the text would act as its terminator in the collation, so a code without a
    // mapping becomes U+FFFD.
    at[written++] = unicode != 0 ? unicode : 0xFFFD;
    i += units;
  }
  out.Commit(written);
}

void DecodeUtf16(const QXWCHAR* s, int count, CodePoints& out) {
  const size_t n = UnitsBefore(s, count);
  char32_t* at = out.Extend(n);  // a unit is at most one character
  if (at == nullptr) return;
  size_t written = 0;
  for (size_t i = 0; i < n; ++i) {
    char32_t c = s[i];
    // A high surrogate joins only with a low one that follows within the count: D83D DE00 gives
    // 0x10000 + 0xF400 + 0x200 = U+1F600. An unpaired surrogate keeps its own value.
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < n && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    }
    at[written++] = c;
  }
  out.Commit(written);
}

// Turns the host's 1, 2, 3 into -1, 0, 1. The text conversion flags and the locale both come from
// the handle, while a failed comparison gives kHostFailed.
short ComparedByLocale(HLOCALE h, const CodePoints& a, const CodePoints& b) {
  const CLocale* locale = ToLocale(h);
  int answer = HostCompareString(locale->lcid, locale->compare_flags, a, b);
  return answer == 0 ? kHostFailed : static_cast<short>(answer - 2);
}

short NarrowCompare(HLOCALE h, const char* s1, int count1, const char* s2, int count2) {
  CodePoints a, b;
  // The code page used for decoding belongs to the same identifier that later orders the texts.
  const uint32_t lcid = ToLocale(h)->lcid;
  DecodeCodePage(lcid, s1, count1, a);
  DecodeCodePage(lcid, s2, count2, b);
  return ComparedByLocale(h, a, b);
}

short WideCompare(HLOCALE h, const QXWCHAR* s1, int count1, const QXWCHAR* s2, int count2) {
  CodePoints a, b;
  DecodeUtf16(s1, count1, a);
  DecodeUtf16(s2, count2, b);
  return ComparedByLocale(h, a, b);
}

// The host's plain comparison orders by its current locale; without one installed, by byte.
short PlainCompare(const char* s1, const char* s2) {
  const uint32_t lcid = CurrentHostLcid();
  CodePoints a, b;
  DecodeCodePage(lcid, s1, -1, a);
  DecodeCodePage(lcid, s2, -1, b);
  int answer = HostCompareString(lcid, 0, a, b);
  // The byte order also steps in when decoding or comparing ran out of memory, since that gives
  // the answer 0 as well.
  int order = answer != 0 ? answer - 2 : std::strcmp(s1, s2);
  // The result has two values only; equal texts give -1.
  return order > 0 ? 1 : -1;
}

// Copies up to size units and returns how many were written, counting the terminator if it was
// reached. With "abc", a size of 10 returns 4, while a size of 2 returns 2 and leaves the
// destination unterminated.
template <class Unit>
unsigned short CopyKey(Unit* destination, const Unit* source, int count, int size) {
  if (size <= 0 || count == 0) return 0;
  // A negative count means no limit of its own, so size alone bounds the copy.
  int limit = count < 0 || count > size ? size : count;
  int n = 0;
  while (n < limit) {
    destination[n] = source[n];
    if (source[n++] == 0) break;
  }
  return static_cast<unsigned short>(n);
}

// The first count characters of s, terminated, in a block the caller frees; null when memory
// runs out.
char* PrefixCopy(const char* s, unsigned short count) {
  // The count is taken as unsigned here, so 0xFFFF means at most 65535 bytes, not "up to the
  // terminator" as with SignedCount.
  size_t n = strnlen(s, count);
  auto* copy = static_cast<char*>(AllocOrNull(n + 1));
  if (copy != nullptr) {
    std::memcpy(copy, s, n);
    copy[n] = '\0';
  }
  return copy;
}

}  // namespace

extern "C" {

QXW32_API short QXAPI _QXN_P_StrCollate(HLOCALE h, const char* s1, const char* s2) {
  return NarrowCompare(h, s1, -1, s2, -1);
}

// Counts from 0x8000 up turn negative and so compare the whole string; a count of 0 compares as an
// empty text.
QXW32_API short QXAPI _QXN_P_StrnCollate(HLOCALE h, const char* s1, unsigned short count1, const char* s2,
                                         unsigned short count2) {
  return NarrowCompare(h, s1, SignedCount(count1), s2, SignedCount(count2));
}

QXW32_API short QXAPI _QXW_P_StrCollate(HLOCALE h, const QXWCHAR* s1, const QXWCHAR* s2) {
  return WideCompare(h, s1, -1, s2, -1);
}

QXW32_API short QXAPI _QXW_P_StrnCollate(HLOCALE h, const QXWCHAR* s1, unsigned short count1, const QXWCHAR* s2,
                                         unsigned short count2) {
  return WideCompare(h, s1, SignedCount(count1), s2, SignedCount(count2));
}

// The handle is ignored: code page and order both come from the current host locale.
QXW32_API short QXAPI _QXN_PlatformStrCollate(HLOCALE, const char* s1, const char* s2) { return PlainCompare(s1, s2); }

QXW32_API short QXAPI _QXN_PlatformStrnCollate(HLOCALE, const char* s1, const char* s2, unsigned short count) {
  // Both prefixes go into one block, as the host's comparison needs terminated strings.
  size_t n1 = strnlen(s1, count), n2 = strnlen(s2, count);
  // Two extra bytes for the two terminators: prefixes of 3 and 5 bytes take 10, with the second
  // starting at offset 4.
  auto* block = static_cast<char*>(AllocOrNull(n1 + n2 + 2));
  if (block == nullptr) return kNoMemory;
  std::memcpy(block, s1, n1);
  block[n1] = '\0';
  std::memcpy(block + n1 + 1, s2, n2);
  block[n1 + 1 + n2] = '\0';
  short order = PlainCompare(block, block + n1 + 1);
  // PlainCompare returns a plain number that keeps no pointer into the block, so it can be freed
  // before returning.
  FreeIfNotNull(block);
  return order;
}

QXW32_API unsigned short QXAPI _QXN_StrSysTransform(HLOCALE, char* destination, const char* source,
                                                    unsigned short size) {
  // A size above 32767 turns negative, and CopyKey then returns 0 without touching the
  // destination.
  return CopyKey(destination, source, -1, SignedCount(size));
}

QXW32_API unsigned short QXAPI _QXW_StrSysTransform(HLOCALE, QXWCHAR* destination, const QXWCHAR* source,
                                                    unsigned short size) {
  // Size and result count QXWCHAR units, not bytes.
  return CopyKey(destination, source, -1, SignedCount(size));
}

QXW32_API unsigned short QXAPI _QXM_StrSysTransform(HLOCALE, char* destination, const char* source,
                                                    unsigned short size) {
  // The copy goes byte by byte, so a small size can end it in the middle of a double-byte
  // character.
  return CopyKey(destination, source, -1, SignedCount(size));
}

QXW32_API unsigned short QXAPI _QXN_StrnSysTransform(HLOCALE, char* destination, const char* source,
                                                     unsigned short count, unsigned short size) {
  int n = SignedCount(count);
  // A negative count copies nothing here, unlike in the compares; it must be caught before
  // CopyKey, which would read it as no limit.
  return n < 0 ? 0 : CopyKey(destination, source, n, SignedCount(size));
}

QXW32_API unsigned short QXAPI _QXW_StrnSysTransform(HLOCALE, QXWCHAR* destination, const QXWCHAR* source,
                                                     unsigned short count, unsigned short size) {
  int n = SignedCount(count);
  return n < 0 ? 0 : CopyKey(destination, source, n, SignedCount(size));
}

QXW32_API unsigned short QXAPI _QXM_StrnSysTransform(HLOCALE, char* destination, const char* source,
                                                     unsigned short count, unsigned short size) {
  int n = SignedCount(count);
  return n < 0 ? 0 : CopyKey(destination, source, n, SignedCount(size));
}

QXW32_API unsigned short QXAPI _QXN_PlatformStrTransform(HLOCALE h, char* destination, const char* source,
                                                         unsigned short size) {
  return _QXN_StrSysTransform(h, destination, source, size);
}

QXW32_API unsigned short QXAPI _QXN_PlatformStrnTransform(HLOCALE h, char* destination, const char* source,
                                                          unsigned short count, unsigned short size) {
  // The temporary prefix brings its own terminator into the key: "hello" with count 3 and size 10
  // returns 4, where _QXN_StrnSysTransform returns 3 and writes no terminator.
  char* prefix = PrefixCopy(source, count);
  // Comes back as 32768, which no successful copy returns, because a usable size is at most 32767.
  if (prefix == nullptr) return static_cast<unsigned short>(kNoMemory);
  unsigned short copied = _QXN_StrSysTransform(h, destination, prefix, size);
  FreeIfNotNull(prefix);
  return copied;
}

}  // extern "C"
