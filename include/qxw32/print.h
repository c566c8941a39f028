/* qxw32 — formatted printing under a locale's numeric and monetary conventions.
 *
 * A format is text with conversion directives:
 *
 *   "%" [number "$"] flags [width] [":" left precision] ["." precision] [size] conversion
 *
 * Flags, before the width only: "-" left-justify; "+" and " " a sign before non-negative
 * numbers ("+" wins); "#" alternate form; "0" pad with zeros (not after "-"); "!" no currency
 * symbol; "'" group digits by the locale's grouping; "(" negative amounts in parentheses (also
 * after the width). Width, left precision and precision are decimal numbers or "*", which takes
 * an int argument (its low 16 bits); a negative width gives no padding, a negative precision
 * counts as none, a left precision is taken as its absolute value, and after ":*" a second "*"
 * takes the fill character of an amount. Numbers above 32767 count as 32767.
 *
 * Conversions and the C types of their arguments on this host (the sizes "h", "H", "N" and
 * "F" change nothing but what is noted):
 *   d i          int, of which the low 16 bits count, as a signed number; with "l" a long, of
 *                which the low 32 bits count
 *   u o x X      the same, unsigned; "o", "x" and "X" take no sign character
 *   c            int: the character in its low byte (Wide: its low 16 bits)
 *   s            const char* (Wide: const QXWCHAR*), at most precision characters; a null
 *                pointer prints "0"
 *   p            const void*: every hexadecimal digit of the address, upper case (16 on a
 *                64-bit host)
 *   n            int32_t* (with "h" int16_t*): receives the characters printed so far
 *   e E f g G    double; with "L" long double; with "B" const QXBCD* (bcd.h), rounded half up.
 *                Precision 6 by default, at most 40. The locale's decimal point and exponent
 *                text (lower case for e and g, upper case for E and G); infinities and
 *                not-a-numbers print "+INF", "-INF", "+NAN", "-NAN"
 *   M            double (or as above) as an amount of the locale's money: its currency symbol,
 *                fraction digits (2 when the locale has none), monetary decimal point (the
 *                numeric one when it has none) and separators, signs (a negative sign "-" when
 *                it has none) and the placement of symbol and sign (a positive amount without a
 *                sign position of its own gets its sign in front, never parentheses); digits
 *                grouped only with "'". Without a symbol ("!", or none in the locale) the blank
 *                that would separate it goes too.
 *   I            the same with the international symbol (without the blank that ends it) and
 *                fraction digits, laid out as symbol, blank, sign, amount
 *   %%           "%"
 * "B" with any other conversion, an unknown conversion and a character below 32 in a
 * directive make it invalid: the format from its "%" on is printed as it stands, and
 * printing ends there.
 *
 * Numbered arguments ("%2$d"): when a directive holds "$", the first 32 directives take
 * the argument their number names (their place among the directives when they have none),
 * and a "*" of such a directive takes the argument right after it, which moves every later
 * number up by one. The arguments are read once, in order, as the types their directives
 * name (an argument no directive names as an int), when they fit in 64 slots of 32 bits (a
 * double takes two, a long double three); otherwise in the order the directives consume
 * them. A numbered argument taken as two different types makes the second directive
 * invalid.
 *
 * Counts are in characters; Multibyte counts a double-byte character once. The bounded forms
 * answer units instead (bytes for Multibyte), what a buffer must hold.
 *
 * Nothing is allocated, and any thread may print. The per-variant operations take the handle as
 * given and do not check it; a handle must be of the variant of the prefix. A null format prints
 * nothing. */
#ifndef QXW32_PRINT_H
#define QXW32_PRINT_H

#include <stdarg.h>

#include "base.h"

QXW32_BEGIN_DECLS

/* Prints into destination, which the caller makes large enough for the whole text and its
 * terminator; the number of characters printed, or -1 when that number does not fit in 32
 * bits. A null destination receives nothing. */
QXW32_API int32_t QXAPI QXN_VFmtStrPrint(HLOCALE h, char* destination, const char* format, va_list args);
QXW32_API int32_t QXAPI QXW_VFmtStrPrint(HLOCALE h, QXWCHAR* destination, const QXWCHAR* format, va_list args);
QXW32_API int32_t QXAPI QXM_VFmtStrPrint(HLOCALE h, char* destination, const char* format, va_list args);
QXW32_API int32_t _QXN_FmtStrPrint(HLOCALE h, char* destination, const char* format, ...);
QXW32_API int32_t _QXW_FmtStrPrint(HLOCALE h, QXWCHAR* destination, const QXWCHAR* format, ...);
QXW32_API int32_t _QXM_FmtStrPrint(HLOCALE h, char* destination, const char* format, ...);

/* The bounded forms, as snprintf: destination receives at most size units, the terminator
 * among them, cut after the last whole character that fits (nothing at all when size is 0),
 * and the answer is the number of units the whole text needs without its terminator, or -1
 * when that does not fit in 32 bits. */
QXW32_API int32_t QXAPI QXN_VFmtStrPrintN(HLOCALE h, char* destination, size_t size, const char* format,
                                          va_list args);
QXW32_API int32_t QXAPI QXW_VFmtStrPrintN(HLOCALE h, QXWCHAR* destination, size_t size, const QXWCHAR* format,
                                          va_list args);
QXW32_API int32_t QXAPI QXM_VFmtStrPrintN(HLOCALE h, char* destination, size_t size, const char* format,
                                          va_list args);
QXW32_API int32_t _QXN_FmtStrPrintN(HLOCALE h, char* destination, size_t size, const char* format, ...);
QXW32_API int32_t _QXW_FmtStrPrintN(HLOCALE h, QXWCHAR* destination, size_t size, const QXWCHAR* format, ...);
QXW32_API int32_t _QXM_FmtStrPrintN(HLOCALE h, char* destination, size_t size, const char* format, ...);

QXW32_END_DECLS

#endif /* QXW32_PRINT_H */
