/* qxw32 — opening, updating, closing and describing locales; categories; system locales. */
#ifndef QXW32_LOCALE_H
#define QXW32_LOCALE_H

#include "base.h"
#include "config.h"

QXW32_BEGIN_DECLS

/* Category bits; a category mask combines them. The index of a category is its bit's position. */
#define QXC_COLLATE 0x01
#define QXC_CTYPE 0x02
#define QXC_TIME 0x04
#define QXC_MONETARY 0x08
#define QXC_NUMERIC 0x10
#define QXC_MESSAGE 0x20
#define QXC_soundex 0x40
#define QXC_userdef 0x80
#define QXC_ALL 0xFF
#define QX_CATEGORY_COUNT 8

/* Locale variants. */
#define QX_VARIANT_NARROW 1
#define QX_VARIANT_WIDE 2
#define QX_VARIANT_MULTIBYTE 3

#pragma pack(push, 1)
/* The description every locale carries, as stored in a locale library (114 bytes). */
typedef struct QXLocaleInfo {
  char name[32];
  uint8_t version[4];
  char description[32];
  uint8_t owner;                  /* 0: the system client's; otherwise the opening client's */
  uint8_t variant;                /* QX_VARIANT_* */
  uint16_t reserved1;
  uint16_t reserved2;
  uint8_t minCharSize;
  uint8_t maxCharSize;
  uint16_t reserved3;             /* 6 in the system locales */
  uint16_t reserved4;
  uint16_t categoryMask;          /* categories the library holds */
  uint32_t categoryOffsets[QX_CATEGORY_COUNT];
} QXLocaleInfo;

/* Filled by QX_GetLocaleInfo, QX_GetNamedLocaleInfo and QX_GetHlocaleInfo
 * (398 bytes on a 32-bit host; one pointer). */
typedef struct QXLocaleDetails {
  uint8_t version[4];
  const char* fullName;           /* QX_GetHlocaleInfo only; owned by the locale */
  char name[32];
  char description[32];
  char libraryName[QX_PATH_SIZE];
  char characterSetName[32];
  uint16_t position;              /* in the library directory, from 1 */
  uint16_t variant;
  uint16_t reserved1;
  uint16_t recordCounts[QX_CATEGORY_COUNT];
  uint16_t categoryMask;
  uint8_t reserved2[6];
  uint16_t minCharSize;
  uint16_t maxCharSize;
} QXLocaleDetails;

/* Filled by QX_GetCategoryInfo (74 bytes). */
typedef struct QXCategoryInfo {
  char name[32];
  char description[32];
  uint16_t categoryBit;
  uint16_t recordNumber;
  uint8_t defaultFlag;
  uint8_t builtinFlag;
  uint32_t payloadSize;           /* userdef only: record size less 70 */
} QXCategoryInfo;

/* The 70-byte record that heads every category's data block and every category record of a
 * locale library. */
typedef struct QXCategoryRecord {
  uint32_t size;                  /* the record's size in its library, these 70 bytes included */
  char name[32];                  /* "POSIX" for built-in data */
  char description[32];
  uint8_t defaultFlag;            /* taken by opens of a name without modifier */
  uint8_t builtinFlag;            /* 1: built-in data; 0: buffers the category owns */
} QXCategoryRecord;

/* The user-defined category's data block, returned by QX_GetUserDefLocation (78 bytes on a
 * 32-bit host; one pointer). The payload length is record.size - 70 for loaded data. */
typedef struct QXUserDefData {
  QXCategoryRecord record;
  uint32_t reserved;              /* always 0 */
  const void* payload;            /* null for built-in data */
} QXUserDefData;
#pragma pack(pop)

QXW32_STATIC_ASSERT(sizeof(QXLocaleInfo) == 114, "QXLocaleInfo layout");
QXW32_STATIC_ASSERT(sizeof(QXLocaleDetails) == 398 + QXW32_POINTER_GROWTH, "QXLocaleDetails layout");
QXW32_STATIC_ASSERT(sizeof(QXCategoryInfo) == 74, "QXCategoryInfo layout");
QXW32_STATIC_ASSERT(sizeof(QXCategoryRecord) == 70, "QXCategoryRecord layout");
QXW32_STATIC_ASSERT(sizeof(QXUserDefData) == 78 + QXW32_POINTER_GROWTH, "QXUserDefData layout");

