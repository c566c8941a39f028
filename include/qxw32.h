/* qxw32 — locale library. Include this one header and link with -lqxw32
 * (or use `pkg-config --cflags --libs qxw32`). */
#ifndef QXW32_H
#define QXW32_H

#include "qxw32/version.h"
#include "qxw32/base.h"
#include "qxw32/frame.h"
#include "qxw32/memory.h"
#include "qxw32/messages.h"
#include "qxw32/config.h"
#include "qxw32/platform.h"
#include "qxw32/names.h"
#include "qxw32/locale.h"
#include "qxw32/collate.h"
#include "qxw32/extension.h"
#include "qxw32/charset.h"
#include "qxw32/conversion.h"
#include "qxw32/navigation.h"
#include "qxw32/ctype.h"
#include "qxw32/string.h"
#include "qxw32/match.h"
#include "qxw32/soundex.h"
#include "qxw32/numeric.h"
#include "qxw32/bcd.h"
#include "qxw32/time.h"
#include "qxw32/print.h"

#endif /* QXW32_H */
