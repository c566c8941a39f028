/* qxw32 — string primitives: length, copy, concatenation, search, fill, trimming and scanning
 * by character class, and tokenising, for Narrow, Wide and Multibyte text.
 *
 * Narrow text is char, one byte per character. Wide text is QXWCHAR, one unit per character.
 * Multibyte text is char in which a lead byte of the locale and the byte after it are one
 * character, code lead * 256 + trail; a lead byte directly before the terminator is a character
 * of its own. Multibyte counts are characters unless a comment says bytes.
 *
 * Lengths and counts are 16-bit: strings are expected to be shorter than 32768 characters.
 * Searches answer a null pointer for "not found". The handle is not checked; the members that
 * take none need no locale data. */
#ifndef QXW32_STRING_H
#define QXW32_STRING_H

#include "base.h"

QXW32_BEGIN_DECLS

/* --- Length --- */

/* Characters before the terminator. */
QXW32_API unsigned short QXAPI QXN_StrLen(const char* s);
QXW32_API unsigned short QXAPI QXW_StrLen(const QXWCHAR* s);
QXW32_API unsigned short QXAPI QXM_StrLen(HLOCALE h, const char* s);
/* Characters before the terminator or before the end of the first size bytes, whichever comes
 * first. Nothing at or beyond buffer + size is read. */
QXW32_API unsigned short QXAPI QXN_BufferLen(const char* buffer, unsigned short size);
QXW32_API unsigned short QXAPI QXW_BufferLen(const QXWCHAR* buffer, unsigned short size);
QXW32_API unsigned short QXAPI QXM_BufferLen(HLOCALE h, const char* buffer, unsigned short size);

/* --- Copy and concatenation --- */

/* Copies src with its terminator; answers dst. */
QXW32_API char* QXAPI QXN_StrCpy(char* dst, const char* src);
QXW32_API QXWCHAR* QXAPI QXW_StrCpy(QXWCHAR* dst, const QXWCHAR* src);
QXW32_API char* QXAPI QXM_StrCpy(char* dst, const char* src);
/* Narrow and Wide: copies at most n characters and fills the rest of the n positions with
 * terminators; when src has n or more characters no terminator is written. Answers dst. */
QXW32_API char* QXAPI QXN_StrnCpy(char* dst, const char* src, unsigned short n);
QXW32_API QXWCHAR* QXAPI QXW_StrnCpy(QXWCHAR* dst, const QXWCHAR* src, unsigned short n);
/* Multibyte: copies at most n characters and always ends dst with a terminator (dst needs room
 * for 2 * n + 1 bytes). Answers the number of characters copied, terminator not counted. */
QXW32_API unsigned short QXAPI QXM_StrnCpy(HLOCALE h, char* dst, const char* src, unsigned short n);
/* Appends src and its terminator to dst; answers dst. */
QXW32_API char* QXAPI QXN_StrCat(char* dst, const char* src);
QXW32_API QXWCHAR* QXAPI QXW_StrCat(QXWCHAR* dst, const QXWCHAR* src);
QXW32_API char* QXAPI QXM_StrCat(char* dst, const char* src);
/* Appends at most n characters of src and a terminator; answers dst. */
QXW32_API char* QXAPI QXN_StrnCat(char* dst, const char* src, unsigned short n);
QXW32_API QXWCHAR* QXAPI QXW_StrnCat(QXWCHAR* dst, const QXWCHAR* src, unsigned short n);
QXW32_API char* QXAPI QXM_StrnCat(HLOCALE h, char* dst, const char* src, unsigned short n);

/* --- Searching --- */

/* The first (Last: the last) character equal to ch. Narrow and Wide also find the terminator,
 * so ch 0 answers its address; Multibyte never does, so ch 0 answers null. Wide compares whole
 * 16-bit characters. */
QXW32_API char* QXAPI QXN_StrChr(const char* s, unsigned char ch);
QXW32_API QXWCHAR* QXAPI QXW_StrChr(const QXWCHAR* s, unsigned short ch);
QXW32_API char* QXAPI QXM_StrChr(HLOCALE h, const char* s, unsigned short ch);
QXW32_API char* QXAPI QXN_StrChrLast(const char* s, unsigned char ch);
QXW32_API QXWCHAR* QXAPI QXW_StrChrLast(const QXWCHAR* s, unsigned short ch);
QXW32_API char* QXAPI QXM_StrChrLast(HLOCALE h, const char* s, unsigned short ch);
/* The first character whose upper-case form (through "toupper", multi-character mappings
 * included) equals that of ch. */