/* Opens a locale by name; categories outside categoryMask get the built-in C/POSIX data. */
QXW32_API int32_t QXAPI QX_OpenLocale(HLOCALE* result, unsigned short categoryMask, const char* name);
QXW32_API int32_t QXAPI QX_OpenLocaleWithLDID(HLOCALE* result, unsigned short categoryMask, short ldid);
QXW32_API int32_t QXAPI QX_OpenLocaleWithLDName(HLOCALE* result, unsigned short categoryMask,
                                                const char* ldName);
/* Opens, with the given mask, the locale named in model's description. */
QXW32_API int32_t QXAPI QX_OpenThreadLocale(HLOCALE* result, HLOCALE model, unsigned short categoryMask);
/* Replaces, in place, the categories of *h named in the mask by those of name. */
QXW32_API int32_t QXAPI QX_UpdateLocale(HLOCALE* h, unsigned short categoryMask, const char* name);
/* Parks the locale for reuse (or destroys it) and clears *h. Only the opening thread may close.
 * A system locale stays alive: closing it only clears *h. */
QXW32_API int32_t QXAPI QX_CloseLocale(HLOCALE* h);

QXW32_API int32_t QXAPI QX_GetLocaleInfo(unsigned short index, QXLocaleDetails* details,
                                         const QXLibraryInfo* library);
QXW32_API int32_t QXAPI QX_GetNamedLocaleInfo(const char* name, QXLocaleDetails* details);
QXW32_API int32_t QXAPI QX_GetHlocaleInfo(HLOCALE h, QXLocaleDetails* details);
QXW32_API int32_t QXAPI QX_GetCategoryInfo(const QXLocaleDetails* details, unsigned short categoryBit,
                                           unsigned short recordNumber, QXCategoryInfo* info);

/* The name of h's category of that bit ("POSIX" for built-in data); name holds 32 bytes. */
QXW32_API int32_t QXAPI QX_GetFullCategoryName(HLOCALE h, unsigned short categoryBit, char* name);

/* Plain storage for the platform compares and mappings. */
QXW32_API uint32_t QXAPI QX_GetCmpFlags(HLOCALE h);
QXW32_API void QXAPI QX_SetCmpFlags(HLOCALE h, uint32_t flags);
QXW32_API uint32_t QXAPI QX_GetMapFlags(HLOCALE h);
QXW32_API void QXAPI QX_SetMapFlags(HLOCALE h, uint32_t flags);
/* The host locale identifier of a platform locale opened with collation, else 0. */
QXW32_API uint32_t QXAPI QX_GetLCID(HLOCALE h);
/* The user-defined category's data block of h. */
QXW32_API QXUserDefData* QXAPI QX_GetUserDefLocation(HLOCALE h);

/* One item of h's locale data into item: a string of the locale's text units (char for Narrow
 * and Multibyte, QXWCHAR for Wide), or a day number where an item documents one.
 * - Items 1-115 are the time category's: abbreviated day names 1-7 and full ones 8-14 (Sunday
 *   first), abbreviated month names 15-26 and full ones 28-39 (January first), AM 41 and PM 42,
 *   the date-time 43, date 44, time 45, 12-hour time 46, era date 47 and era year 48 formats,
 *   the names 49-64 and second names 65-80 of eras 1-16 (the newest first; empty beyond the
 *   locale's eras), their start 81-96 and end 97-112 dates as Julian day numbers (four
 *   little-endian bytes; zero beyond the eras), the labels of the dates before 113 and after
 *   114 all eras, and the short date format 115. A time text takes at most 64 units.
 * - Items 180, 181 and 182 are the messages category's yes characters, no characters and
 *   message name.
 * - Item 256 is the path of the library file that holds the locale, as char text in every
 *   variant (at most QX_PATH_SIZE bytes).
 * QXERR_INVALID_CATEGORY for an item number no category answers (27 and 40 among them),
 * QXERR_INVALID_HLOCALE for a handle of no variant. */
QXW32_API int32_t QXAPI QX_GetLocaleItem(HLOCALE h, void* item, unsigned short itemId);

/* The built-in system locales, alive from the first _QX_InitClient until the library unloads. */
QXW32_API HLOCALE QXAPI QXN_GetSysLocale(void);
QXW32_API HLOCALE QXAPI QXW_GetSysLocale(void);
QXW32_API HLOCALE QXAPI QXM_GetSysLocale(void);

QXW32_END_DECLS

#endif /* QXW32_LOCALE_H */
