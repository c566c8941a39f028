// Exported host locale information through a locale name or handle: in the identifier's code
// page (A), which only the character sets can write, or in UTF-16 (W).
#include "charset/host_code_page.h"
#include "config/host_locale_info.h"
#include "locale/platform_info.h"
#include "qxw32/platform.h"

using namespace qxw32;

namespace {

int32_t InfoStatus(int32_t written) { return written > 0 ? QXERR_OK : QXERR_BUFFER_TOO_SMALL; }

}  // namespace

extern "C" {

QXW32_API int32_t QXAPI QX_GetLCIDInfoFromLocaleNameA(const char* name, uint32_t lctype, char* buffer, int32_t size) {
  return InfoStatus(HostLocaleInfoA(PlatformInfoLcid(name), lctype, buffer, size));
}

QXW32_API int32_t QXAPI QX_GetLCIDInfoFromLocaleNameW(const char* name, uint32_t lctype, QXWCHAR* buffer,
                                                      int32_t size) {
  return InfoStatus(HostLocaleInfoW(PlatformInfoLcid(name), lctype, buffer, size));
}

QXW32_API int32_t QXAPI QX_GetLCIDInfoFromHLocaleA(HLOCALE h, uint32_t lctype, char* buffer, int32_t size) {
  return InfoStatus(HostLocaleInfoA(PlatformInfoLcid(h), lctype, buffer, size));
}

QXW32_API int32_t QXAPI QX_GetLCIDInfoFromHLocaleW(HLOCALE h, uint32_t lctype, QXWCHAR* buffer, int32_t size) {
  return InfoStatus(HostLocaleInfoW(PlatformInfoLcid(h), lctype, buffer, size));
}

}  // extern "C"
