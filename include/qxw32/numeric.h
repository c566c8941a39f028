/* qxw32 — numeric and monetary conventions, and reading numbers out of text under them.
 *
 * QXConvInfo holds a locale's conventions in the layout of the variant that filled it: Narrow
 * (66 bytes, single-byte text), Wide (104 bytes, QXWCHAR text) and Multibyte (104 bytes, the
 * Wide offsets with multibyte text in the same slots). The grouping fields are single-byte text
 * in every variant: each byte is the size of one group of digits, from the right. The eight
 * byte fields hold 255 (QX_CONV_NOT_AVAILABLE) when the locale gives no value. Separators hold
 * one character and a terminator. Every byte a layout does not list is zero.
 *
 * The per-variant operations take the handle as given and do not check it; a handle must be of
 * the variant of the prefix. */
#ifndef QXW32_NUMERIC_H
#define QXW32_NUMERIC_H

#include "base.h"

QXW32_BEGIN_DECLS

#define QX_CONV_NOT_AVAILABLE 255

/* Sign positions of the monetary byte fields. */
#define QX_SIGN_PARENTHESES 0   /* parentheses around value and symbol */
#define QX_SIGN_BEFORE_ALL 1    /* sign before value and symbol */
#define QX_SIGN_AFTER_ALL 2     /* sign after value and symbol */
#define QX_SIGN_BEFORE_SYMBOL 3 /* sign immediately before the symbol */
#define QX_SIGN_AFTER_SYMBOL 4  /* sign immediately after the symbol */

/* The numeric and monetary items of QX_GetLocaleItem (locale.h). The separators answer one
 * character and a terminator, the others a string of the variant's text. Items 132 to 147 are
 * not answered. */
#define QX_ITEM_DECIMAL_POINT 128
#define QX_ITEM_THOUSANDS_SEPARATOR 129
#define QX_ITEM_EXPONENT_CHARACTER 130
#define QX_ITEM_LIST_SEPARATOR 131
#define QX_ITEM_INTERNATIONAL_CURRENCY_SYMBOL 148
#define QX_ITEM_CURRENCY_SYMBOL 149
#define QX_ITEM_MONETARY_DECIMAL_POINT 150
#define QX_ITEM_MONETARY_THOUSANDS_SEPARATOR 151
#define QX_ITEM_POSITIVE_SIGN 152
#define QX_ITEM_NEGATIVE_SIGN 153

#define QX_GROUPING_SIZE 10

#pragma pack(push, 1)
/* The eight monetary byte fields, in the same order in every layout. */
typedef struct QXMonetaryBytes {
  uint8_t internationalFractionDigits;
  uint8_t fractionDigits;
  uint8_t positiveSymbolPrecedes;
  uint8_t positiveSeparatedBySpace;
  uint8_t negativeSymbolPrecedes;
  uint8_t negativeSeparatedBySpace;
  uint8_t positiveSignPosition;   /* QX_SIGN_* */
  uint8_t negativeSignPosition;
} QXMonetaryBytes;

/* Filled by QXN_GetConvInfo (66 bytes). */
typedef struct QXNConvInfo {
  char decimalPoint[2];
  char thousandsSeparator[2];
  char grouping[QX_GROUPING_SIZE];
  char internationalCurrencySymbol[5];
  char currencySymbol[5];
  char monetaryDecimalPoint[2];
  char monetaryThousandsSeparator[2];
  char monetaryGrouping[QX_GROUPING_SIZE];
  char positiveSign[5];
  char negativeSign[5];
  QXMonetaryBytes monetary;
  char exponentCharacter[5];
  char listSeparator[5];
} QXNConvInfo;

/* Filled by QXW_GetConvInfo (104 bytes). */
typedef struct QXWConvInfo {
  QXWCHAR decimalPoint[2];
  QXWCHAR thousandsSeparator[2];
  char grouping[QX_GROUPING_SIZE];
  QXWCHAR internationalCurrencySymbol[5];
  QXWCHAR currencySymbol[5];
  QXWCHAR monetaryDecimalPoint[2];
  QXWCHAR monetaryThousandsSeparator[2];
  char monetaryGrouping[QX_GROUPING_SIZE];
  QXWCHAR positiveSign[5];
  QXWCHAR negativeSign[5];
  QXMonetaryBytes monetary;
  QXWCHAR exponentCharacter[5];
  QXWCHAR listSeparator[5];
} QXWConvInfo;

