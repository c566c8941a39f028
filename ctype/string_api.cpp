// The exported string primitives: thin forwards to the engine. A null text reads as the empty
// string and a null destination takes nothing, so that no pointer argument faults.
#include "ctype/export_text.h"
#include "ctype/string_ops.h"
#include "qxw32/string.h"

using namespace qxw32;

namespace {

using namespace export_text;

// Narrow and Wide callers pass a null locale, so AppendChars may use it only for Multibyte.
template <Variant V>
UnitOf<V>* StrnCat(const CLocale* locale, UnitOf<V>* dst, const UnitOf<V>* src, unsigned short n) {
  if (dst == nullptr) return nullptr;
  return AppendChars<V>(locale, dst, Text(src), n);
}

// Works in the caller's own buffer and returns s itself, not a pointer past the trimmed
// characters.
template <Variant V>
UnitOf<V>* ExportTrimStart(HLOCALE h, UnitOf<V>* s, uint32_t mask) {
  if (s != nullptr) qxw32::TrimStart<V>(ToLocale(h), s, mask);
  return s;
}

// Copying and trimming are one engine call here, unlike in TrimEndStr, which copies first.
template <Variant V>
UnitOf<V>* TrimStartStr(HLOCALE h, UnitOf<V>* dst, const UnitOf<V>* src, uint32_t mask) {
  if (dst != nullptr) CopyTrimmedStart<V>(ToLocale(h), dst, Text(src), mask);
  return dst;
}

template <Variant V>
UnitOf<V>* ExportTrimEnd(HLOCALE h, UnitOf<V>* s, uint32_t mask) {
  if (s != nullptr) qxw32::TrimEnd<V>(ToLocale(h), s, mask);
  return s;
}

// Copies the whole source and then trims the copy, so dst needs room for all of src and its
// terminator, not just for the result. With a mask that covers blanks, "ab" followed by two blanks
// takes 5 units in dst before the trim shortens it to "ab".
template <Variant V>
UnitOf<V>* TrimEndStr(HLOCALE h, UnitOf<V>* dst, const UnitOf<V>* src, uint32_t mask) {
  if (dst == nullptr) return nullptr;
  CopyUnits(dst, Text(src));
  qxw32::TrimEnd<V>(ToLocale(h), dst, mask);
  return dst;
}

// A null text gives null instead of being read as empty, because a hit is a pointer into the
// caller's text.
template <Variant V>
UnitOf<V>* Scan(HLOCALE h, const UnitOf<V>* s, uint32_t mask, QXBOOL sense, size_t n) {
  if (s == nullptr) return nullptr;
  return ScanForClass<V>(ToLocale(h), s, mask, sense, n);
}

}  // namespace

