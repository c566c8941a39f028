// The exported time formatters and scanners: thin forwards to the two engines. A null format or
// input reads as empty; without a destination or a record there is nothing to do.
#include "ctype/export_text.h"
#include "qxw32/time.h"
#include "time/time_format.h"
#include "time/time_scan.h"

using namespace qxw32;
using namespace qxw32::export_text;

namespace {

// Neither yearDay nor daylight is taken from alt. The -1 in yearDay lies outside 0..365, which
// makes the daylight-time test work out the day from year, month and day instead of trusting a
// zero as 1 January.
QXTime Widened(const QXAltTime& alt) {
  QXTime t{};
  t.year = alt.year;
  t.month = alt.month;
  t.weekday = alt.weekday;
  t.day = alt.day;
  t.hour = alt.hour;
  t.minute = alt.minute;
  t.second = alt.second;
  t.millisecond = alt.millisecond;
  t.yearDay = -1;
  t.daylight = -1;
  return t;
}

QXAltTime Narrowed(const QXTime& t) {
  // Keeps the low 16 bits, so -1 becomes 65535. The explicit cast is needed because a braced
  // initializer refuses an implicit narrowing from int32_t. The values below are positional, with
  // weekday ahead of day, and yearDay and daylight are dropped.
  auto low = [](int32_t v) { return static_cast<uint16_t>(v); };
  return QXAltTime{low(t.year),   low(t.month),  low(t.weekday), low(t.day),
                   low(t.hour),   low(t.minute), low(t.second),  low(t.millisecond)};
}

template <Variant V>
unsigned short Format(HLOCALE h, UnitOf<V>* dest, const UnitOf<V>* format, const QXTime* t, unsigned short max_len) {
  if (dest == nullptr) return 0;
  if (t == nullptr) {
    // Without a record the caller still gets an empty string, unless max_len is 0 and there is no
    // room even for the terminator.
    if (max_len != 0) dest[0] = 0;
    return 0;
  }
  return FormatTime<V>(*ToLocale(h), dest, Text(format), *t, max_len);
}

template <Variant V>
unsigned short FormatAlt(HLOCALE h, UnitOf<V>* dest, const UnitOf<V>* format, const QXAltTime* t,
                         unsigned short max_len) {
  // Must come before Widened, which reads through t. Passing the null on leaves the empty-string
  // rule to Format alone.
  if (t == nullptr) return Format<V>(h, dest, format, nullptr, max_len);
  const QXTime wide = Widened(*t);
  return Format<V>(h, dest, format, &wide, max_len);
}

template <Variant V>
unsigned short Scan(HLOCALE h, const UnitOf<V>* input, const UnitOf<V>* format, QXTime* t) {
  // Returns before the handle or either text is looked at.
  if (t == nullptr) return 0;
  return ScanTime<V>(*ToLocale(h), Text(input), Text(format), t);
}

template <Variant V>
unsigned short ScanAlt(HLOCALE h, const UnitOf<V>* input, const UnitOf<V>* format, QXAltTime* t) {
  // Tested here as well as in Scan, because Scan is given the address of the local record and
  // would never see this null.
  if (t == nullptr) return 0;
  QXTime scanned;
  const unsigned short count = Scan<V>(h, input, format, &scanned);
  *t = Narrowed(scanned);
  return count;
}

}  // namespace

extern "C" {

// In this family the letter after QX picks the variant: N narrow, W wide, M multibyte. The variant
// is fixed by the function called; the handle's own is not looked at here.
QXW32_API unsigned short QXAPI QXN_FmtStrTime(HLOCALE h, char* dest, const char* format, const QXTime* t,
                                              unsigned short maxLen) {
  return Format<kN>(h, dest, format, t, maxLen);
}
QXW32_API unsigned short QXAPI QXW_FmtStrTime(HLOCALE h, QXWCHAR* dest, const QXWCHAR* format, const QXTime* t,
                                              unsigned short maxLen) {
  return Format<kW>(h, dest, format, t, maxLen);
}
// Has the same parameter types as the narrow function, so the variant cannot be deduced from the
// arguments and has to be spelled out.
QXW32_API unsigned short QXAPI QXM_FmtStrTime(HLOCALE h, char* dest, const char* format, const QXTime* t,
                                              unsigned short maxLen) {
  return Format<kM>(h, dest, format, t, maxLen);
}

// The QXAltTime functions widen the record first and then take the same path as the QXTime ones,
// so both give the same result for a null destination or record.
QXW32_API unsigned short QXAPI QXN_FmtStrAltTime(HLOCALE h, char* dest, const char* format, const QXAltTime* t,
                                                 unsigned short maxLen) {
  return FormatAlt<kN>(h, dest, format, t, maxLen);
}
QXW32_API unsigned short QXAPI QXW_FmtStrAltTime(HLOCALE h, QXWCHAR* dest, const QXWCHAR* format,
                                                 const QXAltTime* t, unsigned short maxLen) {
  return FormatAlt<kW>(h, dest, format, t, maxLen);
}
QXW32_API unsigned short QXAPI QXM_FmtStrAltTime(HLOCALE h, char* dest, const char* format, const QXAltTime* t,
                                                 unsigned short maxLen) {
  return FormatAlt<kM>(h, dest, format, t, maxLen);
}

// A return of 0 may also mean that t was null, in which case nothing was scanned.
QXW32_API unsigned short QXAPI QXN_ScanStrTime(HLOCALE h, const char* input, const char* format, QXTime* t) {
  return Scan<kN>(h, input, format, t);
}
QXW32_API unsigned short QXAPI QXW_ScanStrTime(HLOCALE h, const QXWCHAR* input, const QXWCHAR* format, QXTime* t) {
  return Scan<kW>(h, input, format, t);
}
QXW32_API unsigned short QXAPI QXM_ScanStrTime(HLOCALE h, const char* input, const char* format, QXTime* t) {
  return Scan<kM>(h, input, format, t);
}

// Scans into a full QXTime and hands back only the fields that QXAltTime has, so a day of the year
// or daylight flag found by the scan does not reach the caller.
QXW32_API unsigned short QXAPI QXN_ScanStrAltTime(HLOCALE h, const char* input, const char* format, QXAltTime* t) {
  return ScanAlt<kN>(h, input, format, t);
}
QXW32_API unsigned short QXAPI QXW_ScanStrAltTime(HLOCALE h, const QXWCHAR* input, const QXWCHAR* format,
                                                  QXAltTime* t) {
  return ScanAlt<kW>(h, input, format, t);
}
QXW32_API unsigned short QXAPI QXM_ScanStrAltTime(HLOCALE h, const char* input, const char* format, QXAltTime* t) {
  return ScanAlt<kM>(h, input, format, t);
}

}  // extern "C"
