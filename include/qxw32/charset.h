/* qxw32 — character sets: the built-in sets "WIN1252", "Unicode", "DOS437" and "DOS850", the
 * sets of the client's locale libraries, and their names and descriptions.
 *
 * A locale library carries a character set as a directory entry of the second kind named after
 * the set; the entry's offset points at a u32 byte length followed by the set's block. */
#ifndef QXW32_CHARSET_H
#define QXW32_CHARSET_H

#include "base.h"

QXW32_BEGIN_DECLS

#define QX_CHARSET_NAME_SIZE 32

/* CharacterSetInfo source values. */
#define QX_CHARSET_SOURCE_RESOURCE 1
#define QX_CHARSET_SOURCE_LIBRARY 2
#define QX_CHARSET_SOURCE_UNICODE 3

#pragma pack(push, 1)
/* The head of a character-set block and where it came from (42 bytes). */
typedef struct CharacterSetInfo {
  char name[QX_CHARSET_NAME_SIZE];
  uint8_t attributes[4];
  uint16_t width;   /* bytes of the widest character */
  uint16_t family;  /* 1 DOS, 2 Windows, 11 Macintosh, 13 other, 14 Unicode */
  uint16_t source;  /* QX_CHARSET_SOURCE_* */
} CharacterSetInfo;
#pragma pack(pop)

QXW32_STATIC_ASSERT(sizeof(CharacterSetInfo) == 42, "CharacterSetInfo layout");

/* 4 plus the character sets of every library of the calling client; QXERR_NO_CLIENT when the
 * process is not registered. */
QXW32_API unsigned short QXAPI QX_GetCharacterSetCount(void);

/* The name of set number index (from 1) into buffer, cut to size - 1 characters; answers its
 * length. 1-4 are the built-in names; from 5 on the libraries follow in order, each with its
 * sets from the last to the first. 0 for index 0 or beyond the last set; QXERR_NO_CLIENT. */
QXW32_API unsigned short QXAPI QX_GetCharacterSetName(unsigned short index, char* buffer, unsigned short size);

/* Describes the set of that name: Unicode ("Unicode" or "WIN1200", case ignored), a built-in
 * resource, or else the first of the client's libraries that holds it, the current library
 * first. QXERR_NO_CLIENT, QXERR_LIBRARY_NOT_FOUND (no library), QXERR_LOCALE_NOT_FOUND (no
 * such set), QXERR_LIBRARY_SEEK, QXERR_LIBRARY_READ, QXERR_INVALID_ARGUMENT (null argument). */
QXW32_API unsigned short QXAPI QX_GetCharacterSetInfo(const char* name, CharacterSetInfo* info);

/* Writes the set name of a family and code page into buffer (QX_CHARSET_NAME_SIZE bytes):
 * family 1 and 3 "DOS" + code page, 2 "WIN" + code page, 6 "ROMAN8", 11 "MAC", 14 "Unicode",
 * 0, negative or above 14 the code page alone, any other family an empty string. Answers 0. */
QXW32_API int32_t QXAPI QX_MakeCharacterSetName(char* buffer, short family, unsigned short codePage);

/* The character-set part of a locale name (after the first "." up to ";", "@" or the end) into
 * buffer (QX_CHARSET_NAME_SIZE bytes, longer parts are cut); 0. Without a "." the buffer
 * receives an empty string and the answer is QXERR_INVALID_HLOCALE. */
QXW32_API unsigned short QXAPI QX_GetLocaleCharacterSetName(const char* localeName, char* buffer);
/* The same for the name an open locale was opened with. */
QXW32_API unsigned short QXAPI QX_GetHlocaleCharacterSetName(HLOCALE h, char* buffer);

QXW32_END_DECLS

#endif /* QXW32_CHARSET_H */
