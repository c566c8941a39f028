// The public collation entry points: each calls the handle's function of the same role with
// its own arguments, so that a locale's method, an extension module or a caller's function
// decides.
#include "locale/locale.h"

using namespace qxw32;

namespace {
// Stores fn straight into the handle's table: slot is bound by reference, so the setters pass the
// member itself, not a copy. The handle goes unused here because the caller has already resolved
// it to reach the slot, which also means that a null fn is refused only after that lookup.
template <class Slot, class Fn>
int32_t Install(HLOCALE, Slot& slot, Fn fn) {
  // The entry points call their slots without testing them, so a null stored here would be called
  // by the next compare or transform; on refusal the function already in place stays.
  if (fn == nullptr) return QXERR_INVALID_POINTER;
  slot = fn;
  return QXERR_OK;
}
}  // namespace

// Expands to the table itself rather than a copy, so the same macro serves calls through a slot
// and the setters that replace one.
#define QXW32_NARROW_FNS(h) (ToLocale(h)->collate_fns.narrow)
#define QXW32_WIDE_FNS(h) (ToLocale(h)->collate_fns.wide)

extern "C" {

// The slot is read on each call, so a function set with QXN_SetCollationFn takes effect from the
// next call on. The handle goes along as first argument, which lets one function serve many
// locales.
QXW32_API short QXAPI QXN_StrCollate(HLOCALE h, const char* s1, const char* s2) {
  return QXW32_NARROW_FNS(h).str_collate(h, s1, s2);
}
QXW32_API short QXAPI QXN_StrnCollate(HLOCALE h, const char* s1, unsigned short n1, const char* s2, unsigned short n2) {
  return QXW32_NARROW_FNS(h).strn_collate(h, s1, n1, s2, n2);
}
// Has a slot of its own although its parameters match the counted compare's: after
// QXN_SetnCollationFn(h, f), QXN_StrnCollate calls f and this still calls the earlier buffer
// function.
QXW32_API short QXAPI QXN_BufferCollate(HLOCALE h, const char* b1, unsigned short size1, const char* b2,
                                        unsigned short size2) {
  return QXW32_NARROW_FNS(h).buffer_collate(h, b1, size1, b2, size2);
}
QXW32_API unsigned short QXAPI QXN_StrTransform(HLOCALE h, char* destination, const char* source, unsigned short size) {
  return QXW32_NARROW_FNS(h).str_transform(h, destination, source, size);
}
QXW32_API unsigned short QXAPI QXN_StrnTransform(HLOCALE h, char* destination, const char* source,
                                                 unsigned short count, unsigned short size) {
  // count and size are both unsigned short, so swapping them would compile; the slot expects count
  // first.
  return QXW32_NARROW_FNS(h).strn_transform(h, destination, source, count, size);
}
QXW32_API short QXAPI QXN_StrNorixCompare(HLOCALE h, const char* s1, unsigned short n1, const char* s2,
                                          unsigned short n2, unsigned char exact) {
  return QXW32_NARROW_FNS(h).norix_compare(h, s1, n1, s2, n2, exact);
}

// InstallDefaultCollateFns fills the wide slots only for Variant::kWide, so these entry points
// rely on a Wide locale or on slots filled by other means.
QXW32_API short QXAPI QXW_StrCollate(HLOCALE h, const QXWCHAR* s1, const QXWCHAR* s2) {
  return QXW32_WIDE_FNS(h).str_collate(h, s1, s2);
}
QXW32_API short QXAPI QXW_StrnCollate(HLOCALE h, const QXWCHAR* s1, unsigned short n1, const QXWCHAR* s2,
                                      unsigned short n2) {
  return QXW32_WIDE_FNS(h).strn_collate(h, s1, n1, s2, n2);
}
QXW32_API short QXAPI QXW_BufferCollate(HLOCALE h, const QXWCHAR* b1, unsigned short size1, const QXWCHAR* b2,
                                        unsigned short size2) {
  return QXW32_WIDE_FNS(h).buffer_collate(h, b1, size1, b2, size2);
}
QXW32_API unsigned short QXAPI QXW_StrTransform(HLOCALE h, QXWCHAR* destination, const QXWCHAR* source,
                                                unsigned short size) {
  return QXW32_WIDE_FNS(h).str_transform(h, destination, source, size);
}
QXW32_API unsigned short QXAPI QXW_StrnTransform(HLOCALE h, QXWCHAR* destination, const QXWCHAR* source,
                                                 unsigned short count, unsigned short size) {
  return QXW32_WIDE_FNS(h).strn_transform(h, destination, source, count, size);
}
QXW32_API short QXAPI QXW_StrNorixCompare(HLOCALE h, const QXWCHAR* s1, unsigned short n1, const QXWCHAR* s2,
                                          unsigned short n2, unsigned char exact) {
  return QXW32_WIDE_FNS(h).norix_compare(h, s1, n1, s2, n2, exact);
}

// Multibyte locales keep their char functions in the same slots as Narrow ones.
QXW32_API short QXAPI QXM_StrCollate(HLOCALE h, const char* s1, const char* s2) { return QXN_StrCollate(h, s1, s2); }
// The Multibyte behaviour comes from the function in the slot, not from this name. For a Multibyte
// locale with the default collating functions, QXM_StrnCollate calls QXN_StrnCollate, which finds
// _QXM_StrnCollate in the narrow slot; calling QXN_StrnCollate directly gives the same answer.
QXW32_API short QXAPI QXM_StrnCollate(HLOCALE h, const char* s1, unsigned short n1, const char* s2, unsigned short n2) {
  return QXN_StrnCollate(h, s1, n1, s2, n2);
}
QXW32_API short QXAPI QXM_BufferCollate(HLOCALE h, const char* b1, unsigned short size1, const char* b2,
                                        unsigned short size2) {
  return QXN_BufferCollate(h, b1, size1, b2, size2);
}
QXW32_API unsigned short QXAPI QXM_StrTransform(HLOCALE h, char* destination, const char* source, unsigned short size) {
  return QXN_StrTransform(h, destination, source, size);
}
QXW32_API unsigned short QXAPI QXM_StrnTransform(HLOCALE h, char* destination, const char* source,
                                                 unsigned short count, unsigned short size) {
  return QXN_StrnTransform(h, destination, source, count, size);
}
QXW32_API short QXAPI QXM_StrNorixCompare(HLOCALE h, const char* s1, unsigned short n1, const char* s2,
                                          unsigned short n2, unsigned char exact) {
  return QXN_StrNorixCompare(h, s1, n1, s2, n2, exact);
}

// Accepted for compatibility; there is no buffer transform.
QXW32_API int32_t QXAPI QXN_BufferTransform(HLOCALE, uint32_t, uint32_t, uint32_t, uint32_t) { return 0; }
// The handle is not looked up, so the answer is 0 for whatever is passed.
QXW32_API int32_t QXAPI QXW_BufferTransform(HLOCALE, uint32_t, uint32_t, uint32_t, uint32_t) { return 0; }
QXW32_API int32_t QXAPI QXM_BufferTransform(HLOCALE, uint32_t, uint32_t, uint32_t, uint32_t) { return 0; }

// Each setter replaces one slot. After QXN_SetCollationFn(h, f), QXN_StrCollate uses f while the
// counted compare and both transforms keep their functions, so an order that must agree across
// them needs all four setters.
QXW32_API int32_t QXAPI QXN_SetCollationFn(HLOCALE h, QXStrCollateFn fn) { return Install(h, QXW32_NARROW_FNS(h).str_collate, fn); }
QXW32_API int32_t QXAPI QXN_SetnCollationFn(HLOCALE h, QXStrnCollateFn fn) { return Install(h, QXW32_NARROW_FNS(h).strn_collate, fn); }
QXW32_API int32_t QXAPI QXN_SetTransformFn(HLOCALE h, QXStrTransformFn fn) { return Install(h, QXW32_NARROW_FNS(h).str_transform, fn); }
QXW32_API int32_t QXAPI QXN_SetnTransformFn(HLOCALE h, QXStrnTransformFn fn) { return Install(h, QXW32_NARROW_FNS(h).strn_transform, fn); }
QXW32_API int32_t QXAPI QXW_SetCollationFn(HLOCALE h, QXWStrCollateFn fn) { return Install(h, QXW32_WIDE_FNS(h).str_collate, fn); }
QXW32_API int32_t QXAPI QXW_SetnCollationFn(HLOCALE h, QXWStrnCollateFn fn) { return Install(h, QXW32_WIDE_FNS(h).strn_collate, fn); }
QXW32_API int32_t QXAPI QXW_SetTransformFn(HLOCALE h, QXWStrTransformFn fn) { return Install(h, QXW32_WIDE_FNS(h).str_transform, fn); }
QXW32_API int32_t QXAPI QXW_SetnTransformFn(HLOCALE h, QXWStrnTransformFn fn) { return Install(h, QXW32_WIDE_FNS(h).strn_transform, fn); }
// Writes the same slot as QXN_SetCollationFn, so for one handle the later of the two calls wins.
QXW32_API int32_t QXAPI QXM_SetCollationFn(HLOCALE h, QXStrCollateFn fn) { return QXN_SetCollationFn(h, fn); }
QXW32_API int32_t QXAPI QXM_SetnCollationFn(HLOCALE h, QXStrnCollateFn fn) { return QXN_SetnCollationFn(h, fn); }
QXW32_API int32_t QXAPI QXM_SetTransformFn(HLOCALE h, QXStrTransformFn fn) { return QXN_SetTransformFn(h, fn); }
QXW32_API int32_t QXAPI QXM_SetnTransformFn(HLOCALE h, QXStrnTransformFn fn) { return QXN_SetnTransformFn(h, fn); }

}  // extern "C"
