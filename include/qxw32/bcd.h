/* qxw32 — BCD numbers: packed decimal numbers of up to 64 digits with a sign and a scale, their
 * unpacked string form, and reading them out of locale-formatted text.
 *
 * The value of a record is (-1)^sign * (its digits as an integer) * 10^-scale. */
#ifndef QXW32_BCD_H
#define QXW32_BCD_H

#include "base.h"

QXW32_BEGIN_DECLS

#define QX_BCD_MAX_DIGITS 64
#define QX_BCD_MAX_SCALE 63
#define QX_BCD_SIGN_BIT 0x80
#define QX_BCD_FLAG_BIT 0x40 /* carried along by the conversions, never set or tested */
#define QX_BCD_SCALE_MASK 0x3F

#pragma pack(push, 1)
/* The packed record (34 bytes at most): digitCount digits, most significant first, two per
 * byte with the high nibble first; with an odd count the last low nibble is 0. */
typedef struct QXBCD {
  uint8_t digitCount;             /* 0..64 */
  uint8_t signScale;              /* QX_BCD_SIGN_BIT, QX_BCD_FLAG_BIT, scale in the low 6 bits */
  uint8_t digits[QX_BCD_MAX_DIGITS / 2];
} QXBCD;

/* The unpacked record (75 bytes). */
typedef struct QXBCDStr {
  int32_t sign;                   /* 0, or 1 for a negative number */
  int32_t flag;                   /* 0 or 1: bit 6 of the packed record */
  uint8_t scale;                  /* digits after the decimal point, 0..63 */
  uint8_t digitCount;             /* 0..64 */
  char digits[QX_BCD_MAX_DIGITS + 1]; /* "0".."9", then a terminating 0 */
} QXBCDStr;
#pragma pack(pop)

QXW32_STATIC_ASSERT(sizeof(QXBCD) == 34, "QXBCD layout");
QXW32_STATIC_ASSERT(sizeof(QXBCDStr) == 75, "QXBCDStr layout");

/* Packs str into bcd (the whole 34 bytes are written). 0 on success. With more than 64 digits
 * the first 64 are packed and the answer is QXERR_CONVERSION_OVERFLOW. QXERR_INVALID_ARGUMENT,
 * with bcd zero-filled, for a sign or flag other than 0 and 1, a scale above 63, or a digit
 * that is not "0".."9"; also for a null record. */
QXW32_API int32_t QXAPI QX_BCDFromBCDStr(QXBCD* bcd, const QXBCDStr* str);
/* Unpacks bcd into str (the whole 75 bytes are written). 0 on success; with a digit count
 * above 64 the first 64 digits are unpacked and the answer is QXERR_CONVERSION_OVERFLOW.
 * QXERR_INVALID_ARGUMENT, with str zero-filled, for a digit nibble above 9 or a null record. */
QXW32_API int32_t QXAPI QX_BCDToBCDStr(QXBCDStr* str, const QXBCD* bcd);

/* Reads the number in text into bcd under the locale's conventions, as the number scanners of
 * numeric.h do: the digits from the first digit on, the decimal point's fraction digits as the
 * scale, and an exponent (when digits follow the locale's exponent text) moved into the scale
 * or into zeros at either end of the digits. The digits "0".."9" alone count as digits.
 * 0 on success. QXERR_INVALID_ARGUMENT, with bcd zero-filled, when text holds no digit or a
 * decimal point without a digit after it, or for a null argument. When the number needs more
 * than 64 digits or a scale above 63, bcd holds its first 64 digits (at most 63 after the
 * point) and the answer is QXERR_CONVERSION_OVERFLOW. */
QXW32_API int32_t QXAPI QXN_StrBCD(HLOCALE h, const char* text, QXBCD* bcd);
QXW32_API int32_t QXAPI QXW_StrBCD(HLOCALE h, const QXWCHAR* text, QXBCD* bcd);
QXW32_API int32_t QXAPI QXM_StrBCD(HLOCALE h, const char* text, QXBCD* bcd);

QXW32_END_DECLS

#endif /* QXW32_BCD_H */
