/* qxw32 — converting text from one character set into another through Unicode.
 *
 * A conversion is opened per client from a source set, a target set and a conversion class;
 * the class decides what becomes of a character the target lacks: "DEFAULT" and "EXCLUDE" drop
 * it, "REPLACEWITH" writes '#', "BREAKWITHERROR" stops with QXERR_CONVERSION_BREAK, "ESCAPE"
 * writes a backslash and the source code into a Unicode target, and "SUBLATIN" first renders
 * accented and ligature Latin letters as plain letters, then writes '#'. Unicode text is in
 * 16-bit units of the host's byte order; sizes are in bytes. */
#ifndef QXW32_CONVERSION_H
#define QXW32_CONVERSION_H

#include "base.h"

QXW32_BEGIN_DECLS

/* An open conversion. */
typedef struct QXConversionObject* HCONVERSION;

#define QX_CONVERSION_NAME_SIZE 32
#define QX_CONVERSION_TEXT_UNITS 32

/* Set kinds in ConversionInfo. */
#define QX_CHARSET_SINGLE_BYTE 1
#define QX_CHARSET_UNICODE 2
#define QX_CHARSET_MULTIBYTE 3

/* QX_GetConversionInfo mode that stores instead of reading. */
#define QX_CONVERSION_INFO_SET 2

#pragma pack(push, 1)
/* An open conversion's description (234 bytes). */
typedef struct ConversionInfo {
  char className[QX_CONVERSION_NAME_SIZE];
  char sourceName[QX_CONVERSION_NAME_SIZE];
  char targetName[QX_CONVERSION_NAME_SIZE];
  uint16_t sourceKind;   /* QX_CHARSET_* */
  uint16_t targetKind;
  uint16_t sourceFamily; /* the family the name classifies as (see QX_MakeCharacterSetName) */
  uint16_t targetFamily;
  uint16_t replacement;  /* the target code the class writes for a missing character */
  QXWCHAR text1[QX_CONVERSION_TEXT_UNITS];
  QXWCHAR text2[QX_CONVERSION_TEXT_UNITS];
} ConversionInfo;
#pragma pack(pop)

QXW32_STATIC_ASSERT(sizeof(ConversionInfo) == 234, "ConversionInfo layout");

/* The number of conversion classes (6), and the name of class index (from 0) cut to size - 1
 * characters; answers its length, 0 for an unknown index. */
QXW32_API unsigned short QXAPI QX_GetConversionCount(void);
QXW32_API unsigned short QXAPI QX_GetConversionName(unsigned short index, char* buffer, unsigned short size);

/* Opens source -> target under className (null: "DEFAULT"). The calling client shares one
 * conversion among opens of the same three names. QXERR_NO_CLIENT; QXERR_INVALID_CONVERSION
 * (handle null) when a set or the class is unknown or memory runs out. */
QXW32_API int32_t QXAPI QX_OpenConversion(HCONVERSION* handle, const char* source, const char* target,
                                          const char* className);
/* Gives back one open; the last destroys the conversion. 0 for a null handle, QXERR_NO_CLIENT,
 * QXERR_INVALID_CONVERSION for a handle the calling client does not hold. */
QXW32_API int32_t QXAPI QX_CloseConversion(HCONVERSION handle);

/* Converts the terminated source into destination (size bytes) and terminates it.
 * QXERR_CONVERSION_NOT_READY for a handle that is not open, QXERR_CONVERSION_OVERFLOW when the
 * text and its terminator do not fit, QXERR_CONVERSION_BREAK at a character the class refuses.
 * A failed conversion leaves what it wrote, without terminator. */
QXW32_API int32_t QXAPI QX_StrConvert(HCONVERSION h, void* destination, const void* source, unsigned short size);
/* As QX_StrConvert, converting at most *count characters; *count receives the characters
 * consumed. Stopping at the count terminates the destination when room is left and answers 0. */
QXW32_API int32_t QXAPI QX_StrnConvert(HCONVERSION h, void* destination, unsigned short size, const void* source,
                                       unsigned short* count);
/* Converts exactly *count characters, zeros included, and writes no terminator; *count
 * receives the characters consumed. */
QXW32_API int32_t QXAPI QX_BufferConvert(HCONVERSION h, void* destination, unsigned short size, const void* source,
                                         unsigned short* count);
/* Converts single-byte text in place (no substitutions). QXERR_CONVERSION_NOT_SINGLE_BYTE when
 * a set is not single-byte, QXERR_CONVERSION_INCOMPLETE when some bytes stayed unconverted. */
QXW32_API int32_t QXAPI QX_QStrConvert(HCONVERSION h, char* text);
QXW32_API int32_t QXAPI QX_QStrnConvert(HCONVERSION h, char* text, unsigned short length);

/* Opens the pair between the locale's character set and setName, replacing a pair the locale
 * holds. QXERR_INVALID_HLOCALE when the locale's name has no character set. */
QXW32_API int32_t QXAPI QX_OpenLocaleConversions(HLOCALE h, const char* setName, const char* className);
QXW32_API int32_t QXAPI QX_CloseLocaleConversions(HLOCALE h);
/* Converting with the locale's pair: from the locale's set, and to it. */
QXW32_API int32_t QXAPI QX_StrConvertFromLocale(HLOCALE h, void* destination, const void* source, unsigned short size);
QXW32_API int32_t QXAPI QX_StrConvertToLocale(HLOCALE h, void* destination, const void* source, unsigned short size);
QXW32_API int32_t QXAPI QX_StrnConvertFromLocale(HLOCALE h, void* destination, const void* source, unsigned short size,
                                                 unsigned short* count);
QXW32_API int32_t QXAPI QX_StrnConvertToLocale(HLOCALE h, void* destination, const void* source, unsigned short size,
                                               unsigned short* count);

/* Fills info; with mode QX_CONVERSION_INFO_SET stores instead: a nonzero replacement, text1
 * when both texts are non-empty, and text2. QXERR_CONVERSION_NOT_READY for a handle that is not
 * open, QXERR_INVALID_ARGUMENT for a null info. */
QXW32_API int32_t QXAPI QX_GetConversionInfo(HCONVERSION h, ConversionInfo* info, unsigned short mode);

QXW32_END_DECLS

#endif /* QXW32_CONVERSION_H */
