/* qxw32 — character classes and translations: the locale's named classes, classifying
 * characters, and mapping characters and strings through the locale's translations.
 *
 * Narrow text is char, one byte per character. Wide text is QXWCHAR, one unit per character.
 * Multibyte text is char in which a lead byte and the byte after it are one character, code
 * lead * 256 + trail; its counts (source count, destination size, the count of StrnUpper)
 * count characters, so a Multibyte destination of size n needs room for 2 * n bytes and the
 * terminator.
 *
 * The per-variant operations take the handle as given and do not check it; a handle must be of
 * the variant of the prefix. A translation index that names none of the locale's translations
 * leaves a single character unchanged. */
#ifndef QXW32_CTYPE_H
#define QXW32_CTYPE_H

#include "base.h"

QXW32_BEGIN_DECLS

/* The class bits of the built-in C/POSIX data. Bit 31 is reserved: class tests ignore it. */
#define QX_CLASS_SPACE 0x01u
#define QX_CLASS_DIGIT 0x02u
#define QX_CLASS_LOWER 0x04u
#define QX_CLASS_UPPER 0x08u
#define QX_CLASS_XDIGIT 0x10u
#define QX_CLASS_CNTRL 0x20u
#define QX_CLASS_PUNCT 0x40u
#define QX_CLASS_BLANK 0x80u
#define QX_CLASS_RESERVED 0x80000000u

#define QX_CLASS_NAME_SIZE 16
#define QX_TRANSLATION_NAME_SIZE 16

#pragma pack(push, 1)
/* Filled by QX_GetClassInfo (20 bytes). */
typedef struct ClassInfo {
  char name[QX_CLASS_NAME_SIZE];
  uint32_t value;
} ClassInfo;

/* Filled by QX_GetTranslationInfo (18 bytes). */
typedef struct TranslationInfo {
  char name[QX_TRANSLATION_NAME_SIZE];
  uint16_t index; /* 0-based, as the per-variant operations take it */
} TranslationInfo;
#pragma pack(pop)
QXW32_STATIC_ASSERT(sizeof(ClassInfo) == 20, "ClassInfo layout");
QXW32_STATIC_ASSERT(sizeof(TranslationInfo) == 18, "TranslationInfo layout");

/* --- The locale's classes and translations (a handle of any variant) --- */

/* The number of named classes; QXERR_INVALID_HLOCALE for a handle of no known variant. */
QXW32_API unsigned short QXAPI QX_GetClassCount(HLOCALE h);
/* Describes class number index (from 1). The record is cleared first. QXERR_INVALID_ARGUMENT
 * for index 0 or a null record, QXERR_CLASS_NOT_FOUND beyond the count. */
QXW32_API int32_t QXAPI QX_GetClassInfo(HLOCALE h, unsigned short index, ClassInfo* info);
/* The value of the named class; 0 when the locale has no class of that name. */
QXW32_API uint32_t QXAPI QX_GetClassValue(HLOCALE h, const char* name);
QXW32_API QXBOOL QXAPI QX_IsValidClassName(HLOCALE h, const char* name);

/* The number of translations; QXERR_INVALID_HLOCALE for a handle of no known variant. */
QXW32_API unsigned short QXAPI QX_GetTranslationCount(HLOCALE h);
/* Describes translation number index (from 1): its name and its 0-based index. Statuses as
 * QX_GetClassInfo. */
QXW32_API int32_t QXAPI QX_GetTranslationInfo(HLOCALE h, unsigned short index, TranslationInfo* info);
/* The 0-based index of the named translation. An unknown name also answers 0, the index of
 * the first translation: test the name with QX_IsValidTranslationName first. */
QXW32_API short QXAPI QX_GetTranslationIndex(HLOCALE h, const char* name);
QXW32_API QXBOOL QXAPI QX_IsValidTranslationName(HLOCALE h, const char* name);

/* --- Classifying --- */

