// The exported conventions queries: thin forwards to FillConvInfo.
#include "numeric/conventions.h"
#include "qxw32/numeric.h"

using namespace qxw32;

namespace {

template <Variant V>
int32_t GetConvInfo(HLOCALE h, QXConvInfo* info) {
  // Refused before FillConvInfo, which gets info as the place to fill, is reached; a non-null info
  // is answered with QXERR_OK whatever the locale holds.
  if (info == nullptr) return QXERR_INVALID_ARGUMENT;
  FillConvInfo<V>(ToLocale(h), info);
  return QXERR_OK;
}

}  // namespace

extern "C" {

// The variant is the one difference between the three exports.
QXW32_API int32_t QXAPI QXN_GetConvInfo(HLOCALE h, QXConvInfo* info) { return GetConvInfo<Variant::kNarrow>(h, info); }
QXW32_API int32_t QXAPI QXW_GetConvInfo(HLOCALE h, QXConvInfo* info) { return GetConvInfo<Variant::kWide>(h, info); }
QXW32_API int32_t QXAPI QXM_GetConvInfo(HLOCALE h, QXConvInfo* info) { return GetConvInfo<Variant::kMulti>(h, info); }

}  // extern "C"
