/* qxw32 — common definitions: export and calling-convention macros, text types, handles and
 * status codes. Every other qxw32 header includes this one. */
#ifndef QXW32_BASE_H
#define QXW32_BASE_H

#include <stddef.h>
#include <stdint.h>

#if defined(QXW32_BUILDING) && !defined(QXW32_STATIC)
#define QXW32_API __attribute__((visibility("default")))
#else
#define QXW32_API
#endif

/* The library's functions use one calling convention everywhere on x86-64 and aarch64. */
#define QXAPI

#ifdef __cplusplus
#define QXW32_BEGIN_DECLS extern "C" {
#define QXW32_END_DECLS }
#else
#define QXW32_BEGIN_DECLS
#define QXW32_END_DECLS
#endif

#ifdef __cplusplus
#define QXW32_STATIC_ASSERT(cond, what) static_assert(cond, what)
#else
#define QXW32_STATIC_ASSERT(cond, what) _Static_assert(cond, what)
#endif

/* A 16-bit text unit. It is never wchar_t, which is 32 bits wide on Linux. */
#ifdef __cplusplus
typedef char16_t QXWCHAR;
#else
typedef uint16_t QXWCHAR;
#endif

/* Predicates answer with one byte: 1 true, 0 false. */
typedef unsigned char QXBOOL;

/* A locale handle: the locale object itself, never dereferenced by callers. */
typedef struct QXLocaleObject* HLOCALE;

/* Records that cross the interface are packed in their documented field order. A pointer field
 * has the platform's width, so on a 64-bit host every offset behind a pointer is 4 bytes larger
 * per pointer in front of it than the 32-bit layout documents. */
#define QXW32_POINTER_GROWTH (sizeof(void*) - 4u)

#include "status.h"

#endif /* QXW32_BASE_H */
