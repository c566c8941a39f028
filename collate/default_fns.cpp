/*
 * Fills a locale's collation slots with the built-in functions for its variant and method.
 * InstallDefaultCollateFns picks one of two installers by method, and the installer picks a row of
 * six functions by variant. Narrow and Multibyte rows both go to fns->narrow, since both take char
 * text; Wide rows go to fns->wide. The character rows need the three small wrappers for their
 * norix slot, while the collating rows name their norix functions directly.
 */
#include "collate/default_fns.h"

#include "collate/collate_data.h"
#include "collate/collating_fns.h"
#include "collate/norix.h"

namespace qxw32 {
namespace {

// The method-1 norix-compare slot: the wrapper around the character norix engine.
short QXAPI NarrowCharNorix(HLOCALE h, const char* s1, unsigned short n1, const char* s2, unsigned short n2,
                            unsigned char exact) {
  // NorixCompare hands its callback a CLocale pointer, but the character engine takes a handle, so
  // the lambda converts it back with ToHandle.
  return NorixCompare(h, s1, n1, s2, n2, exact, [](CLocale* l, const char* a, uint16_t m, const char* b, uint16_t n,
                                                   uint8_t e) { return __QXN_StrNorixCharCompare(ToHandle(l), a, m, b, n, e); });
}
short QXAPI WideCharNorix(HLOCALE h, const QXWCHAR* s1, unsigned short n1, const QXWCHAR* s2, unsigned short n2,
                          unsigned char exact) {
  return NorixCompare(h, s1, n1, s2, n2, exact,
                      [](CLocale* l, const QXWCHAR* a, uint16_t m, const QXWCHAR* b, uint16_t n, uint8_t e) {
                        return __QXW_StrNorixCharCompare(ToHandle(l), a, m, b, n, e);
                      });
}
short QXAPI MultiCharNorix(HLOCALE h, const char* s1, unsigned short n1, const char* s2, unsigned short n2,
                           unsigned char exact) {
  return NorixCompare(h, s1, n1, s2, n2, exact, [](CLocale* l, const char* a, uint16_t m, const char* b, uint16_t n,
                                                   uint8_t e) { return __QXM_StrNorixCharCompare(ToHandle(l), a, m, b, n, e); });
}

void InstallCharacterCompare(Variant variant, CollateFns* fns) {
  // Set ahead of the switch because the same function serves every variant under both methods.
  fns->collation_info = _QX_CollationInfo;
  switch (variant) {
    case Variant::kNarrow:
      // The rows are filled by position, and the second and sixth slots accept the same function,
      // as this row shows, so two entries swapped there would still compile.
      fns->narrow = {_QXN_StrCharCompare, _QXN_StrnCharCompare, _QXN_StrCharTransform, _QXN_StrnCharTransform,
                     NarrowCharNorix, _QXN_StrnCharCompare};
      break;
    case Variant::kWide:
      fns->wide = {_QXW_StrCharCompare, _QXW_StrnCharCompare, _QXW_StrCharTransform, _QXW_StrnCharTransform,
                   WideCharNorix, _QXW_BufferCharCompare};
      break;
    case Variant::kMulti:
      fns->narrow = {_QXM_StrCharCompare, _QXM_StrnCharCompare, _QXM_StrCharTransform, _QXM_StrnCharTransform,
                     MultiCharNorix, _QXM_BufferCharCompare};
      break;
  }
}

void InstallCollatingCompare(Variant variant, CollateFns* fns) {
  fns->collation_info = _QX_CollationInfo;
  switch (variant) {
    case Variant::kNarrow:
      fns->narrow = {NarrowStrCollate, _QXN_StrnCollate, _QXN_StrTransform, _QXN_StrnTransform,
                     _QXN_StrNorixCompare, _QXN_BufferCollate};
      break;
    case Variant::kWide:
      fns->wide = {_QXW_StrCollate, _QXW_StrnCollate, _QXW_StrTransform, _QXW_StrnTransform,
                   _QXW_StrNorixCompare, _QXW_BufferCollate};
      break;
    case Variant::kMulti:
      fns->narrow = {_QXM_StrCollate, _QXM_StrnCollate, _QXM_StrTransform, _QXM_StrnTransform,
                     _QXM_StrNorixCompare, MultiBufferCollate};
      break;
  }
}

}  // namespace

void InstallDefaultCollateFns(Variant variant, uint16_t method, CollateFns* fns) {
  // The two method values differ, so at most one installer runs and neither overwrites the other's
  // row.
  if (method == kMethodCharacter) InstallCharacterCompare(variant, fns);
  if (method == kMethodCollating) InstallCollatingCompare(variant, fns);
}

}  // namespace qxw32
