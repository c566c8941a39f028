/* qxw32 — locale names, language-driver identifiers (LDIDs) and language-driver names. */
#ifndef QXW32_NAMES_H
#define QXW32_NAMES_H

#include "base.h"

QXW32_BEGIN_DECLS

/* Buffer sizes of the name operations, terminator included. */
#define QX_LOCALE_NAME_SIZE 32
#define QX_LDNAME_SIZE 9
#define QX_FULL_LOCALE_NAME_SIZE 224

/* The LDID of a language-driver name (case ignored), or 0 when it is unknown. Answers 0. */
QXW32_API int32_t QXAPI QX_GetLDIDFromLDName(const char* ldName, short* ldid);
/* The LDID of a locale name (case matters), or 0. Answers 0. */
QXW32_API int32_t QXAPI QX_GetLDIDFromLocaleName(const char* localeName, short* ldid);
/* The LDID of an open locale's full name, or 0. Answers 0. */
QXW32_API int32_t QXAPI QX_GetLDIDFromHlocale(HLOCALE h, short* ldid);

/* These take a buffer of QX_LOCALE_NAME_SIZE bytes (QX_LDNAME_SIZE for the LD name). A negative
 * LDID answers QXERR_INVALID_ARGUMENT, one of 205 or more QXERR_LOCALE_NOT_FOUND. */
QXW32_API int32_t QXAPI QX_GetLocaleNameFromLDID(char* out, short ldid);
QXW32_API int32_t QXAPI QX_GetLDNameFromLDID(char* out, short ldid);
QXW32_API int32_t QXAPI QX_GetAltCharSetNameFromLDID(char* out, short ldid);
/* The locale name's text from "@" on ("@vela!1"), or an empty string. */
QXW32_API int32_t QXAPI QX_GetShortCategoryNameFromLDID(char* out, short ldid);
/* The locale name of a language-driver name; out is left alone when the name is unknown. */
QXW32_API int32_t QXAPI QX_GetLocaleNameFromLDName(char* out, const char* ldName);

/* The locale's full name: its name, then each category's short name, all closed by ";".
 * out holds QX_FULL_LOCALE_NAME_SIZE bytes. Answers 0. */
QXW32_API int32_t QXAPI QX_GetFullLocaleName(HLOCALE h, char* out);

QXW32_END_DECLS

#endif /* QXW32_NAMES_H */
