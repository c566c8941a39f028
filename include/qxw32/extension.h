/* qxw32 — extension modules: a shared object that collates for the locales whose collate record
 * names it, in place of collation tables. */
#ifndef QXW32_EXTENSION_H
#define QXW32_EXTENSION_H

#include "base.h"

QXW32_BEGIN_DECLS

/* A module exports these three functions under these names.
 *
 * Init is called once for every locale that attaches the module, with the interface version
 * 1, 1 and the address at which the library is mapped; 0 accepts, anything else refuses the
 * open (QXERR_EXTENSION_INIT).
 *
 * Query is then called with the name the locale is being opened with, the category index 0
 * (collate) and a table of QXEXI_TABLE_SIZE zero bytes, read as pointer-wide slots. The module
 * writes its functions into the slots below: they are called exactly like the library's own
 * functions of the same role (collate.h), with the locale handle first — the Wide signatures
 * for a Wide locale, the char signatures otherwise. The collation-info slot is required
 * (without it the open fails with QXERR_EXTENSION_UNSUPPORTED); a slot left null keeps the
 * locale's own function.
 *
 * Exit is called once for every attach when its locale is released, before the module is
 * unloaded. The module is loaded once per locale that uses it, so one that serves several
 * locales counts its Inits and Exits. */
#define QXEXI_INIT_NAME "QXEXI_Init"
#define QXEXI_QUERY_NAME "QXEXI_Query"
#define QXEXI_EXIT_NAME "QXEXI_Exit"
typedef int (QXAPI* QXEXIInitFn)(unsigned short major, unsigned short minor, void* libraryModule);
typedef void (QXAPI* QXEXIQueryFn)(const char* localeName, unsigned short categoryIndex, void* table);
typedef void (QXAPI* QXEXIExitFn)(void);

#define QXEXI_TABLE_SIZE 1024
#define QXEXI_SLOT_COLLATION_INFO 0 /* QXCollationInfoFn, required */
#define QXEXI_SLOT_STR_COLLATE 1    /* QXStrCollateFn or QXWStrCollateFn */
#define QXEXI_SLOT_STRN_COLLATE 2   /* QXStrnCollateFn or QXWStrnCollateFn */
#define QXEXI_SLOT_STR_TRANSFORM 3  /* QXStrTransformFn or QXWStrTransformFn */
#define QXEXI_SLOT_STRN_TRANSFORM 4 /* QXStrnTransformFn or QXWStrnTransformFn */
#define QXEXI_SLOT_BUFFER_COLLATE 5 /* QXBufferCollateFn or QXWBufferCollateFn */
#define QXEXI_SLOT_UNUSED 6         /* accepted, called by nothing */
#define QXEXI_SLOT_NORIX_COMPARE 7  /* QXNorixCompareFn or QXWNorixCompareFn */

QXW32_END_DECLS

#endif /* QXW32_EXTENSION_H */