QXW32_API char* QXAPI QXN_StrChri(HLOCALE h, const char* s, unsigned char ch);
QXW32_API QXWCHAR* QXAPI QXW_StrChri(HLOCALE h, const QXWCHAR* s, unsigned short ch);
QXW32_API char* QXAPI QXM_StrChri(HLOCALE h, const char* s, unsigned short ch);
/* The first occurrence of sub; s itself when sub is empty, null when s is empty. The search
 * goes on from the character at which a partial match failed, not from the character after
 * the partial match's start: "aaab" does not contain "aab" by this rule, "xaab" does. */
QXW32_API char* QXAPI QXN_StrStr(const char* s, const char* sub);
QXW32_API QXWCHAR* QXAPI QXW_StrStr(const QXWCHAR* s, const QXWCHAR* sub);
QXW32_API char* QXAPI QXM_StrStr(HLOCALE h, const char* s, const char* sub);
/* StrStr on upper-cased copies of both strings; the address answered lies in s. The copies
 * come from the library's allocator: null also when they cannot be allocated. */
QXW32_API char* QXAPI QXN_StrStri(HLOCALE h, const char* s, const char* sub);
QXW32_API QXWCHAR* QXAPI QXW_StrStri(HLOCALE h, const QXWCHAR* s, const QXWCHAR* sub);
QXW32_API char* QXAPI QXM_StrStri(HLOCALE h, const char* s, const char* sub);
/* The first character of s that occurs in set. */
QXW32_API char* QXAPI QXN_StrScanForChars(const char* s, const char* set);
QXW32_API QXWCHAR* QXAPI QXW_StrScanForChars(const QXWCHAR* s, const QXWCHAR* set);
QXW32_API char* QXAPI QXM_StrScanForChars(HLOCALE h, const char* s, const char* set);

/* --- Filling --- */

/* Writes count characters ch; answers 0. Multibyte: a ch below 256 fills count bytes, any
 * other ch count two-byte characters, lead byte first (2 * count bytes). */
QXW32_API int32_t QXAPI QXN_MemSet(char* dst, unsigned char ch, unsigned short count);
QXW32_API int32_t QXAPI QXW_MemSet(QXWCHAR* dst, unsigned short ch, unsigned short count);
QXW32_API int32_t QXAPI QXM_MemSet(char* dst, unsigned short ch, unsigned short count);
/* Sets every character of s to ch; answers s. Multibyte with a double-byte ch: the string's
 * byte pairs become ch and a last odd byte becomes the terminator. */
QXW32_API char* QXAPI QXN_StrSet(char* s, unsigned char ch);
QXW32_API QXWCHAR* QXAPI QXW_StrSet(QXWCHAR* s, unsigned short ch);
QXW32_API char* QXAPI QXM_StrSet(HLOCALE h, char* s, unsigned short ch);
/* Sets the first min(n, length) characters to ch; answers s. Multibyte: a single-byte ch sets
 * min(n, length in bytes) bytes; a double-byte ch sets min(n, length in bytes / 2) byte pairs,
 * and when that covers the whole string a last odd byte becomes the terminator, as StrSet
 * does. Nothing is written past the terminator. */
QXW32_API char* QXAPI QXN_StrnSet(char* s, unsigned char ch, unsigned short n);
QXW32_API QXWCHAR* QXAPI QXW_StrnSet(QXWCHAR* s, unsigned short ch, unsigned short n);
QXW32_API char* QXAPI QXM_StrnSet(HLOCALE h, char* s, unsigned short ch, unsigned short n);

/* --- ASCII --- */

/* 1 when ch is below 128. */
QXW32_API QXBOOL QXAPI QXN_IsAscii(unsigned char ch);
QXW32_API QXBOOL QXAPI QXW_IsAscii(unsigned short ch);
QXW32_API QXBOOL QXAPI QXM_IsAscii(unsigned short ch);
/* 1 when every unit (Narrow, Multibyte: byte; Wide: 16-bit unit) is below 128; 1 for "". */
QXW32_API QXBOOL QXAPI QXN_IsStrAscii(const char* s);
QXW32_API QXBOOL QXAPI QXW_IsStrAscii(const QXWCHAR* s);
QXW32_API QXBOOL QXAPI QXM_IsStrAscii(const char* s);