extern "C" {

// --- Length ---

QXW32_API unsigned short QXAPI QXN_StrLen(const char* s) {
  // The cast keeps the low 16 bits of the length: 65535 units are reported as they are, 65536 as 0
  // and 65541 as 5.
  return s != nullptr ? static_cast<unsigned short>(UnitLength(s)) : 0;
}
QXW32_API unsigned short QXAPI QXW_StrLen(const QXWCHAR* s) {
  return s != nullptr ? static_cast<unsigned short>(UnitLength(s)) : 0;
}
// Counts characters, not bytes, and needs the locale to tell where each one ends. A one-byte
// character followed by a two-byte one gives 2, where QXN_StrLen gives 3.
QXW32_API unsigned short QXAPI QXM_StrLen(HLOCALE h, const char* s) {
  return s != nullptr ? static_cast<unsigned short>(CharLength<kM>(ToLocale(h), s)) : 0;
}

QXW32_API unsigned short QXAPI QXN_BufferLen(const char* buffer, unsigned short size) {
  // size is at most 65535, so a count that stays within it fits the return type without being cut.
  return buffer != nullptr ? static_cast<unsigned short>(BufferCharLength<kN>(nullptr, buffer, size)) : 0;
}
QXW32_API unsigned short QXAPI QXW_BufferLen(const QXWCHAR* buffer, unsigned short size) {
  return buffer != nullptr ? static_cast<unsigned short>(BufferCharLength<kW>(nullptr, buffer, size)) : 0;
}
QXW32_API unsigned short QXAPI QXM_BufferLen(HLOCALE h, const char* buffer, unsigned short size) {
  return buffer != nullptr ? static_cast<unsigned short>(BufferCharLength<kM>(ToLocale(h), buffer, size)) : 0;
}

// --- Copy and concatenation ---

QXW32_API char* QXAPI QXN_StrCpy(char* dst, const char* src) {
  // A null source still writes: dst becomes the empty string. No size is passed, so dst must hold
  // all of src and its terminator.
  if (dst != nullptr) CopyUnits(dst, Text(src));
  return dst;
}
QXW32_API QXWCHAR* QXAPI QXW_StrCpy(QXWCHAR* dst, const QXWCHAR* src) {
  if (dst != nullptr) CopyUnits(dst, Text(src));
  return dst;
}
// A whole copy takes every byte up to the terminator, so character boundaries do not matter and
// the Narrow code serves without a locale.
QXW32_API char* QXAPI QXM_StrCpy(char* dst, const char* src) { return QXN_StrCpy(dst, src); }

QXW32_API char* QXAPI QXN_StrnCpy(char* dst, const char* src, unsigned short n) {
  if (dst != nullptr) CopyPadded(dst, Text(src), n);
  return dst;
}
// n counts 16-bit units here, so n of 10 stands for 20 bytes of dst.
QXW32_API QXWCHAR* QXAPI QXW_StrnCpy(QXWCHAR* dst, const QXWCHAR* src, unsigned short n) {
  if (dst != nullptr) CopyPadded(dst, Text(src), n);
  return dst;
}
// Returns the number that CopyCountedChars reports, not dst as the Narrow and Wide forms do; a
// null dst gives 0.
QXW32_API unsigned short QXAPI QXM_StrnCpy(HLOCALE h, char* dst, const char* src, unsigned short n) {
  if (dst == nullptr) return 0;
  return static_cast<unsigned short>(CopyCountedChars(ToLocale(h), dst, Text(src), n));
}

QXW32_API char* QXAPI QXN_StrCat(char* dst, const char* src) {
  // The end of dst is found first, so dst must already be terminated and have room for both texts.
  // With "ab" in dst and "cd" in src, the copy starts at dst + 2 and 5 units are in use
  // afterwards.
  if (dst != nullptr) CopyUnits(dst + UnitLength(dst), Text(src));
  return dst;
}
QXW32_API QXWCHAR* QXAPI QXW_StrCat(QXWCHAR* dst, const QXWCHAR* src) {
  if (dst != nullptr) CopyUnits(dst + UnitLength(dst), Text(src));
  return dst;
}
// The join falls at the terminator, between whole characters, so the byte version serves Multibyte
// as well.
QXW32_API char* QXAPI QXM_StrCat(char* dst, const char* src) { return QXN_StrCat(dst, src); }

QXW32_API char* QXAPI QXN_StrnCat(char* dst, const char* src, unsigned short n) {
  return StrnCat<kN>(nullptr, dst, src, n);
}
QXW32_API QXWCHAR* QXAPI QXW_StrnCat(QXWCHAR* dst, const QXWCHAR* src, unsigned short n) {
  return StrnCat<kW>(nullptr, dst, src, n);
}
QXW32_API char* QXAPI QXM_StrnCat(HLOCALE h, char* dst, const char* src, unsigned short n) {
  return StrnCat<kM>(ToLocale(h), dst, src, n);
}

// --- Searching ---

QXW32_API char* QXAPI QXN_StrChr(const char* s, unsigned char ch) {
  // ch is unsigned, so a byte such as 0xE9 widens to 0xE9 and not to a negative value. Matching
  // exact units needs no locale, hence the null.
  return s != nullptr ? FindChar<kN>(nullptr, s, ch) : nullptr;
}
QXW32_API QXWCHAR* QXAPI QXW_StrChr(const QXWCHAR* s, unsigned short ch) {
  return s != nullptr ? FindChar<kW>(nullptr, s, ch) : nullptr;
}
// The locale lets the search step by whole characters, so that the second byte of a two-byte
// character is not taken for a match.
QXW32_API char* QXAPI QXM_StrChr(HLOCALE h, const char* s, unsigned short ch) {
  return s != nullptr ? FindChar<kM>(ToLocale(h), s, ch) : nullptr;
}

QXW32_API char* QXAPI QXN_StrChrLast(const char* s, unsigned char ch) {
  return s != nullptr ? FindCharLast<kN>(nullptr, s, ch) : nullptr;
}
QXW32_API QXWCHAR* QXAPI QXW_StrChrLast(const QXWCHAR* s, unsigned short ch) {
  return s != nullptr ? FindCharLast<kW>(nullptr, s, ch) : nullptr;
}
QXW32_API char* QXAPI QXM_StrChrLast(HLOCALE h, const char* s, unsigned short ch) {
  return s != nullptr ? FindCharLast<kM>(ToLocale(h), s, ch) : nullptr;
}

// Narrow needs a locale here too, because which characters pair up as upper and lower case depends
// on it.
QXW32_API char* QXAPI QXN_StrChri(HLOCALE h, const char* s, unsigned char ch) {
  return s != nullptr ? FindCharIgnoringCase<kN>(ToLocale(h), s, ch) : nullptr;
}
QXW32_API QXWCHAR* QXAPI QXW_StrChri(HLOCALE h, const QXWCHAR* s, unsigned short ch) {
  return s != nullptr ? FindCharIgnoringCase<kW>(ToLocale(h), s, ch) : nullptr;
}
QXW32_API char* QXAPI QXM_StrChri(HLOCALE h, const char* s, unsigned short ch) {
  return s != nullptr ? FindCharIgnoringCase<kM>(ToLocale(h), s, ch) : nullptr;
}

QXW32_API char* QXAPI QXN_StrStr(const char* s, const char* sub) {
  // Null is treated differently in the two arguments: a null s has nothing to point into and gives
  // null, whereas a null sub is searched for as the empty string.
  return s != nullptr ? FindSubstring<kN>(nullptr, s, Text(sub)) : nullptr;
}
QXW32_API QXWCHAR* QXAPI QXW_StrStr(const QXWCHAR* s, const QXWCHAR* sub) {
  return s != nullptr ? FindSubstring<kW>(nullptr, s, Text(sub)) : nullptr;
}
QXW32_API char* QXAPI QXM_StrStr(HLOCALE h, const char* s, const char* sub) {
  return s != nullptr ? FindSubstring<kM>(ToLocale(h), s, Text(sub)) : nullptr;
}

QXW32_API char* QXAPI QXN_StrStri(HLOCALE h, const char* s, const char* sub) {
  return s != nullptr ? FindSubstringIgnoringCase<kN>(ToLocale(h), s, Text(sub)) : nullptr;
}
QXW32_API QXWCHAR* QXAPI QXW_StrStri(HLOCALE h, const QXWCHAR* s, const QXWCHAR* sub) {
  return s != nullptr ? FindSubstringIgnoringCase<kW>(ToLocale(h), s, Text(sub)) : nullptr;
}
QXW32_API char* QXAPI QXM_StrStri(HLOCALE h, const char* s, const char* sub) {
  return s != nullptr ? FindSubstringIgnoringCase<kM>(ToLocale(h), s, Text(sub)) : nullptr;
}

QXW32_API char* QXAPI QXN_StrScanForChars(const char* s, const char* set) {
  // As with substrings, only a null s ends the call early; a null set goes on as an empty one.
  return s != nullptr ? FindCharOfSet<kN>(nullptr, s, Text(set)) : nullptr;
}
QXW32_API QXWCHAR* QXAPI QXW_StrScanForChars(const QXWCHAR* s, const QXWCHAR* set) {
  return s != nullptr ? FindCharOfSet<kW>(nullptr, s, Text(set)) : nullptr;
}
QXW32_API char* QXAPI QXM_StrScanForChars(HLOCALE h, const char* s, const char* set) {
  return s != nullptr ? FindCharOfSet<kM>(ToLocale(h), s, Text(set)) : nullptr;
}

// --- Filling ---

QXW32_API int32_t QXAPI QXN_MemSet(char* dst, unsigned char ch, unsigned short count) {
  // The result is a status, not the pointer that C's memset returns, and it is 0 even when a null
  // dst left nothing to fill.
  if (dst != nullptr) FillUnits(dst, static_cast<char>(ch), count);
  return 0;
}
// count is in 16-bit units, so a count of 10 fills 20 bytes.
QXW32_API int32_t QXAPI QXW_MemSet(QXWCHAR* dst, unsigned short ch, unsigned short count) {
  if (dst != nullptr) FillUnits(dst, static_cast<char16_t>(ch), count);
  return 0;
}
// There is no locale argument, so FillMultibyte has only the value of ch to tell a one-byte
// character from a two-byte one.
QXW32_API int32_t QXAPI QXM_MemSet(char* dst, unsigned short ch, unsigned short count) {
  if (dst != nullptr) FillMultibyte(dst, ch, count);
  return 0;
}

QXW32_API char* QXAPI QXN_StrSet(char* s, unsigned char ch) {
  // The length is measured before the fill and leaves out the terminator, so "abc" filled with x
  // becomes "xxx" and still ends in the same place. A ch of 0 leaves an empty string.
  if (s != nullptr) FillUnits(s, static_cast<char>(ch), UnitLength(s));
  return s;
}
QXW32_API QXWCHAR* QXAPI QXW_StrSet(QXWCHAR* s, unsigned short ch) {
  if (s != nullptr) FillUnits(s, static_cast<char16_t>(ch), UnitLength(s));
  return s;
}
// A two-byte ch cannot be laid down by a plain unit count, so Multibyte goes through SetMultibyte,
// with kUnlimited where QXM_StrnSet passes its n.
QXW32_API char* QXAPI QXM_StrSet(HLOCALE h, char* s, unsigned short ch) {
  if (s != nullptr) SetMultibyte(ToLocale(h), s, ch, kUnlimited);
  return s;
}

QXW32_API char* QXAPI QXN_StrnSet(char* s, unsigned char ch, unsigned short n) {
  // The bounded length is the smaller of n and the string's length, so the fill stops at the
  // terminator. On "abc", n of 5 fills 3 units, while n of 2 fills 2 and leaves the c.
  if (s != nullptr) FillUnits(s, static_cast<char>(ch), BoundedUnitLength(s, n));
  return s;
}
QXW32_API QXWCHAR* QXAPI QXW_StrnSet(QXWCHAR* s, unsigned short ch, unsigned short n) {
  if (s != nullptr) FillUnits(s, static_cast<char16_t>(ch), BoundedUnitLength(s, n));
  return s;
}
QXW32_API char* QXAPI QXM_StrnSet(HLOCALE h, char* s, unsigned short ch, unsigned short n) {
  if (s != nullptr) SetMultibyte(ToLocale(h), s, ch, n);
  return s;
}

// --- ASCII ---

QXW32_API QXBOOL QXAPI QXN_IsAscii(unsigned char ch) { return ch < 0x80 ? 1 : 0; }
QXW32_API QXBOOL QXAPI QXW_IsAscii(unsigned short ch) { return ch < 0x80 ? 1 : 0; }
// The whole code is compared, so a two-byte character, with its lead byte in the high half, is not
// ASCII even if its second byte is below 0x80.
QXW32_API QXBOOL QXAPI QXM_IsAscii(unsigned short ch) { return ch < 0x80 ? 1 : 0; }

// A null or empty text counts as ASCII, since it has no unit that could fail the test.
QXW32_API QXBOOL QXAPI QXN_IsStrAscii(const char* s) { return AllUnitsAscii(Text(s)) ? 1 : 0; }
QXW32_API QXBOOL QXAPI QXW_IsStrAscii(const QXWCHAR* s) { return AllUnitsAscii(Text(s)) ? 1 : 0; }
// Bytes can be tested one by one, because lead bytes in the usual double-byte code pages lie above
// 0x80 and fail the test on their own.
QXW32_API QXBOOL QXAPI QXM_IsStrAscii(const char* s) { return AllUnitsAscii(Text(s)) ? 1 : 0; }

// --- Scanning and trimming by class ---

QXW32_API char* QXAPI QXN_StrScanForClass(HLOCALE h, const char* s, uint32_t mask, QXBOOL sense) {
  return Scan<kN>(h, s, mask, sense, kUnlimited);
}
QXW32_API QXWCHAR* QXAPI QXW_StrScanForClass(HLOCALE h, const QXWCHAR* s, uint32_t mask, QXBOOL sense) {
  return Scan<kW>(h, s, mask, sense, kUnlimited);
}
QXW32_API char* QXAPI QXM_StrScanForClass(HLOCALE h, const char* s, uint32_t mask, QXBOOL sense) {
  return Scan<kM>(h, s, mask, sense, kUnlimited);
}
// n widens to size_t on its way to Scan, so even 65535 stays a real limit; the forms without n
// pass kUnlimited.
QXW32_API char* QXAPI QXN_StrnScanForClass(HLOCALE h, const char* s, uint32_t mask, QXBOOL sense,
                                           unsigned short n) {
  return Scan<kN>(h, s, mask, sense, n);
}
QXW32_API QXWCHAR* QXAPI QXW_StrnScanForClass(HLOCALE h, const QXWCHAR* s, uint32_t mask, QXBOOL sense,
                                              unsigned short n) {
  return Scan<kW>(h, s, mask, sense, n);
}
QXW32_API char* QXAPI QXM_StrnScanForClass(HLOCALE h, const char* s, uint32_t mask, QXBOOL sense,
                                           unsigned short n) {
  return Scan<kM>(h, s, mask, sense, n);
}

QXW32_API char* QXAPI QXN_StrTrimClassStart(HLOCALE h, char* s, uint32_t mask) {
  return ExportTrimStart<kN>(h, s, mask);
}
QXW32_API QXWCHAR* QXAPI QXW_StrTrimClassStart(HLOCALE h, QXWCHAR* s, uint32_t mask) {
  return ExportTrimStart<kW>(h, s, mask);
}
QXW32_API char* QXAPI QXM_StrTrimClassStart(HLOCALE h, char* s, uint32_t mask) {
  return ExportTrimStart<kM>(h, s, mask);
}

// Leaves src as it is, whereas QXN_StrTrimClassStart changes the string it is given.
QXW32_API char* QXAPI QXN_StrTrimClassStartStr(HLOCALE h, char* dst, const char* src, uint32_t mask) {
  return TrimStartStr<kN>(h, dst, src, mask);
}
QXW32_API QXWCHAR* QXAPI QXW_StrTrimClassStartStr(HLOCALE h, QXWCHAR* dst, const QXWCHAR* src, uint32_t mask) {
  return TrimStartStr<kW>(h, dst, src, mask);
}
QXW32_API char* QXAPI QXM_StrTrimClassStartStr(HLOCALE h, char* dst, const char* src, uint32_t mask) {
  return TrimStartStr<kM>(h, dst, src, mask);
}

QXW32_API char* QXAPI QXN_StrTrimClassEnd(HLOCALE h, char* s, uint32_t mask) { return ExportTrimEnd<kN>(h, s, mask); }
QXW32_API QXWCHAR* QXAPI QXW_StrTrimClassEnd(HLOCALE h, QXWCHAR* s, uint32_t mask) {
  return ExportTrimEnd<kW>(h, s, mask);
}
QXW32_API char* QXAPI QXM_StrTrimClassEnd(HLOCALE h, char* s, uint32_t mask) { return ExportTrimEnd<kM>(h, s, mask); }

QXW32_API char* QXAPI QXN_StrTrimClassEndStr(HLOCALE h, char* dst, const char* src, uint32_t mask) {
  return TrimEndStr<kN>(h, dst, src, mask);
}
QXW32_API QXWCHAR* QXAPI QXW_StrTrimClassEndStr(HLOCALE h, QXWCHAR* dst, const QXWCHAR* src, uint32_t mask) {
  return TrimEndStr<kW>(h, dst, src, mask);
}
QXW32_API char* QXAPI QXM_StrTrimClassEndStr(HLOCALE h, char* dst, const char* src, uint32_t mask) {
  return TrimEndStr<kM>(h, dst, src, mask);
}

// --- Tokenising ---

QXW32_API char* QXAPI QXN_StrScanForTokens(char* s, const char* delimiters) {
  // Here a null s or null delimiters is passed on unchanged, not replaced by an empty string, so
  // its meaning is left to NextToken.
  return NextToken<kN>(nullptr, s, delimiters);
}
QXW32_API QXWCHAR* QXAPI QXW_StrScanForTokens(QXWCHAR* s, const QXWCHAR* delimiters) {
  return NextToken<kW>(nullptr, s, delimiters);
}
// With the locale, the text can be split between whole characters, so a delimiter's value inside a
// two-byte character need not end a token.
QXW32_API char* QXAPI QXM_StrScanForTokens(HLOCALE h, char* s, const char* delimiters) {
  return NextToken<kM>(ToLocale(h), s, delimiters);
}

}  // extern "C"
