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

/* Status codes: 0 on success, otherwise 0xCKK — facility C, kind of failure KK. */
#define QXERR_OK 0
#define QXERR_NO_CLIENT 0x105
#define QXERR_VERSION 0x106
#define QXERR_LIBRARY_OPEN 0x201
#define QXERR_LIBRARY_SEEK 0x203
#define QXERR_LIBRARY_READ 0x204
#define QXERR_LIBRARY_NOT_FOUND 0x205
#define QXERR_LIBRARY_VERSION 0x206
#define QXERR_LOCALE_NOT_FOUND 0x305
#define QXERR_INVALID_HLOCALE 0x307
#define QXERR_CATEGORY_CREATE 0x401
#define QXERR_CATEGORY_READ 0x404
#define QXERR_CATEGORY_NOT_FOUND 0x405
#define QXERR_INVALID_CATEGORY 0x407
#define QXERR_CATEGORY_NOT_AVAILABLE 0x408
#define QXERR_FILE_OPEN 0x501
#define QXERR_FILE_SEEK 0x503
#define QXERR_FILE_READ 0x504
#define QXERR_FILE_NOT_FOUND 0x505
#define QXERR_NO_MEMORY 0x601
#define QXERR_INVALID_POINTER 0x607
#define QXERR_BUFFER_TOO_SMALL 0x60C
#define QXERR_RESOURCE_LOAD 0x701
#define QXERR_RESOURCE_NOT_FOUND 0x705
#define QXERR_THREAD_TLS 0x801
#define QXERR_THREAD 0x807
#define QXERR_CLASS_NOT_FOUND 0xA05
#define QXERR_CONVERSION_NOT_READY 0xB01
#define QXERR_INVALID_CONVERSION 0xB07
#define QXERR_CONVERSION_OVERFLOW 0xB0A
#define QXERR_CONVERSION_BREAK 0xB0B
#define QXERR_CONVERSION_NOT_SINGLE_BYTE 0xB0C
#define QXERR_CONVERSION_INCOMPLETE 0xB0D
#define QXERR_INVALID_ARGUMENT 0xC07
#define QXERR_REGISTRY_OPEN 0xD01
#define QXERR_REGISTRY_CLOSE 0xD02
#define QXERR_REGISTRY_READ 0xD04
#define QXERR_MESSAGES_NOT_FOUND 0xE05
#define QXERR_LANGID_NOT_FOUND 0xF05
#define QXERR_EXTENSION_LOAD 0x1001
#define QXERR_EXTENSION_NOT_FOUND 0x1005
#define QXERR_EXTENSION_INIT 0x1006
#define QXERR_EXTENSION_UNSUPPORTED 0x1008

#endif /* QXW32_BASE_H */
