/* qxw32 — Soundex: the locale's one-digit sound code of each character, the four-character
 * phonetic code of a word, and the similarity of two words' codes.
 *
 * A phonetic code is the word's first letter, upper-cased, and three digits "0".."9"; "0" fills
 * the places for which the word has no further codes. Blanks before the first letter are
 * skipped; a word that does not then start with a letter gets "0000". After the first letter,
 * the letters that follow it add their codes until three digits are stored or a character that
 * is not a letter comes: a letter with code 0 adds nothing but ends a run of one code, a letter
 * that repeats the code or the character before it adds nothing, and the first letter's own
 * code does not count (Pfister gives P123). A letter is a character of the classes lower case
 * (0x04), upper case (0x08) or 0x400; a blank one of the class 0x80.
 *
 * The codes come from the locale; the built-in C/POSIX data has none, so there every letter
 * has code 0 and a word's phonetic code is its upper-cased first letter and "000".
 *
 * Destinations: QX_SOUNDEX_CODE_SIZE units for Narrow and Wide. A Multibyte code writes its
 * first letter in one or two bytes and three digit bytes after it, so its destination needs
 * QXM_SOUNDEX_CODE_SIZE bytes.
 *
 * The Strn forms look only at the first count characters of a word (Multibyte: characters, not
 * bytes), and of those the letters after the first take part only before position count - 1:
 * counts 1 and 2 both give the first letter and "000".
 *
 * The similarity of two words is 4 when their codes are equal. Otherwise it is 1 for equal
 * first letters, plus, for the best of the first code's three digits to start from, how many
 * of the digits from there on are found in the second code's digits, each after the one found
 * before it. The Multibyte similarity compares the first letters as characters but takes the
 * rest by byte position in the codes, so the second byte of a double-byte first letter takes
 * part in the search like a digit.
 *
 * The handle is not checked. A null word reads as the empty word; a null destination takes
 * nothing and is answered. */
#ifndef QXW32_SOUNDEX_H
#define QXW32_SOUNDEX_H

#include "base.h"

QXW32_BEGIN_DECLS

#define QX_SOUNDEX_CODE_SIZE 5
#define QXM_SOUNDEX_CODE_SIZE 6

/* The sound code of a character, 0..255; 0 when the locale has no code for it. */
QXW32_API unsigned char QXAPI QXN_ToSoundex(HLOCALE h, unsigned char ch);
QXW32_API unsigned char QXAPI QXW_ToSoundex(HLOCALE h, unsigned short ch);
QXW32_API unsigned char QXAPI QXM_ToSoundex(HLOCALE h, unsigned short ch);

/* The phonetic code of source, terminated, into destination; answers destination. */
QXW32_API char* QXAPI QXN_StrSoundex(HLOCALE h, char* destination, const char* source);
QXW32_API QXWCHAR* QXAPI QXW_StrSoundex(HLOCALE h, QXWCHAR* destination, const QXWCHAR* source);
QXW32_API char* QXAPI QXM_StrSoundex(HLOCALE h, char* destination, const char* source);
QXW32_API char* QXAPI QXN_StrnSoundex(HLOCALE h, char* destination, const char* source, unsigned short count);
QXW32_API QXWCHAR* QXAPI QXW_StrnSoundex(HLOCALE h, QXWCHAR* destination, const QXWCHAR* source,
                                         unsigned short count);
QXW32_API char* QXAPI QXM_StrnSoundex(HLOCALE h, char* destination, const char* source, unsigned short count);

/* The similarity 0..4 of the phonetic codes of s1 and s2. */
QXW32_API short QXAPI QXN_StrSoundexCmp(HLOCALE h, const char* s1, const char* s2);
QXW32_API short QXAPI QXW_StrSoundexCmp(HLOCALE h, const QXWCHAR* s1, const QXWCHAR* s2);
QXW32_API short QXAPI QXM_StrSoundexCmp(HLOCALE h, const char* s1, const char* s2);
/* The similarity of the codes StrnSoundex gives both with count. */
QXW32_API short QXAPI QXN_StrnSoundexCmp(HLOCALE h, const char* s1, const char* s2, unsigned short count);
QXW32_API short QXAPI QXW_StrnSoundexCmp(HLOCALE h, const QXWCHAR* s1, const QXWCHAR* s2, unsigned short count);
QXW32_API short QXAPI QXM_StrnSoundexCmp(HLOCALE h, const char* s1, const char* s2, unsigned short count);

QXW32_END_DECLS

#endif /* QXW32_SOUNDEX_H */
