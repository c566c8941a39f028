/* qxw32 — platform locales: locales filled from the host's own locale system, the host's
 * language identifiers, its locale information, and comparison through the host.
 *
 * The host is the machine's C library: a host locale is installed when the C library has its
 * POSIX locale (for example de_DE in UTF-8). Host language identifiers (LCIDs: primary language
 * in bits 0-9, sublanguage in bits 10-15) map to POSIX locale names through a table the library
 * carries; identifier 0 is the host's current locale, taken from LC_ALL, else LC_COLLATE, else
 * LANG (C, POSIX, unset or unknown: 0x0409, English (United States)).
 *
 * A platform locale is named ll_CC.CHARSET@platform: ll and CC the first two letters of the
 * host's language and country abbreviations, CHARSET the set of the identifier's ANSI code page
 * (WIN1252, WIN1251, WIN932 ...) for Narrow and Multibyte locales and "Unicode" for Wide ones.
 * Its categories are filled from the host; a locale library entry of the same base, when one
 * exists, supplies what the host has not (eras, further translations). Its collation compares
 * through the host (the P_ functions below). */
#ifndef QXW32_PLATFORM_H
#define QXW32_PLATFORM_H

#include "base.h"
#include "locale.h"

QXW32_BEGIN_DECLS

/* The buffer QX_GetFullDefaultLocaleName fills: nine names of up to 31 characters, each
 * followed by ';'. */
#define QX_DEFAULT_LOCALE_NAMES_SIZE 289

/* Items of the host's locale information (the host's LCTYPE numbers). Text items answer the
 * host's text; the items marked (n) answer a decimal number as text. */
#define QX_LOCALE_ILANGUAGE 0x0001              /* (n) the identifier, four hex digits */
#define QX_LOCALE_SLANGUAGE 0x0002              /* "English (United States)" */
#define QX_LOCALE_SABBREVLANGNAME 0x0003        /* "ENU" */
#define QX_LOCALE_SNATIVELANGNAME 0x0004        /* the language in itself */
#define QX_LOCALE_ICOUNTRY 0x0005               /* (n) international dialling code */
#define QX_LOCALE_SCOUNTRY 0x0006
#define QX_LOCALE_SABBREVCTRYNAME 0x0007        /* "USA" */
#define QX_LOCALE_SNATIVECTRYNAME 0x0008
#define QX_LOCALE_IDEFAULTLANGUAGE 0x0009
#define QX_LOCALE_IDEFAULTCOUNTRY 0x000A
#define QX_LOCALE_IDEFAULTCODEPAGE 0x000B       /* (n) OEM code page; 1: Unicode only */
#define QX_LOCALE_SLIST 0x000C
#define QX_LOCALE_IMEASURE 0x000D               /* (n) 0 metric, 1 US */
#define QX_LOCALE_SDECIMAL 0x000E
#define QX_LOCALE_STHOUSAND 0x000F
#define QX_LOCALE_SGROUPING 0x0010              /* "3;0" */
#define QX_LOCALE_IDIGITS 0x0011
#define QX_LOCALE_ILZERO 0x0012
#define QX_LOCALE_SNATIVEDIGITS 0x0013
#define QX_LOCALE_SCURRENCY 0x0014
#define QX_LOCALE_SINTLSYMBOL 0x0015
#define QX_LOCALE_SMONDECIMALSEP 0x0016
#define QX_LOCALE_SMONTHOUSANDSEP 0x0017
#define QX_LOCALE_SMONGROUPING 0x0018
#define QX_LOCALE_ICURRDIGITS 0x0019
#define QX_LOCALE_IINTLCURRDIGITS 0x001A
#define QX_LOCALE_ICURRENCY 0x001B              /* (n) positive currency format 0-3 */
#define QX_LOCALE_INEGCURR 0x001C               /* (n) negative currency format 0-15 */
#define QX_LOCALE_SDATE 0x001D
#define QX_LOCALE_STIME 0x001E
#define QX_LOCALE_SSHORTDATE 0x001F             /* a picture: "MM/dd/yyyy" */
#define QX_LOCALE_SLONGDATE 0x0020
#define QX_LOCALE_IDATE 0x0021                  /* (n) 0 MDY, 1 DMY, 2 YMD */
#define QX_LOCALE_ILDATE 0x0022
#define QX_LOCALE_ITIME 0x0023                  /* (n) 1: 24-hour clock */
#define QX_LOCALE_ICENTURY 0x0024
#define QX_LOCALE_ITLZERO 0x0025
#define QX_LOCALE_IDAYLZERO 0x0026
#define QX_LOCALE_IMONLZERO 0x0027
#define QX_LOCALE_S1159 0x0028                  /* AM */
#define QX_LOCALE_S2359 0x0029                  /* PM */
#define QX_LOCALE_SDAYNAME1 0x002A              /* .. 0x0030: Monday .. Sunday */
#define QX_LOCALE_SABBREVDAYNAME1 0x0031        /* .. 0x0037 */
#define QX_LOCALE_SMONTHNAME1 0x0038            /* .. 0x0043 */
#define QX_LOCALE_SABBREVMONTHNAME1 0x0044      /* .. 0x004F */
#define QX_LOCALE_SPOSITIVESIGN 0x0050
#define QX_LOCALE_SNEGATIVESIGN 0x0051
#define QX_LOCALE_IPOSSIGNPOSN 0x0052
#define QX_LOCALE_INEGSIGNPOSN 0x0053
#define QX_LOCALE_IPOSSYMPRECEDES 0x0054
#define QX_LOCALE_IPOSSEPBYSPACE 0x0055
#define QX_LOCALE_INEGSYMPRECEDES 0x0056
#define QX_LOCALE_INEGSEPBYSPACE 0x0057
#define QX_LOCALE_SISO639LANGNAME 0x0059        /* "en" */
#define QX_LOCALE_SISO3166CTRYNAME 0x005A       /* "US" */
#define QX_LOCALE_SNAME 0x005C                  /* "en-US" */
#define QX_LOCALE_SENGLANGUAGE 0x1001
#define QX_LOCALE_SENGCOUNTRY 0x1002
#define QX_LOCALE_STIMEFORMAT 0x1003            /* a picture: "hh:mm:ss tt" */
#define QX_LOCALE_IDEFAULTANSICODEPAGE 0x1004   /* (n) 0: Unicode only */
#define QX_LOCALE_ITIMEMARKPOSN 0x1005
#define QX_LOCALE_ICALENDARTYPE 0x1009
#define QX_LOCALE_IOPTIONALCALENDAR 0x100B
#define QX_LOCALE_IFIRSTDAYOFWEEK 0x100C        /* (n) 0 Monday .. 6 Sunday */
#define QX_LOCALE_IFIRSTWEEKOFYEAR 0x100D
#define QX_LOCALE_INEGNUMBER 0x1010
/* Flags an item may carry: the answer of an (n) item as a 32-bit number in the buffer; the A
 * forms' text in the code page of the host's current locale instead of the item's locale. */
