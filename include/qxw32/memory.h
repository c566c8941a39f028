/* qxw32 — memory services: blocks that the library hands over or expects. */
#ifndef QXW32_MEMORY_H
#define QXW32_MEMORY_H

#include "base.h"

QXW32_BEGIN_DECLS

/* Allocates size zero-filled bytes into *block; QXERR_NO_MEMORY and null on failure. */
QXW32_API int32_t QXAPI _QX_AllocMemory(unsigned long size, void** block);
/* Resizes *block (null allocates; size 0 frees, stores null and answers QXERR_NO_MEMORY). On
 * failure *block becomes null: keep your own copy of the old pointer to free it. */
QXW32_API int32_t QXAPI _QX_ReallocMemory(unsigned long size, void** block);
/* Frees a block of these services; null is ignored. Answers 0. */
QXW32_API int32_t QXAPI _QX_FreeMemory(void* block);
/* Forward copies of count bytes between areas that do not overlap. Both answer 0. */
QXW32_API int32_t QXAPI _QX_MemoryCopy(void* destination, const void* source, unsigned long count);
QXW32_API int32_t QXAPI _QX_HMemoryCopy(void* destination, const void* source, unsigned long count);

QXW32_END_DECLS

#endif /* QXW32_MEMORY_H */
