// What the benchmark programs share: the library's Narrow system locale and glibc's C locale,
// each made once for the process.
#pragma once

#include <locale.h>

#include "qxw32.h"

namespace bench_support {

inline HLOCALE NarrowSystemLocale() {
  static HLOCALE locale = [] {
    _QX_InitClient(1, 1, 1);
    return QXN_GetSysLocale();
  }();
  return locale;
}

inline locale_t CLocale() {
  static locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return locale;
}

}  // namespace bench_support