#define QX_LOCALE_RETURN_NUMBER 0x20000000u
#define QX_LOCALE_USE_CP_ACP 0x40000000u
#define QX_LOCALE_NOUSEROVERRIDE 0x80000000u

/* Compare flags (QX_SetCmpFlags) the host comparison honours. */
#define QX_NORM_IGNORECASE 0x00000001u     /* case folded through the host locale */
#define QX_NORM_IGNORENONSPACE 0x00000002u /* nonspacing marks removed after decomposition */
#define QX_NORM_IGNORESYMBOLS 0x00000004u  /* punctuation, symbols and white space removed */
#define QX_SORT_STRINGSORT 0x00001000u     /* punctuation orders before letters and digits */
#define QX_NORM_IGNOREKANATYPE 0x00010000u /* katakana compares as hiragana */
#define QX_NORM_IGNOREWIDTH 0x00020000u    /* full-width forms compare as their ASCII */

/* Opens the platform locale of lcid (0: the host's current locale) with the categories of the
 * mask, Wide when wide is non-zero. QXERR_INVALID_HLOCALE (no handle) when the host has no such
 * locale installed; otherwise as QX_OpenLocale. */
QXW32_API int32_t QXAPI QX_OpenPlatformLocale(HLOCALE* result, uint32_t lcid, unsigned short categoryMask,
                                              unsigned char wide);
/* Replaces *h by the platform locale of lcid (Wide when *h is), closing the old one; on failure
 * *h is left alone. */
QXW32_API int32_t QXAPI QX_UpdatePlatformLocale(HLOCALE* h, uint32_t lcid, unsigned short categoryMask);

/* A new six-byte "ll_CC" for the identifier (empty letters for one the host does not know);
 * free it with _QX_FreeMemory. Null when memory runs out. */
QXW32_API char* QXAPI QX_GetLocaleNameFromLANGID(uint32_t langid);
/* The identifier whose language and country abbreviations begin with the name's "ll" and
 * "CC": QXERR_LANGID_NOT_FOUND with *langid 0 when none does. */
QXW32_API int32_t QXAPI QX_GetLANGIDFromLocaleName(const char* name, uint32_t* langid);
/* The same for the name h was opened with. */
QXW32_API int32_t QXAPI QX_GetLANGIDFromHLocale(HLOCALE h, uint32_t* langid);

/* The host's item lctype (QX_LOCALE_*) for the locale of a name or handle (a platform locale's
 * own host locale; else the identifier of the name, or the current host locale when no
 * identifier is found for it) into buffer: the A forms in the locale's ANSI code
 * page, size in bytes; the W forms in 16-bit units, size in units. QXERR_BUFFER_TOO_SMALL when
 * the host gives no answer: the item is unknown, the locale is not installed, or the answer does
 * not fit. */