/* --- Scanning and trimming by class --- */

/* Skips characters while their class test with mask (as IsClass) equals sense. Narrow and
 * Wide answer the first character whose test differs, else the terminator or (Strn) the
 * character after the n-th. Multibyte answers the first character whose test differs, also
 * when it is the n-th, and null when the scan reaches the terminator or all n passed. */
QXW32_API char* QXAPI QXN_StrScanForClass(HLOCALE h, const char* s, uint32_t mask, QXBOOL sense);
QXW32_API QXWCHAR* QXAPI QXW_StrScanForClass(HLOCALE h, const QXWCHAR* s, uint32_t mask, QXBOOL sense);
QXW32_API char* QXAPI QXM_StrScanForClass(HLOCALE h, const char* s, uint32_t mask, QXBOOL sense);
QXW32_API char* QXAPI QXN_StrnScanForClass(HLOCALE h, const char* s, uint32_t mask, QXBOOL sense,
                                           unsigned short n);
QXW32_API QXWCHAR* QXAPI QXW_StrnScanForClass(HLOCALE h, const QXWCHAR* s, uint32_t mask, QXBOOL sense,
                                              unsigned short n);
QXW32_API char* QXAPI QXM_StrnScanForClass(HLOCALE h, const char* s, uint32_t mask, QXBOOL sense,
                                           unsigned short n);

/* Removes the leading (Start) or trailing (End) characters in the class, in place; answers s.
 * The Str forms copy src to dst without them; answer dst. */
QXW32_API char* QXAPI QXN_StrTrimClassStart(HLOCALE h, char* s, uint32_t mask);
QXW32_API QXWCHAR* QXAPI QXW_StrTrimClassStart(HLOCALE h, QXWCHAR* s, uint32_t mask);
QXW32_API char* QXAPI QXM_StrTrimClassStart(HLOCALE h, char* s, uint32_t mask);
QXW32_API char* QXAPI QXN_StrTrimClassStartStr(HLOCALE h, char* dst, const char* src, uint32_t mask);
QXW32_API QXWCHAR* QXAPI QXW_StrTrimClassStartStr(HLOCALE h, QXWCHAR* dst, const QXWCHAR* src, uint32_t mask);
QXW32_API char* QXAPI QXM_StrTrimClassStartStr(HLOCALE h, char* dst, const char* src, uint32_t mask);
QXW32_API char* QXAPI QXN_StrTrimClassEnd(HLOCALE h, char* s, uint32_t mask);
QXW32_API QXWCHAR* QXAPI QXW_StrTrimClassEnd(HLOCALE h, QXWCHAR* s, uint32_t mask);
QXW32_API char* QXAPI QXM_StrTrimClassEnd(HLOCALE h, char* s, uint32_t mask);
QXW32_API char* QXAPI QXN_StrTrimClassEndStr(HLOCALE h, char* dst, const char* src, uint32_t mask);
QXW32_API QXWCHAR* QXAPI QXW_StrTrimClassEndStr(HLOCALE h, QXWCHAR* dst, const QXWCHAR* src, uint32_t mask);
QXW32_API char* QXAPI QXM_StrTrimClassEndStr(HLOCALE h, char* dst, const char* src, uint32_t mask);

/* --- Tokenising --- */

/* Answers the next token of s, or with s null of the text where the calling thread's last call
 * stopped; the delimiter after the token becomes a terminator (Multibyte: its first byte).
 * Null when only delimiters remain, for a thread that is not registered, and for a null s
 * before the thread has a saved position. The three variants share one saved position per
 * thread. */
QXW32_API char* QXAPI QXN_StrScanForTokens(char* s, const char* delimiters);
QXW32_API QXWCHAR* QXAPI QXW_StrScanForTokens(QXWCHAR* s, const QXWCHAR* delimiters);
QXW32_API char* QXAPI QXM_StrScanForTokens(HLOCALE h, char* s, const char* delimiters);

QXW32_END_DECLS

#endif /* QXW32_STRING_H */
