/* qxw32 — clients, threads, version and handle validation. */
#ifndef QXW32_FRAME_H
#define QXW32_FRAME_H

#include "base.h"

QXW32_BEGIN_DECLS

#pragma pack(push, 1)
/* Filled by QX_GetClientInfo: 20 bytes on a 32-bit host, 24 on a 64-bit one (one pointer). */
typedef struct QXClientInfo {
  uint8_t major;                     /* 1 */
  uint8_t minor;                     /* 1 */
  uint8_t release;                   /* 1 */
  uint8_t flags;                     /* 0x20 */
  const char* currentLibraryName;    /* owned by the client */
  uint16_t reserved1;                /* 0 */
  uint16_t libraryLocaleCount;       /* locale entries of the current library */
  uint16_t reserved2;                /* 0 */
  uint16_t localeCount;              /* locales in the client's list */
  uint16_t conversionCount;          /* conversions in the client's list */
  uint16_t lastLibraryNumber;        /* number of the last library in the client's list */
} QXClientInfo;
#pragma pack(pop)

QXW32_STATIC_ASSERT(sizeof(QXClientInfo) == 20 + QXW32_POINTER_GROWTH, "QXClientInfo layout");

/* Registers the calling process; the version must be 1.1.1. */
QXW32_API int32_t _QX_InitClient(short major, short minor, short release);
/* Unregisters the calling thread and releases the client; -1 when the process has none. */
QXW32_API int32_t QXAPI QX_Exit(void);
QXW32_API int32_t QXAPI QX_GetClientInfo(QXClientInfo* info);

/* Four bytes: major 1, minor 1, release 1, 0x20. */
QXW32_API const unsigned char* QXAPI _QX_GetAPIVersion(void);
/* "Jul 26 1995" and "17:14:20". */
QXW32_API const char* QXAPI _QX_GetAPIDate(void);
QXW32_API const char* QXAPI _QX_GetAPITime(void);

/* 1 when h is a locale of the calling process's client, else 0. */
QXW32_API QXBOOL QXAPI QX_IsValidHlocale(HLOCALE h);

/* The old exit notification; does nothing and answers 1. */
QXW32_API int QXAPI WEP(void);

QXW32_END_DECLS

#endif /* QXW32_FRAME_H */
