/* qxw32 — locale library configuration and file search. */
#ifndef QXW32_CONFIG_H
#define QXW32_CONFIG_H

#include "base.h"

QXW32_BEGIN_DECLS

#define QX_PATH_SIZE 260

#pragma pack(push, 1)
/* A locale library known to the client (272 bytes). */
typedef struct QXLibraryInfo {
  uint8_t version[4];            /* the library header's version stamp */
  char path[QX_PATH_SIZE];
  uint16_t entryCount;           /* directory entries */
  uint16_t localeCount;          /* locale entries */
  uint16_t otherCount;           /* entries of the second kind */
  uint16_t number;               /* the library's number in the client */
} QXLibraryInfo;
#pragma pack(pop)

QXW32_STATIC_ASSERT(sizeof(QXLibraryInfo) == 272, "QXLibraryInfo layout");

QXW32_END_DECLS

#endif /* QXW32_CONFIG_H */
