/* qxw32 — calendars: the time records that formatting and scanning work on, and conversions
 * between calendar dates, Julian day numbers and julian times.
 *
 * A Julian day number counts days of the proleptic Gregorian calendar from 24 November 4714 BC
 * (day 0): 1 January 2000 is day 2451545. A julian time is a double whose integer part is the
 * day number and whose fraction is the seconds since midnight times 0.00001, so that noon is
 * .432 and the last second of a day .86399. */
#ifndef QXW32_TIME_H
#define QXW32_TIME_H

#include "base.h"

QXW32_BEGIN_DECLS

#pragma pack(push, 1)
/* A date and time of day (40 bytes). The year is the full year (1994, not 94); months count
 * from 0 (January) and weekdays from 0 (Sunday). A scanner marks a field it was not given -1. */
typedef struct QXTime {
  int32_t second;       /* 0-59 */
  int32_t minute;       /* 0-59 */
  int32_t hour;         /* 0-23 */
  int32_t day;          /* day of the month, 1-31 */
  int32_t month;        /* 0-11 */
  int32_t year;
  int32_t weekday;      /* 0-6 */
  int32_t yearDay;      /* 0-365, 0 being 1 January */
  int32_t daylight;     /* 1 in daylight-saving time, 0 not, -1 not known */
  int32_t millisecond;  /* 0-999 */
} QXTime;

/* The same values in the field order of a host system-time record (16 bytes), meaning what the
 * QXTime fields of the same name mean. It carries no day of the year and no daylight flag. */
typedef struct QXAltTime {
  uint16_t year;
  uint16_t month;
  uint16_t weekday;
  uint16_t day;
  uint16_t hour;
  uint16_t minute;
  uint16_t second;
  uint16_t millisecond;
} QXAltTime;
#pragma pack(pop)

QXW32_STATIC_ASSERT(sizeof(QXTime) == 40, "QXTime layout");
QXW32_STATIC_ASSERT(sizeof(QXAltTime) == 16, "QXAltTime layout");

/* The day number of a Gregorian date (month 1-12) into *julian. A day beyond its month's end
 * counts on into the next month. QXERR_OK; QXERR_INVALID_ARGUMENT for a null julian. */
QXW32_API int32_t QXAPI QX_DateToJulian(int32_t* julian, unsigned short year, unsigned short month,
                                        unsigned short day);
/* The Gregorian date (month 1-12) of a day number. Years before 1 AD count astronomically
 * (0 is 1 BC) and arrive as their 16-bit two's complement: day 0 is year 0xED9F (-4713),
 * month 11, day 24. QXERR_OK; QXERR_INVALID_ARGUMENT for a null pointer. */
QXW32_API int32_t QXAPI QX_JulianToDate(int32_t julian, unsigned short* year, unsigned short* month,
                                        unsigned short* day);

/* The julian time of t's date and time of day (its weekday, yearDay, daylight and millisecond
 * are not read). QXERR_OK; QXERR_INVALID_ARGUMENT for a null pointer. */
QXW32_API int32_t QXAPI QX_TimeToJulianTime(double* julianTime, const QXTime* t);
/* Fills t from a julian time: date, time of day, weekday, yearDay, and daylight from the host's
 * time-zone rules (t's millisecond is left alone). A fraction within a thousandth of a second
 * of a whole second is that second; any other is taken up to the next. QXERR_OK;
 * QXERR_INVALID_ARGUMENT for a null t or a julian time that is not a finite number of a 32-bit
 * day range, with t untouched. */
QXW32_API int32_t QXAPI QX_JulianTimeToTime(QXTime* t, double julianTime);

/* Time formatting. The format is text of the locale's variant in which %-directives stand for
 * parts of t: names (a A b h B p), numbers (d e H I j k m M S u w U V W C y Y), other formats
 * (c x X r s D T), the zone name (Z), the era's second name (q), and '%', newline and tab
 * (% n t). Between '%' and the letter: '-' leaves a number unpadded, '+' pads it ('+_' with
 * spaces, '+0' or '+' with zeros), "$S" takes names from the variant's system locale, E asks
 * for the locale's eras and O for its alternative digits. A letter that names no directive is
 * shown as written.
 *
 * dest holds maxLen units (Multibyte: bytes) with the terminator. The result is the units
 * written, the terminator not counted, when the whole format was used, and 0 when dest filled
 * first; dest then holds what fitted, a double-byte character never cut, and is terminated
 * whenever maxLen is at least 1. A null format is empty; a null dest or t writes nothing and
 * answers 0. Fields outside their ranges print what the arithmetic gives for numbers and
 * nothing for names. %Z reads the host's time-zone settings. */
QXW32_API unsigned short QXAPI QXN_FmtStrTime(HLOCALE h, char* dest, const char* format, const QXTime* t,
                                              unsigned short maxLen);
QXW32_API unsigned short QXAPI QXW_FmtStrTime(HLOCALE h, QXWCHAR* dest, const QXWCHAR* format, const QXTime* t,
                                              unsigned short maxLen);
QXW32_API unsigned short QXAPI QXM_FmtStrTime(HLOCALE h, char* dest, const char* format, const QXTime* t,
                                              unsigned short maxLen);
/* The same for a QXAltTime, whose yearDay and daylight count as -1 (not known). */
QXW32_API unsigned short QXAPI QXN_FmtStrAltTime(HLOCALE h, char* dest, const char* format, const QXAltTime* t,
                                                 unsigned short maxLen);
QXW32_API unsigned short QXAPI QXW_FmtStrAltTime(HLOCALE h, QXWCHAR* dest, const QXWCHAR* format,
                                                 const QXAltTime* t, unsigned short maxLen);
QXW32_API unsigned short QXAPI QXM_FmtStrAltTime(HLOCALE h, char* dest, const char* format, const QXAltTime* t,
                                                 unsigned short maxLen);

/* Time scanning under a format of the same directives. Every field of t starts at -1; a number
 * is found by skipping what is not a digit before it, names are matched regardless of case
 * (the longest name of a table that the input begins with), and a literal must equal the next
 * input character. Afterwards the year is completed from %C and %y, and a whole date gives
 * yearDay, weekday and, from the host's time-zone settings, daylight. The result is the units
 * of input read (Multibyte: bytes) when the whole format was used, and 0 when a literal or a
 * name did not match or the input ended first; t holds what was read up to there. A null
 * input or format is empty; a null t answers 0. */
QXW32_API unsigned short QXAPI QXN_ScanStrTime(HLOCALE h, const char* input, const char* format, QXTime* t);
QXW32_API unsigned short QXAPI QXW_ScanStrTime(HLOCALE h, const QXWCHAR* input, const QXWCHAR* format, QXTime* t);
QXW32_API unsigned short QXAPI QXM_ScanStrTime(HLOCALE h, const char* input, const char* format, QXTime* t);
/* The same into a QXAltTime: each field the low 16 bits of the scanned one (-1 is 0xFFFF). */
QXW32_API unsigned short QXAPI QXN_ScanStrAltTime(HLOCALE h, const char* input, const char* format, QXAltTime* t);
QXW32_API unsigned short QXAPI QXW_ScanStrAltTime(HLOCALE h, const QXWCHAR* input, const QXWCHAR* format,
                                                  QXAltTime* t);
QXW32_API unsigned short QXAPI QXM_ScanStrAltTime(HLOCALE h, const char* input, const char* format, QXAltTime* t);

QXW32_END_DECLS

#endif /* QXW32_TIME_H */
