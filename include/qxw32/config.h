/* qxw32 — locale library configuration and file search. */
#ifndef QXW32_CONFIG_H
#define QXW32_CONFIG_H

#include "base.h"

QXW32_BEGIN_DECLS

#define QX_PATH_SIZE 260

/* Capacities, terminator included, of the four parts QX_FnSplit writes. The drive part is as
 * large as the others because a network name puts the server and the share into it. */
#define QX_MAXDRIVE 256
#define QX_MAXDIR 256
#define QX_MAXFILE 256
#define QX_MAXEXT 256

/* QX_FnSplit result bits. */
#define QX_FNSPLIT_WILDCARDS 0x01
#define QX_FNSPLIT_EXTENSION 0x02
#define QX_FNSPLIT_FILENAME 0x04
#define QX_FNSPLIT_DIRECTORY 0x08
#define QX_FNSPLIT_DRIVE 0x10

#pragma pack(push, 1)
/* A locale library known to the client (272 bytes). */
typedef struct QXLibraryInfo {
  uint8_t version[4];            /* the library header's version stamp */
  char path[QX_PATH_SIZE];       /* truncated to 259 bytes when longer */
  uint16_t entryCount;           /* directory entries */
  uint16_t localeCount;          /* locale entries */
  uint16_t otherCount;           /* entries of the second kind */
  uint16_t number;               /* the library's number in the client */
} QXLibraryInfo;
#pragma pack(pop)

QXW32_STATIC_ASSERT(sizeof(QXLibraryInfo) == 272, "QXLibraryInfo layout");

/* Adds a locale library file to the calling client; a path already listed adds nothing. The
 * first library's header is read at once; later ones are read when first used. With makeCurrent
 * (always for the first library) a library added by this call whose file exists becomes the
 * current one. QXERR_NO_CLIENT, QXERR_INVALID_ARGUMENT for a null or empty path,
 * QXERR_NO_MEMORY, else QXERR_OK. */
QXW32_API int32_t QXAPI QX_SetLocaleLibrary(const char* path, unsigned char makeCurrent);

/* Fills info from the client's libraries in order until the one of that number:
 * QXERR_OK; QXERR_LIBRARY_NOT_FOUND when none has it (info then describes the last library,
 * or is untouched when the client has none); QXERR_NO_CLIENT; QXERR_INVALID_ARGUMENT for a
 * null info. */
QXW32_API int32_t QXAPI QX_GetLibraryInfo(unsigned short number, QXLibraryInfo* info);

/* Finds fileName, in order, in the directory of the library's own module, the current
 * directory, each directory of the registry's QXAPIPATH list, the data directory, the system
 * directory, and each directory of PATH, and writes the full path. A name holding "/" is
 * looked up below each of those directories as given. *size is the capacity of path on entry;
 * when the path and its terminator need more, *size receives the bytes needed, path is left
 * alone and the answer is QXERR_BUFFER_TOO_SMALL (a null path or size has no capacity).
 * QXERR_FILE_NOT_FOUND when no place holds a regular file of that name, or the name is null
 * or empty. */
QXW32_API int32_t QXAPI QX_GetFilePath(const char* fileName, char* path, unsigned long* size);

/* Splits a DOS file name into drive ("C:"), directory (with its trailing "\"), name and
 * extension (with its "."), or a network one (\\server\share\dir\file.ext) into the drive
 * \\server\share, the directory between the share and the last "\" (or "\"), the name up to
 * the first "." and the extension from it. Only "\" separates; "/" is an ordinary character.
 * Null output pointers are skipped; each part is cut to its QX_MAX* capacity. Answers the
 * QX_FNSPLIT_* bits of the parts present. */
QXW32_API int QXAPI QX_FnSplit(const char* filePlan, char* drive, char* dir, char* name, char* ext);

QXW32_END_DECLS

#endif /* QXW32_CONFIG_H */
