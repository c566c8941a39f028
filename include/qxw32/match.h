/* qxw32 — string matching: equality and order of two strings by their character codes, exactly,
 * through the locale's "toupper" or another translation, or quickly through the upper-case
 * table alone. There are no wildcards; no collation is involved.
 *
 * A result's sign tells the order of s1 relative to s2 (negative: s1 is smaller; 0: equal).
 * Narrow and the Multibyte StrMatch answer the difference of the first unequal bytes
 * (unsigned); Wide and the Multibyte StrnMatch answer -1, 0 or 1. The whole forms compare up to
 * and including the terminator of s2, so a longer s1 compares greater.
 *
 * The mapped forms (StrMatchi, StrnMatchi, StrMatchEx) map both strings into the halves of the
 * calling thread's 4096-byte scratch buffer and compare the halves with StrMatch: at most 2047
 * Narrow characters, 1023 Wide characters, and Multibyte characters up to 2047 bytes (1023
 * characters in a locale with lead bytes, so that a mapping that widens characters still fits)
 * take part. A thread without a scratch buffer answers 0. */
#ifndef QXW32_MATCH_H
#define QXW32_MATCH_H

#include "base.h"

QXW32_BEGIN_DECLS

/* Exact. The handle is not used, except that the Multibyte StrnMatch steps by character. */
QXW32_API int32_t QXAPI QXN_StrMatch(HLOCALE h, const char* s1, const char* s2);
QXW32_API int32_t QXAPI QXW_StrMatch(HLOCALE h, const QXWCHAR* s1, const QXWCHAR* s2);
QXW32_API int32_t QXAPI QXM_StrMatch(HLOCALE h, const char* s1, const char* s2);
/* At most n characters, stopping after a terminator common to both; n = 0 answers 0. */
QXW32_API short QXAPI QXN_StrnMatch(HLOCALE h, const char* s1, const char* s2, unsigned short n);
QXW32_API short QXAPI QXW_StrnMatch(HLOCALE h, const QXWCHAR* s1, const QXWCHAR* s2, unsigned short n);
QXW32_API short QXAPI QXM_StrnMatch(HLOCALE h, const char* s1, const char* s2, unsigned short n);

/* StrMatch of the upper-case forms (multi-character mappings included). */
QXW32_API int32_t QXAPI QXN_StrMatchi(HLOCALE h, const char* s1, const char* s2);
QXW32_API int32_t QXAPI QXW_StrMatchi(HLOCALE h, const QXWCHAR* s1, const QXWCHAR* s2);
QXW32_API int32_t QXAPI QXM_StrMatchi(HLOCALE h, const char* s1, const char* s2);
/* StrMatch of the upper-case forms of the first n characters of each. */
QXW32_API int32_t QXAPI QXN_StrnMatchi(HLOCALE h, const char* s1, const char* s2, unsigned short n);
QXW32_API int32_t QXAPI QXW_StrnMatchi(HLOCALE h, const QXWCHAR* s1, const QXWCHAR* s2, unsigned short n);
QXW32_API int32_t QXAPI QXM_StrnMatchi(HLOCALE h, const char* s1, const char* s2, unsigned short n);
/* StrMatch of the two strings translated with translation index (0-based); an index that
 * names no translation compares two empty strings and answers 0. */
QXW32_API int32_t QXAPI QXN_StrMatchEx(HLOCALE h, const char* s1, const char* s2, short index);
QXW32_API int32_t QXAPI QXW_StrMatchEx(HLOCALE h, const QXWCHAR* s1, const QXWCHAR* s2, short index);
QXW32_API int32_t QXAPI QXM_StrMatchEx(HLOCALE h, const char* s1, const char* s2, short index);

/* Quick: one look-up in the upper-case table per character, no multi-character mappings, no
 * copying. Answers the 16-bit difference of the first unequal mapped codes, or at a terminator
 * of either string the difference of the two codes there. A locale without "toupper" compares
 * exactly. The Strn forms look at most at n characters; n = 0 answers 0. */
QXW32_API short QXAPI QXN_QStrMatchi(HLOCALE h, const char* s1, const char* s2);
QXW32_API short QXAPI QXW_QStrMatchi(HLOCALE h, const QXWCHAR* s1, const QXWCHAR* s2);
QXW32_API short QXAPI QXM_QStrMatchi(HLOCALE h, const char* s1, const char* s2);
QXW32_API short QXAPI QXN_QStrnMatchi(HLOCALE h, const char* s1, const char* s2, unsigned short n);
QXW32_API short QXAPI QXW_QStrnMatchi(HLOCALE h, const QXWCHAR* s1, const QXWCHAR* s2, unsigned short n);
QXW32_API short QXAPI QXM_QStrnMatchi(HLOCALE h, const char* s1, const char* s2, unsigned short n);

QXW32_END_DECLS

#endif /* QXW32_MATCH_H */