/* Filled by QXM_GetConvInfo (104 bytes): a separator is one single- or double-byte character. */
typedef struct QXMConvInfo {
  char decimalPoint[4];
  char thousandsSeparator[4];
  char grouping[QX_GROUPING_SIZE];
  char internationalCurrencySymbol[10];
  char currencySymbol[10];
  char monetaryDecimalPoint[4];
  char monetaryThousandsSeparator[4];
  char monetaryGrouping[QX_GROUPING_SIZE];
  char positiveSign[10];
  char negativeSign[10];
  QXMonetaryBytes monetary;
  char exponentCharacter[10];
  char listSeparator[10];
} QXMConvInfo;

/* Room for any layout. QXN_GetConvInfo writes only the 66 bytes of the Narrow one, so a caller
 * may also pass a QXNConvInfo cast to QXConvInfo. */
typedef union QXConvInfo {
  QXNConvInfo narrow;
  QXWConvInfo wide;
  QXMConvInfo multi;
} QXConvInfo;
#pragma pack(pop)

QXW32_STATIC_ASSERT(sizeof(QXMonetaryBytes) == 8, "QXMonetaryBytes layout");
QXW32_STATIC_ASSERT(sizeof(QXNConvInfo) == 66, "QXNConvInfo layout");
QXW32_STATIC_ASSERT(sizeof(QXWConvInfo) == 104, "QXWConvInfo layout");
QXW32_STATIC_ASSERT(sizeof(QXMConvInfo) == 104, "QXMConvInfo layout");
QXW32_STATIC_ASSERT(sizeof(QXConvInfo) == 104, "QXConvInfo layout");

/* Clears the record and fills it from the locale's numeric and monetary data; 0, or
 * QXERR_INVALID_ARGUMENT for a null record. */
QXW32_API int32_t QXAPI QXN_GetConvInfo(HLOCALE h, QXConvInfo* info);
QXW32_API int32_t QXAPI QXW_GetConvInfo(HLOCALE h, QXConvInfo* info);
QXW32_API int32_t QXAPI QXM_GetConvInfo(HLOCALE h, QXConvInfo* info);

/* --- Number scanning ---
 *
 * Reads the number that starts at the first digit of text, under the locale's conventions:
 * the monetary separators when the text holds the currency symbol (or else the international
 * one), otherwise the numeric ones and, for the floating forms, an exponent at the locale's
 * exponent text (matched regardless of case). Group separators are skipped wherever they stand
 * between integer digits. The number is negative when the text holds "(" and ")", or the
 * locale's negative sign ("-" when it has none) before the exponent; the positive sign ("+")
 * there makes it positive again. A sign after the exponent text gives the exponent's sign.
 *
 * *value is set to 0 first. 0 on success; QXERR_INVALID_ARGUMENT when the text holds no digit,
 * a decimal point without a digit after it, or (floating forms) an exponent without digits, or
 * when text or value is null. StrLong wraps around in 32 bits. The floating forms give the
 * value nearest to the decimal number (ties to even), infinity beyond the type's range;
 * infinity and not-a-number words are not read. */
QXW32_API int32_t QXAPI QXN_StrLong(HLOCALE h, const char* text, int32_t* value);
QXW32_API int32_t QXAPI QXW_StrLong(HLOCALE h, const QXWCHAR* text, int32_t* value);
QXW32_API int32_t QXAPI QXM_StrLong(HLOCALE h, const char* text, int32_t* value);
QXW32_API int32_t QXAPI QXN_StrDouble(HLOCALE h, const char* text, double* value);
QXW32_API int32_t QXAPI QXW_StrDouble(HLOCALE h, const QXWCHAR* text, double* value);
QXW32_API int32_t QXAPI QXM_StrDouble(HLOCALE h, const char* text, double* value);
QXW32_API int32_t QXAPI QXN_StrLongDouble(HLOCALE h, const char* text, long double* value);
QXW32_API int32_t QXAPI QXW_StrLongDouble(HLOCALE h, const QXWCHAR* text, long double* value);
QXW32_API int32_t QXAPI QXM_StrLongDouble(HLOCALE h, const char* text, long double* value);

QXW32_END_DECLS

#endif /* QXW32_NUMERIC_H */
