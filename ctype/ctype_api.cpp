// The exported classification and translation operations of the three variants.
#include "ctype/translate.h"
#include "qxw32/ctype.h"

using qxw32::CaseMapping;
using qxw32::ToLocale;
using qxw32::Variant;

namespace {
// The variant goes to the templates as a template argument, so each export is bound at compile
// time to one table layout: kN to flat arrays of 256 entries, kW and kM to directories of 256
// pages.
constexpr Variant kN = Variant::kNarrow;
constexpr Variant kW = Variant::kWide;
constexpr Variant kM = Variant::kMulti;
// The direction goes along as an ordinary argument, so the upper and lower exports of a variant
// share the same template instantiations.
constexpr CaseMapping kUp = CaseMapping::kUpper;
constexpr CaseMapping kLow = CaseMapping::kLower;
}  // namespace

extern "C" {

// C linkage allows no overloads, so every operation needs a separate name per variant. The
// unsigned char keeps a character above 127 from turning into a negative table index. A mask
// combines class bits: in the built-in data 0x04 | 0x08 = 0x0C covers lower and upper case.
QXW32_API QXBOOL QXAPI QXN_IsClass(HLOCALE h, unsigned char ch, uint32_t mask) {
  return qxw32::IsClass<kN>(ToLocale(h), ch, mask);
}
// Sixteen bits address a paged table: 0x0141 means page 1, entry 0x41.
QXW32_API QXBOOL QXAPI QXW_IsClass(HLOCALE h, unsigned short ch, uint32_t mask) {
  return qxw32::IsClass<kW>(ToLocale(h), ch, mask);
}
// A Multibyte character comes as one 16-bit value here, while the QXM string functions take plain
// bytes.
QXW32_API QXBOOL QXAPI QXM_IsClass(HLOCALE h, unsigned short ch, uint32_t mask) {
  return qxw32::IsClass<kM>(ToLocale(h), ch, mask);
}

// Answers the class value itself rather than a test against a mask; with the built-in tables 'A'
// gives 0x18, upper case plus hexadecimal digit.
QXW32_API uint32_t QXAPI QXN_GetCharClass(HLOCALE h, unsigned char ch) { return qxw32::CharClass<kN>(ToLocale(h), ch); }
QXW32_API uint32_t QXAPI QXW_GetCharClass(HLOCALE h, unsigned short ch) {
  return qxw32::CharClass<kW>(ToLocale(h), ch);
}
QXW32_API uint32_t QXAPI QXM_GetCharClass(HLOCALE h, unsigned short ch) {
  return qxw32::CharClass<kM>(ToLocale(h), ch);
}

// The string forms without a count take no length, so s must end with a terminator.
QXW32_API QXBOOL QXAPI QXN_IsStrClass(HLOCALE h, const char* s, uint32_t mask) {
  return qxw32::IsStrClass<kN>(ToLocale(h), s, mask);
}
QXW32_API QXBOOL QXAPI QXW_IsStrClass(HLOCALE h, const QXWCHAR* s, uint32_t mask) {
  return qxw32::IsStrClass<kW>(ToLocale(h), s, mask);
}
QXW32_API QXBOOL QXAPI QXM_IsStrClass(HLOCALE h, const char* s, uint32_t mask) {
  return qxw32::IsStrClass<kM>(ToLocale(h), s, mask);
}

// With the built-in tables 'a' (0x61) gives 0x41, and characters outside a to z come back
// unchanged.
QXW32_API unsigned char QXAPI QXN_ToUpper(HLOCALE h, unsigned char ch) {
  return qxw32::ToCase<kN>(ToLocale(h), ch, kUp);
}
QXW32_API unsigned short QXAPI QXW_ToUpper(HLOCALE h, unsigned short ch) {
  return qxw32::ToCase<kW>(ToLocale(h), ch, kUp);
}
QXW32_API unsigned short QXAPI QXM_ToUpper(HLOCALE h, unsigned short ch) {
  return qxw32::ToCase<kM>(ToLocale(h), ch, kUp);
}
// Differs from QXN_ToUpper in the direction alone: with the built-in tables 0x41 gives 0x61.
QXW32_API unsigned char QXAPI QXN_ToLower(HLOCALE h, unsigned char ch) {
  return qxw32::ToCase<kN>(ToLocale(h), ch, kLow);
}
QXW32_API unsigned short QXAPI QXW_ToLower(HLOCALE h, unsigned short ch) {
  return qxw32::ToCase<kW>(ToLocale(h), ch, kLow);
}
QXW32_API unsigned short QXAPI QXM_ToLower(HLOCALE h, unsigned short ch) {
  return qxw32::ToCase<kM>(ToLocale(h), ch, kLow);
}
// The index has the type QX_GetTranslationIndex answers, so that result can be passed straight on.
// As an unknown name yields 0 there, test it with QX_IsValidTranslationName first. In the built-in
// data 0 is toupper and 1 is tolower.
QXW32_API unsigned char QXAPI QXN_ToTranslation(HLOCALE h, unsigned char ch, short index) {
  return qxw32::ToTranslation<kN>(ToLocale(h), ch, index);
}
QXW32_API unsigned short QXAPI QXW_ToTranslation(HLOCALE h, unsigned short ch, short index) {
  return qxw32::ToTranslation<kW>(ToLocale(h), ch, index);
}
QXW32_API unsigned short QXAPI QXM_ToTranslation(HLOCALE h, unsigned short ch, short index) {
  return qxw32::ToTranslation<kM>(ToLocale(h), ch, index);
}

// size is 16 bits wide: a larger value is cut down when the call is made, so 65536 arrives as 0
// and 65537 as 1.
QXW32_API unsigned short QXAPI QXN_StrTranslation(HLOCALE h, char* destination, const char* source, short index,
                                                  unsigned short size) {
  return qxw32::StrTranslation<kN>(ToLocale(h), destination, source, index, size);
}
QXW32_API unsigned short QXAPI QXW_StrTranslation(HLOCALE h, QXWCHAR* destination, const QXWCHAR* source, short index,
                                                  unsigned short size) {
  return qxw32::StrTranslation<kW>(ToLocale(h), destination, source, index, size);
}
QXW32_API unsigned short QXAPI QXM_StrTranslation(HLOCALE h, char* destination, const char* source, short index,
                                                  unsigned short size) {
  return qxw32::StrTranslation<kM>(ToLocale(h), destination, source, index, size);
}
// count stands before size, and both are unsigned short, so the compiler accepts them swapped
// without complaint; check the order at each call.
QXW32_API unsigned short QXAPI QXN_StrnTranslation(HLOCALE h, char* destination, const char* source, short index,
                                                   unsigned short count, unsigned short size) {
  return qxw32::StrnTranslation<kN>(ToLocale(h), destination, source, index, count, size);
}
QXW32_API unsigned short QXAPI QXW_StrnTranslation(HLOCALE h, QXWCHAR* destination, const QXWCHAR* source, short index,
                                                   unsigned short count, unsigned short size) {
  return qxw32::StrnTranslation<kW>(ToLocale(h), destination, source, index, count, size);
}
// Multibyte text has the same char type as Narrow text, so the compiler can't tell the two exports
// apart for a caller; the prefix has to be chosen by the handle's variant.
QXW32_API unsigned short QXAPI QXM_StrnTranslation(HLOCALE h, char* destination, const char* source, short index,
                                                   unsigned short count, unsigned short size) {
  return qxw32::StrnTranslation<kM>(ToLocale(h), destination, source, index, count, size);
}

// No translation index is needed: kUp names the mapping, and the template takes it right after the
// locale, ahead of the two strings.
QXW32_API unsigned short QXAPI QXN_StrUpperEx(HLOCALE h, char* destination, const char* source, unsigned short size) {
  return qxw32::StrCaseEx<kN>(ToLocale(h), kUp, destination, source, size);
}
QXW32_API unsigned short QXAPI QXW_StrUpperEx(HLOCALE h, QXWCHAR* destination, const QXWCHAR* source,
                                              unsigned short size) {
  return qxw32::StrCaseEx<kW>(ToLocale(h), kUp, destination, source, size);
}
QXW32_API unsigned short QXAPI QXM_StrUpperEx(HLOCALE h, char* destination, const char* source, unsigned short size) {
  return qxw32::StrCaseEx<kM>(ToLocale(h), kUp, destination, source, size);
}
// Only kLow separates this from QXN_StrUpperEx, so a change to one signature belongs in both.
QXW32_API unsigned short QXAPI QXN_StrLowerEx(HLOCALE h, char* destination, const char* source, unsigned short size) {
  return qxw32::StrCaseEx<kN>(ToLocale(h), kLow, destination, source, size);
}
QXW32_API unsigned short QXAPI QXW_StrLowerEx(HLOCALE h, QXWCHAR* destination, const QXWCHAR* source,
                                              unsigned short size) {
  return qxw32::StrCaseEx<kW>(ToLocale(h), kLow, destination, source, size);
}
QXW32_API unsigned short QXAPI QXM_StrLowerEx(HLOCALE h, char* destination, const char* source, unsigned short size) {
  return qxw32::StrCaseEx<kM>(ToLocale(h), kLow, destination, source, size);
}
// As in the StrnTranslation exports, count precedes size; here it follows directly on source
// because no index comes between.
QXW32_API unsigned short QXAPI QXN_StrnUpperEx(HLOCALE h, char* destination, const char* source, unsigned short count,
                                               unsigned short size) {
  return qxw32::StrnCaseEx<kN>(ToLocale(h), kUp, destination, source, count, size);
}
QXW32_API unsigned short QXAPI QXW_StrnUpperEx(HLOCALE h, QXWCHAR* destination, const QXWCHAR* source,
                                               unsigned short count, unsigned short size) {
  return qxw32::StrnCaseEx<kW>(ToLocale(h), kUp, destination, source, count, size);
}
QXW32_API unsigned short QXAPI QXM_StrnUpperEx(HLOCALE h, char* destination, const char* source, unsigned short count,
                                               unsigned short size) {
  return qxw32::StrnCaseEx<kM>(ToLocale(h), kUp, destination, source, count, size);
}
QXW32_API unsigned short QXAPI QXN_StrnLowerEx(HLOCALE h, char* destination, const char* source, unsigned short count,
                                               unsigned short size) {
  return qxw32::StrnCaseEx<kN>(ToLocale(h), kLow, destination, source, count, size);
}
QXW32_API unsigned short QXAPI QXW_StrnLowerEx(HLOCALE h, QXWCHAR* destination, const QXWCHAR* source,
                                               unsigned short count, unsigned short size) {
  return qxw32::StrnCaseEx<kW>(ToLocale(h), kLow, destination, source, count, size);
}
QXW32_API unsigned short QXAPI QXM_StrnLowerEx(HLOCALE h, char* destination, const char* source, unsigned short count,
                                               unsigned short size) {
  return qxw32::StrnCaseEx<kM>(ToLocale(h), kLow, destination, source, count, size);
}

// The forms without Ex take one pointer and no size: the text is changed where it stands, so s
// must be writable and not a string literal.
QXW32_API char* QXAPI QXN_StrUpper(HLOCALE h, char* s) { return qxw32::StrCase<kN>(ToLocale(h), kUp, s); }
QXW32_API QXWCHAR* QXAPI QXW_StrUpper(HLOCALE h, QXWCHAR* s) { return qxw32::StrCase<kW>(ToLocale(h), kUp, s); }
QXW32_API char* QXAPI QXM_StrUpper(HLOCALE h, char* s) { return qxw32::StrCase<kM>(ToLocale(h), kUp, s); }
QXW32_API char* QXAPI QXN_StrLower(HLOCALE h, char* s) { return qxw32::StrCase<kN>(ToLocale(h), kLow, s); }
QXW32_API QXWCHAR* QXAPI QXW_StrLower(HLOCALE h, QXWCHAR* s) { return qxw32::StrCase<kW>(ToLocale(h), kLow, s); }
QXW32_API char* QXAPI QXM_StrLower(HLOCALE h, char* s) { return qxw32::StrCase<kM>(ToLocale(h), kLow, s); }
// count has the same 16-bit limit as size: 65536 arrives as 0.
QXW32_API char* QXAPI QXN_StrnUpper(HLOCALE h, char* s, unsigned short count) {
  return qxw32::StrnCase<kN>(ToLocale(h), kUp, s, count);
}
QXW32_API QXWCHAR* QXAPI QXW_StrnUpper(HLOCALE h, QXWCHAR* s, unsigned short count) {
  return qxw32::StrnCase<kW>(ToLocale(h), kUp, s, count);
}
QXW32_API char* QXAPI QXM_StrnUpper(HLOCALE h, char* s, unsigned short count) {
  return qxw32::StrnCase<kM>(ToLocale(h), kUp, s, count);
}
QXW32_API char* QXAPI QXN_StrnLower(HLOCALE h, char* s, unsigned short count) {
  return qxw32::StrnCase<kN>(ToLocale(h), kLow, s, count);
}
QXW32_API QXWCHAR* QXAPI QXW_StrnLower(HLOCALE h, QXWCHAR* s, unsigned short count) {
  return qxw32::StrnCase<kW>(ToLocale(h), kLow, s, count);
}
// Prefix and constant must agree: with kN in place of kM this would still compile, as both
// variants take char*.
QXW32_API char* QXAPI QXM_StrnLower(HLOCALE h, char* s, unsigned short count) {
  return qxw32::StrnCase<kM>(ToLocale(h), kLow, s, count);
}

}  // extern "C"