/* 1 when the class value of ch, bit 31 cleared, has any bit of mask. */
QXW32_API QXBOOL QXAPI QXN_IsClass(HLOCALE h, unsigned char ch, uint32_t mask);
QXW32_API QXBOOL QXAPI QXW_IsClass(HLOCALE h, unsigned short ch, uint32_t mask);
QXW32_API QXBOOL QXAPI QXM_IsClass(HLOCALE h, unsigned short ch, uint32_t mask);
/* The class value of ch as stored, bit 31 included. */
QXW32_API uint32_t QXAPI QXN_GetCharClass(HLOCALE h, unsigned char ch);
QXW32_API uint32_t QXAPI QXW_GetCharClass(HLOCALE h, unsigned short ch);
QXW32_API uint32_t QXAPI QXM_GetCharClass(HLOCALE h, unsigned short ch);
/* 1 when every character of s is in the class (an empty string answers 1). */
QXW32_API QXBOOL QXAPI QXN_IsStrClass(HLOCALE h, const char* s, uint32_t mask);
QXW32_API QXBOOL QXAPI QXW_IsStrClass(HLOCALE h, const QXWCHAR* s, uint32_t mask);
QXW32_API QXBOOL QXAPI QXM_IsStrClass(HLOCALE h, const char* s, uint32_t mask);

/* --- One character: never a multi-character mapping --- */

/* ch through the locale's "toupper" / "tolower" translation, or through translation index;
 * ch itself when it has no mapping or the locale has no such translation. */
QXW32_API unsigned char QXAPI QXN_ToUpper(HLOCALE h, unsigned char ch);
QXW32_API unsigned short QXAPI QXW_ToUpper(HLOCALE h, unsigned short ch);
QXW32_API unsigned short QXAPI QXM_ToUpper(HLOCALE h, unsigned short ch);
QXW32_API unsigned char QXAPI QXN_ToLower(HLOCALE h, unsigned char ch);
QXW32_API unsigned short QXAPI QXW_ToLower(HLOCALE h, unsigned short ch);
QXW32_API unsigned short QXAPI QXM_ToLower(HLOCALE h, unsigned short ch);
QXW32_API unsigned char QXAPI QXN_ToTranslation(HLOCALE h, unsigned char ch, short index);
QXW32_API unsigned short QXAPI QXW_ToTranslation(HLOCALE h, unsigned short ch, short index);
QXW32_API unsigned short QXAPI QXM_ToTranslation(HLOCALE h, unsigned short ch, short index);

/* --- Strings ---
 * The destination receives at most size characters and a terminator (size + 1 characters of
 * room). A multi-character mapping applies only where its target fits in what is left of size
 * (and, for the Strn forms, its source within what is left of count); otherwise the single
 * character is copied unchanged. A mapping's source may be compared with characters beyond
 * count, never beyond the terminator. Answers 1 when a multi-character mapping was applied,
 * else 0; an index that names no translation answers 0 with the destination empty.
 *
 * The Strn forms translate at most count characters. Wide ends the destination after its
 * output; Narrow and Multibyte end it only when nothing was written, and otherwise leave it
 * unterminated. */
QXW32_API unsigned short QXAPI QXN_StrTranslation(HLOCALE h, char* destination, const char* source, short index,
                                                  unsigned short size);
QXW32_API unsigned short QXAPI QXW_StrTranslation(HLOCALE h, QXWCHAR* destination, const QXWCHAR* source,
                                                  short index, unsigned short size);
QXW32_API unsigned short QXAPI QXM_StrTranslation(HLOCALE h, char* destination, const char* source, short index,
                                                  unsigned short size);
QXW32_API unsigned short QXAPI QXN_StrnTranslation(HLOCALE h, char* destination, const char* source, short index,
                                                   unsigned short count, unsigned short size);
QXW32_API unsigned short QXAPI QXW_StrnTranslation(HLOCALE h, QXWCHAR* destination, const QXWCHAR* source,
                                                   short index, unsigned short count, unsigned short size);
QXW32_API unsigned short QXAPI QXM_StrnTranslation(HLOCALE h, char* destination, const char* source, short index,
                                                   unsigned short count, unsigned short size);