QXW32_API int32_t QXAPI QX_GetLCIDInfoFromLocaleNameA(const char* name, uint32_t lctype, char* buffer, int32_t size);
QXW32_API int32_t QXAPI QX_GetLCIDInfoFromLocaleNameW(const char* name, uint32_t lctype, QXWCHAR* buffer,
                                                      int32_t size);
QXW32_API int32_t QXAPI QX_GetLCIDInfoFromHLocaleA(HLOCALE h, uint32_t lctype, char* buffer, int32_t size);
QXW32_API int32_t QXAPI QX_GetLCIDInfoFromHLocaleW(HLOCALE h, uint32_t lctype, QXWCHAR* buffer, int32_t size);

/* The default locale names of the library's registry key into name
 * (QX_DEFAULT_LOCALE_NAMES_SIZE bytes): "QXC_ALL" (or, when it is absent or empty, "LANG"),
 * then the values "QXC_COLLATE" ... "QXC_userdef" in category order, each followed by ';' (an
 * absent value leaves its field empty; each is cut at 31 characters). QXERR_CATEGORY_NOT_FOUND
 * when neither "QXC_ALL" nor "LANG" holds a name. */
QXW32_API int32_t QXAPI QX_GetFullDefaultLocaleName(char* name);

/* Collation through the host, for QXN_SetCollationFn and its siblings or to call directly.
 * The P_ functions compare under the locale's LCID (QX_GetLCID; 0: the current host locale)
 * and compare flags (QX_SetCmpFlags, QX_NORM_* and QX_SORT_STRINGSORT): -1, 0 or +1, -2 when
 * the host cannot compare (no such locale installed). Narrow text is read in the code page of
 * the LCID (double-byte characters too). */
QXW32_API short QXAPI _QXN_P_StrCollate(HLOCALE h, const char* s1, const char* s2);
/* The counts are 16-bit signed for the host: 0xFFFF (-1) means up to the terminator. */
QXW32_API short QXAPI _QXN_P_StrnCollate(HLOCALE h, const char* s1, unsigned short count1, const char* s2,
                                         unsigned short count2);
QXW32_API short QXAPI _QXW_P_StrCollate(HLOCALE h, const QXWCHAR* s1, const QXWCHAR* s2);
QXW32_API short QXAPI _QXW_P_StrnCollate(HLOCALE h, const QXWCHAR* s1, unsigned short count1, const QXWCHAR* s2,
                                         unsigned short count2);
/* Byte order, no locale: +1 when s1 orders after s2, otherwise -1 (equal strings too). The n
 * form compares the first count characters; -32768 when memory runs out. */
QXW32_API short QXAPI _QXN_PlatformStrCollate(HLOCALE h, const char* s1, const char* s2);
QXW32_API short QXAPI _QXN_PlatformStrnCollate(HLOCALE h, const char* s1, const char* s2, unsigned short count);
/* Sort keys that are the text itself: the source with its terminator, at most size units
 * (the n forms at most count units as well), copied into the destination; the units copied.
 * Sizes and counts are 16-bit signed for the Sys forms: a negative one copies nothing. Multibyte
 * counts bytes. The Platform n form answers 0x8000 when memory runs out. */
QXW32_API unsigned short QXAPI _QXN_PlatformStrTransform(HLOCALE h, char* destination, const char* source,
                                                         unsigned short size);
QXW32_API unsigned short QXAPI _QXN_PlatformStrnTransform(HLOCALE h, char* destination, const char* source,
                                                          unsigned short count, unsigned short size);
QXW32_API unsigned short QXAPI _QXN_StrSysTransform(HLOCALE h, char* destination, const char* source,
                                                    unsigned short size);
QXW32_API unsigned short QXAPI _QXW_StrSysTransform(HLOCALE h, QXWCHAR* destination, const QXWCHAR* source,
                                                    unsigned short size);
QXW32_API unsigned short QXAPI _QXM_StrSysTransform(HLOCALE h, char* destination, const char* source,
                                                    unsigned short size);
QXW32_API unsigned short QXAPI _QXN_StrnSysTransform(HLOCALE h, char* destination, const char* source,
                                                     unsigned short count, unsigned short size);
QXW32_API unsigned short QXAPI _QXW_StrnSysTransform(HLOCALE h, QXWCHAR* destination, const QXWCHAR* source,
                                                     unsigned short count, unsigned short size);
QXW32_API unsigned short QXAPI _QXM_StrnSysTransform(HLOCALE h, char* destination, const char* source,
                                                     unsigned short count, unsigned short size);

QXW32_END_DECLS

#endif /* QXW32_PLATFORM_H */
