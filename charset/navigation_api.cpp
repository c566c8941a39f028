// Exported character navigation: thin forwards to the functions the handle installed, so one
// body serves Narrow, Wide and Multibyte handles alike.
#include "charset/navigation.h"
#include "qxw32/navigation.h"

using namespace qxw32;

namespace {

// The navigation functions take unsigned bytes. Reading through plain char, which may be signed,
// could turn a byte of 0x80 or above into a negative value.
const uint8_t* Bytes(const char* p) { return reinterpret_cast<const uint8_t*>(p); }
// The text belongs to the caller, who chose whether it may be written; the result follows the
// C library's strchr in handing back a writable pointer.
char* Text(const uint8_t* p) { return const_cast<char*>(reinterpret_cast<const char*>(p)); }

// The step is one character as the handle defines it, so callers here must not assume that p moves
// by one byte.
const uint8_t* Next(const CLocale* locale, const uint8_t* p) { return locale->navigation_fns.next(locale, p); }

// A null start leaves p where it is, as there is no point from which to look back. The callers
// then hand back or read the unchanged position.
const uint8_t* Previous(const CLocale* locale, const char* start, const uint8_t* p) {
  if (start == nullptr) return p;
  return locale->navigation_fns.previous(locale, Bytes(start), p);
}

}  // namespace

extern "C" {

// Answers the installed function's value unchanged, so callers should test it for nonzero and not
// compare it with 1.
QXW32_API unsigned short QXAPI QX_IsFirstByte(HLOCALE h, const char* p) {
  if (p == nullptr) return 0;
  const CLocale* locale = ToLocale(h);
  return locale->navigation_fns.is_first_byte(locale, Bytes(p));
}

QXW32_API unsigned short QXAPI QX_IsCharFirstByte(HLOCALE h, unsigned short code) {
  const CLocale* locale = ToLocale(h);
  return locale->navigation_fns.is_code_first_byte(locale, code);
}

QXW32_API unsigned short QXAPI QX_IsCharDefined(HLOCALE h, unsigned short code) {
  return IsCodeDefined(ToLocale(h), code) ? 1 : 0;
}

QXW32_API char* QXAPI QX_NextChar(HLOCALE h, const char* p) {
  if (p == nullptr) return nullptr;
  return Text(Next(ToLocale(h), Bytes(p)));
}

QXW32_API char* QXAPI QX_PrevChar(HLOCALE h, const char* start, const char* p) {
  if (p == nullptr) return nullptr;
  return Text(Previous(ToLocale(h), start, Bytes(p)));
}

QXW32_API unsigned short QXAPI QX_GetChar(HLOCALE h, const char* p) {
  if (p == nullptr) return 0;
  return ReadChar(ToLocale(h), Bytes(p));
}

// The code is read before *pp moves, so the result belongs to the old position. A null pp or *pp
// gives 0 and changes nothing.
QXW32_API unsigned short QXAPI QX_GetCharNext(HLOCALE h, const char** pp) {
  if (pp == nullptr || *pp == nullptr) return 0;
  const CLocale* locale = ToLocale(h);
  const uint8_t* p = Bytes(*pp);
  uint16_t code = ReadChar(locale, p);
  *pp = Text(Next(locale, p));
  return code;
}

// The reverse order of QX_GetCharNext: it steps first, and the result is the character at the new
// *pp.
QXW32_API unsigned short QXAPI QX_NextGetChar(HLOCALE h, const char** pp) {
  if (pp == nullptr || *pp == nullptr) return 0;
  const CLocale* locale = ToLocale(h);
  const uint8_t* p = Next(locale, Bytes(*pp));
  *pp = Text(p);
  return ReadChar(locale, p);
}

// Answers the character at the old position, then steps back. With a null start *pp keeps its
// value.
QXW32_API unsigned short QXAPI QX_GetCharPrev(HLOCALE h, const char* start, const char** pp) {
  if (pp == nullptr || *pp == nullptr) return 0;
  const CLocale* locale = ToLocale(h);
  const uint8_t* p = Bytes(*pp);
  uint16_t code = ReadChar(locale, p);
  *pp = Text(Previous(locale, start, p));
  return code;
}

// Steps back first, so the result is the character that *pp points to afterwards.
QXW32_API unsigned short QXAPI QX_PrevGetChar(HLOCALE h, const char* start, const char** pp) {
  if (pp == nullptr || *pp == nullptr) return 0;
  const CLocale* locale = ToLocale(h);
  const uint8_t* p = Previous(locale, start, Bytes(*pp));
  *pp = Text(p);
  return ReadChar(locale, p);
}

// Writes one or two bytes and no terminator. If the handle takes 0x8140 as a two-byte code, 0x81
// and 0x40 are written and the result is destination + 2.
QXW32_API char* QXAPI QX_PutChar(HLOCALE h, char* destination, unsigned short code) {
  if (destination == nullptr) return nullptr;
  return reinterpret_cast<char*>(WriteChar(ToLocale(h), reinterpret_cast<uint8_t*>(destination), code));
}

}  // extern "C"
