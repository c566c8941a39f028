/* qxw32 — stepping through multibyte text by character, reading and writing one character.
 *
 * Every operation takes the text as bytes. A Multibyte handle reads a lead byte and the byte
 * after it as one character, code lead * 256 + trail; other bytes are characters of their own.
 * A Narrow handle has no lead bytes. A Wide handle reads the text as bytes taken in pairs, high
 * byte first. A lead byte directly before the terminator is read as a character of its own, so
 * no reading or forward step of a Multibyte string passes the terminator.
 *
 * The handle is not checked. A null text pointer reads as code 0 and does not move. */
#ifndef QXW32_NAVIGATION_H
#define QXW32_NAVIGATION_H

#include "base.h"

QXW32_BEGIN_DECLS

/* 1 when the byte at p starts a two-byte character, else 0 (Wide: always 1). */
QXW32_API unsigned short QXAPI QX_IsFirstByte(HLOCALE h, const char* p);
/* 1 when the high byte of code is a lead byte, else 0 (Wide: always 1). */
QXW32_API unsigned short QXAPI QX_IsCharFirstByte(HLOCALE h, unsigned short code);
/* 1 when code is a defined character of the locale, else 0. A Narrow locale defines at most
 * the codes 0..255; any other code answers 0 there. */
QXW32_API unsigned short QXAPI QX_IsCharDefined(HLOCALE h, unsigned short code);

/* The character after the one at p. */
QXW32_API char* QXAPI QX_NextChar(HLOCALE h, const char* p);
/* The character before the one at p, or start when p is at (or before) start. A Multibyte
 * handle walks forward from start to find it. A null start answers p. */
QXW32_API char* QXAPI QX_PrevChar(HLOCALE h, const char* start, const char* p);

/* The code of the character at p. */
QXW32_API unsigned short QXAPI QX_GetChar(HLOCALE h, const char* p);
/* Reads the character at *pp, then moves *pp past it. */
QXW32_API unsigned short QXAPI QX_GetCharNext(HLOCALE h, const char** pp);
/* Moves *pp past the character there, then reads the character it reaches. */
QXW32_API unsigned short QXAPI QX_NextGetChar(HLOCALE h, const char** pp);
/* Reads the character at *pp, then moves *pp to the character before it (never before start). */
QXW32_API unsigned short QXAPI QX_GetCharPrev(HLOCALE h, const char* start, const char** pp);
/* Moves *pp to the character before it (never before start), then reads the character there. */
QXW32_API unsigned short QXAPI QX_PrevGetChar(HLOCALE h, const char* start, const char** pp);

/* Writes code at destination: two bytes, high first, when its high byte is a lead byte (Wide:
 * always), else its low byte. Writes no terminator; answers the position after the last byte
 * written (null for a null destination). */
QXW32_API char* QXAPI QX_PutChar(HLOCALE h, char* destination, unsigned short code);

QXW32_END_DECLS

#endif /* QXW32_NAVIGATION_H */
