// The exported string matches: thin forwards to the engine. A null string compares as empty.
#include "ctype/export_text.h"
#include "ctype/match.h"
#include "qxw32/match.h"

using namespace qxw32;

namespace {

using namespace export_text;

// Count and index default to 0 because each is read by a single mapping. Null strings are replaced
// here, before the engine reads them.
template <Variant V>
int32_t Mapped(HLOCALE h, const UnitOf<V>* s1, const UnitOf<V>* s2, MatchMapping mapping, size_t count = 0,
               int index = 0) {
  return MatchMapped<V>(ToLocale(h), Text(s1), Text(s2), mapping, count, index);
}

}  // namespace

extern "C" {

// The handle is ignored, since an exact match compares raw units.
QXW32_API int32_t QXAPI QXN_StrMatch(HLOCALE, const char* s1, const char* s2) {
  return MatchExact<kN>(Text(s1), Text(s2));
}
QXW32_API int32_t QXAPI QXW_StrMatch(HLOCALE, const QXWCHAR* s1, const QXWCHAR* s2) {
  return MatchExact<kW>(Text(s1), Text(s2));
}
// Compares byte by byte without looking for lead bytes, so the answer is a byte difference even
// inside a two-byte character.
QXW32_API int32_t QXAPI QXM_StrMatch(HLOCALE, const char* s1, const char* s2) {
  return MatchExact<kM>(Text(s1), Text(s2));
}

// Narrow and Wide counts are in units and need no locale, hence the null.
QXW32_API short QXAPI QXN_StrnMatch(HLOCALE, const char* s1, const char* s2, unsigned short n) {
  return MatchCounted<kN>(nullptr, Text(s1), Text(s2), n);
}
QXW32_API short QXAPI QXW_StrnMatch(HLOCALE, const QXWCHAR* s1, const QXWCHAR* s2, unsigned short n) {
  return MatchCounted<kW>(nullptr, Text(s1), Text(s2), n);
}
// Here the locale is needed to find where characters end: n counts characters, so a two-byte one
// uses up one of n. The answer is -1, 0 or 1.
QXW32_API short QXAPI QXM_StrnMatch(HLOCALE h, const char* s1, const char* s2, unsigned short n) {
  return MatchCounted<kM>(ToLocale(h), Text(s1), Text(s2), n);
}

// Goes through the scratch buffer, so 0 can also mean that the thread had none of sufficient size.
QXW32_API int32_t QXAPI QXN_StrMatchi(HLOCALE h, const char* s1, const char* s2) {
  return Mapped<kN>(h, s1, s2, MatchMapping::kUpper);
}
QXW32_API int32_t QXAPI QXW_StrMatchi(HLOCALE h, const QXWCHAR* s1, const QXWCHAR* s2) {
  return Mapped<kW>(h, s1, s2, MatchMapping::kUpper);
}
QXW32_API int32_t QXAPI QXM_StrMatchi(HLOCALE h, const char* s1, const char* s2) {
  return Mapped<kM>(h, s1, s2, MatchMapping::kUpper);
}

// n is further capped at what half the scratch buffer holds.
QXW32_API int32_t QXAPI QXN_StrnMatchi(HLOCALE h, const char* s1, const char* s2, unsigned short n) {
  return Mapped<kN>(h, s1, s2, MatchMapping::kUpperCounted, n);
}
QXW32_API int32_t QXAPI QXW_StrnMatchi(HLOCALE h, const QXWCHAR* s1, const QXWCHAR* s2, unsigned short n) {
  return Mapped<kW>(h, s1, s2, MatchMapping::kUpperCounted, n);
}
QXW32_API int32_t QXAPI QXM_StrnMatchi(HLOCALE h, const char* s1, const char* s2, unsigned short n) {
  return Mapped<kM>(h, s1, s2, MatchMapping::kUpperCounted, n);
}

// The index picks one of the locale's translations and is passed on unchecked, negative values
// included. The count of 0 is a filler that this mapping doesn't read.
QXW32_API int32_t QXAPI QXN_StrMatchEx(HLOCALE h, const char* s1, const char* s2, short index) {
  return Mapped<kN>(h, s1, s2, MatchMapping::kTranslation, 0, index);
}
QXW32_API int32_t QXAPI QXW_StrMatchEx(HLOCALE h, const QXWCHAR* s1, const QXWCHAR* s2, short index) {
  return Mapped<kW>(h, s1, s2, MatchMapping::kTranslation, 0, index);
}
QXW32_API int32_t QXAPI QXM_StrMatchEx(HLOCALE h, const char* s1, const char* s2, short index) {
  return Mapped<kM>(h, s1, s2, MatchMapping::kTranslation, 0, index);
}

// Unlike the mapped match, this doesn't depend on a scratch buffer. With no limit, the scan runs
// to a difference or the end of a string.
QXW32_API short QXAPI QXN_QStrMatchi(HLOCALE h, const char* s1, const char* s2) {
  return MatchQuick<kN>(ToLocale(h), Text(s1), Text(s2), kUnlimited);
}
QXW32_API short QXAPI QXW_QStrMatchi(HLOCALE h, const QXWCHAR* s1, const QXWCHAR* s2) {
  return MatchQuick<kW>(ToLocale(h), Text(s1), Text(s2), kUnlimited);
}
QXW32_API short QXAPI QXM_QStrMatchi(HLOCALE h, const char* s1, const char* s2) {
  return MatchQuick<kM>(ToLocale(h), Text(s1), Text(s2), kUnlimited);
}
QXW32_API short QXAPI QXN_QStrnMatchi(HLOCALE h, const char* s1, const char* s2, unsigned short n) {
  return MatchQuick<kN>(ToLocale(h), Text(s1), Text(s2), n);
}
// With n == 0 the loop is never entered and the answer is 0, whatever the strings hold.
QXW32_API short QXAPI QXW_QStrnMatchi(HLOCALE h, const QXWCHAR* s1, const QXWCHAR* s2, unsigned short n) {
  return MatchQuick<kW>(ToLocale(h), Text(s1), Text(s2), n);
}
// The limit counts characters: with n == 2, two double-byte characters are compared, four bytes of
// each string.
QXW32_API short QXAPI QXM_QStrnMatchi(HLOCALE h, const char* s1, const char* s2, unsigned short n) {
  return MatchQuick<kM>(ToLocale(h), Text(s1), Text(s2), n);
}

}  // extern "C"