/* Through "toupper" / "tolower". A locale without that translation copies instead and
 * answers 0: StrUpperEx / StrLowerEx copy at most size characters and the terminator; the
 * Strn forms copy count characters (at most size) as StrnCpy does. */
QXW32_API unsigned short QXAPI QXN_StrUpperEx(HLOCALE h, char* destination, const char* source, unsigned short size);
QXW32_API unsigned short QXAPI QXW_StrUpperEx(HLOCALE h, QXWCHAR* destination, const QXWCHAR* source,
                                              unsigned short size);
QXW32_API unsigned short QXAPI QXM_StrUpperEx(HLOCALE h, char* destination, const char* source, unsigned short size);
QXW32_API unsigned short QXAPI QXN_StrLowerEx(HLOCALE h, char* destination, const char* source, unsigned short size);
QXW32_API unsigned short QXAPI QXW_StrLowerEx(HLOCALE h, QXWCHAR* destination, const QXWCHAR* source,
                                              unsigned short size);
QXW32_API unsigned short QXAPI QXM_StrLowerEx(HLOCALE h, char* destination, const char* source, unsigned short size);
QXW32_API unsigned short QXAPI QXN_StrnUpperEx(HLOCALE h, char* destination, const char* source,
                                               unsigned short count, unsigned short size);
QXW32_API unsigned short QXAPI QXW_StrnUpperEx(HLOCALE h, QXWCHAR* destination, const QXWCHAR* source,
                                               unsigned short count, unsigned short size);
QXW32_API unsigned short QXAPI QXM_StrnUpperEx(HLOCALE h, char* destination, const char* source,
                                               unsigned short count, unsigned short size);
QXW32_API unsigned short QXAPI QXN_StrnLowerEx(HLOCALE h, char* destination, const char* source,
                                               unsigned short count, unsigned short size);
QXW32_API unsigned short QXAPI QXW_StrnLowerEx(HLOCALE h, QXWCHAR* destination, const QXWCHAR* source,
                                               unsigned short count, unsigned short size);
QXW32_API unsigned short QXAPI QXM_StrnLowerEx(HLOCALE h, char* destination, const char* source,
                                               unsigned short count, unsigned short size);

/* In place; answer s. At most the first 4095 Narrow characters, 2047 Wide characters or 4095
 * bytes of Multibyte characters are converted. The text never grows beyond the string's own
 * length (the Strn forms: beyond min(count, length)). Wide ends the string after the converted
 * characters; Narrow and Multibyte leave the characters after them in place. */
QXW32_API char* QXAPI QXN_StrUpper(HLOCALE h, char* s);
QXW32_API QXWCHAR* QXAPI QXW_StrUpper(HLOCALE h, QXWCHAR* s);
QXW32_API char* QXAPI QXM_StrUpper(HLOCALE h, char* s);
QXW32_API char* QXAPI QXN_StrLower(HLOCALE h, char* s);
QXW32_API QXWCHAR* QXAPI QXW_StrLower(HLOCALE h, QXWCHAR* s);
QXW32_API char* QXAPI QXM_StrLower(HLOCALE h, char* s);
QXW32_API char* QXAPI QXN_StrnUpper(HLOCALE h, char* s, unsigned short count);
QXW32_API QXWCHAR* QXAPI QXW_StrnUpper(HLOCALE h, QXWCHAR* s, unsigned short count);
QXW32_API char* QXAPI QXM_StrnUpper(HLOCALE h, char* s, unsigned short count);
QXW32_API char* QXAPI QXN_StrnLower(HLOCALE h, char* s, unsigned short count);
QXW32_API QXWCHAR* QXAPI QXW_StrnLower(HLOCALE h, QXWCHAR* s, unsigned short count);
QXW32_API char* QXAPI QXM_StrnLower(HLOCALE h, char* s, unsigned short count);

QXW32_END_DECLS

#endif /* QXW32_CTYPE_H */
