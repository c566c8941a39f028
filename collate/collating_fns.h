// The method-2 collation functions that have no exported name: the Narrow str-collate and the
// Multibyte buffer-collate.
#pragma once

#include "qxw32/collate.h"

namespace qxw32 {

short QXAPI NarrowStrCollate(HLOCALE h, const char* s1, const char* s2);
short QXAPI MultiBufferCollate(HLOCALE h, const char* b1, unsigned short size1, const char* b2,
                               unsigned short size2);

}  // namespace qxw32
