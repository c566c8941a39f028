/* qxw32 — collation: compares, sort keys and the functions a locale collates with. */
#ifndef QXW32_COLLATE_H
#define QXW32_COLLATE_H

#include "base.h"

/* Declares the C interface for ordering text and building sort keys under a locale handle. A
   handle carries a set of collation functions: the dispatching calls without a leading underscore
   go through that set, and the setters exchange four of its roles. The underscored names further
   down give direct access to the two families behind the methods, one ordering by weight tables
   and one by character code. The roles repeat for Narrow (QXN), Wide (QXW) and Multibyte (QXM)
   text. Compares take two texts and answer a signed order, while transforms write a key for one
   text and answer its length. CollationInfo carries the settings that are read from or given to a
   handle. */
QXW32_BEGIN_DECLS

#pragma pack(push, 1)
/* A handle's collation settings (10 bytes). */
typedef struct CollationInfo {
  /* Also fixes the size of the tie-break answer of the collating family: with levels = 3 the
     undefined-character tie-break answers 4 or -4, and with the maximum of 8 it answers 9 or -9. */
  uint16_t levels;     /* levels in use, 1..8 */
  /* The values are bits and may be combined, so 0x06 means both. Test them with a mask rather than
     by equality. */
  uint16_t flags;      /* 0x02 ignore trailing blanks, 0x04 undefined-character tie-break */
  /* The number names one of the two function families declared below: 1 is the
     _...Char.../_...Byte... group ordered by character code, 2 the group ordered through the
     weight tables. */
  uint16_t method;     /* 1 character compare, 2 collating compare */
  /* Sits at offset 6, behind three 16-bit fields, so it is not 4-byte aligned within the record.
     Read it through the struct, not through a uint32_t pointer taken to the field. */
  uint32_t reserved;   /* always answered as 0 */
} CollationInfo;
#pragma pack(pop)
/* Guards the packing: 2 + 2 + 2 + 4 gives 10 bytes, while natural alignment would put 2 bytes of
   padding before reserved and give 12. Adding or widening a field stops the build here, because
   callers compiled against the old layout would disagree with the library. */
QXW32_STATIC_ASSERT(sizeof(CollationInfo) == 10, "CollationInfo layout");

/* QX_CollationInfo modes. */
#define QX_COLLATION_RESET 0
/* The modes are separate values, not bits: 1 | 2 equals 3, which is QX_COLLATION_DEFAULTS and not
   a set combined with a get. A mode left at 0 selects QX_COLLATION_RESET. */
#define QX_COLLATION_SET 1
#define QX_COLLATION_GET 2
#define QX_COLLATION_DEFAULTS 3

/* The seven functions a locale collates with, by role. Narrow and Multibyte text is char,
 * Wide text QXWCHAR. Compares answer a signed order; transforms the key length in units. */
typedef unsigned short(QXAPI* QXCollationInfoFn)(HLOCALE h, unsigned short mode, CollationInfo* info);
/* There are no length parameters, so the end of each text has to be found in the text itself. Use
   the strn form for text that has no terminator. */
typedef short(QXAPI* QXStrCollateFn)(HLOCALE h, const char* s1, const char* s2);
/* Each length follows its own text. Lengths are 16 bits wide, so a larger value is reduced modulo
   65536 on conversion: 65536 arrives as 0 and 70000 as 4464. Check longer texts before the call. */
typedef short(QXAPI* QXStrnCollateFn)(HLOCALE h, const char* s1, unsigned short n1, const char* s2,
                                      unsigned short n2);
/* Destination comes before source, as in strcpy, and size belongs to the destination. The answer
   is 16 bits wide too, so a key length cannot be reported above 65535. */
typedef unsigned short(QXAPI* QXStrTransformFn)(HLOCALE h, char* destination, const char* source,
                                                unsigned short size);
/* count limits the source and size the destination. Both are unsigned short, so exchanging them
   compiles without a diagnostic. */
typedef unsigned short(QXAPI* QXStrnTransformFn)(HLOCALE h, char* destination, const char* source,
                                                 unsigned short count, unsigned short size);
/* exact is a single byte, so pass 0 or 1: an int such as 256 would be converted to 0. */
typedef short(QXAPI* QXNorixCompareFn)(HLOCALE h, const char* s1, unsigned short n1, const char* s2,
                                       unsigned short n2, unsigned char exact);
/* An alias, not a distinct type: the compiler accepts a strn-collate function where a
   buffer-collate function is expected, and the other way round. Keeping the two roles apart is up
   to the code that assigns them. */
typedef QXStrnCollateFn QXBufferCollateFn;

/* Wide has six function types of its own. The seventh role, QXCollationInfoFn, takes no text and
   so is shared by the variants. QXWCHAR is a 16-bit unit, so in C++ pass u"" literals; L""
   literals do not convert to it. */
typedef short(QXAPI* QXWStrCollateFn)(HLOCALE h, const QXWCHAR* s1, const QXWCHAR* s2);
typedef short(QXAPI* QXWStrnCollateFn)(HLOCALE h, const QXWCHAR* s1, unsigned short n1,
                                       const QXWCHAR* s2, unsigned short n2);
typedef unsigned short(QXAPI* QXWStrTransformFn)(HLOCALE h, QXWCHAR* destination, const QXWCHAR* source,
                                                 unsigned short size);
/* As in the narrow-character type, the source limit comes before the destination size, and the two
   can be swapped unnoticed. */
typedef unsigned short(QXAPI* QXWStrnTransformFn)(HLOCALE h, QXWCHAR* destination,
                                                  const QXWCHAR* source, unsigned short count,
                                                  unsigned short size);
typedef short(QXAPI* QXWNorixCompareFn)(HLOCALE h, const QXWCHAR* s1, unsigned short n1,
                                        const QXWCHAR* s2, unsigned short n2, unsigned char exact);
/* Aliased like QXBufferCollateFn, so Wide strn and buffer functions are interchangeable to the
   compiler as well. */
typedef QXWStrnCollateFn QXWBufferCollateFn;

/* Reads and changes a handle's collation settings; see the QX_COLLATION_* modes. */
QXW32_API unsigned short QXAPI QX_CollationInfo(HLOCALE h, unsigned short mode, CollationInfo* info);
/* Has the same signature as QX_CollationInfo, and both match QXCollationInfoFn. */
QXW32_API unsigned short QXAPI _QX_CollationInfo(HLOCALE h, unsigned short mode, CollationInfo* info);
/* The lowest and highest character codes the handle's collation tables cover. */
QXW32_API unsigned short QXAPI QX_CollationChars(HLOCALE h, unsigned short* first, unsigned short* last);

/* Dispatch through the handle's collation functions. */
QXW32_API short QXAPI QXN_StrCollate(HLOCALE h, const char* s1, const char* s2);
/* Reaches the function that QXN_SetnCollationFn replaces, so the order it answers depends on the
   handle and not only on the two texts. Call an underscored function instead when one particular
   family is wanted. */
QXW32_API short QXAPI QXN_StrnCollate(HLOCALE h, const char* s1, unsigned short n1, const char* s2,
                                      unsigned short n2);
/* The buffer role has no setter in this header. Installing a function with QXN_SetnCollationFn
   replaces the strn role, not this one, although the two share a type. */
QXW32_API short QXAPI QXN_BufferCollate(HLOCALE h, const char* b1, unsigned short size1, const char* b2,
                                        unsigned short size2);
/* Reaches the function that QXN_SetTransformFn replaces. Compare keys only with keys made under
   the same settings and functions, since a change to either can change the order that the keys
   encode. */
QXW32_API unsigned short QXAPI QXN_StrTransform(HLOCALE h, char* destination, const char* source,
                                                unsigned short size);
QXW32_API unsigned short QXAPI QXN_StrnTransform(HLOCALE h, char* destination, const char* source,
                                                 unsigned short count, unsigned short size);
/* Like the buffer role, this one can be dispatched to but has no setter here. */
QXW32_API short QXAPI QXN_StrNorixCompare(HLOCALE h, const char* s1, unsigned short n1, const char* s2,
                                          unsigned short n2, unsigned char exact);
/* Stands apart from the seven roles: it has no function type above and takes four 32-bit values
   instead of text pointers. A pointer does not fit into such a parameter on a 64-bit host. The
   Wide and Multibyte forms have the same parameters. */
QXW32_API int32_t QXAPI QXN_BufferTransform(HLOCALE h, uint32_t a, uint32_t b, uint32_t c, uint32_t d);

/* The Wide set has its own setters, so replacing a Narrow function through QXN_SetCollationFn is a
   separate step from replacing this one. */
QXW32_API short QXAPI QXW_StrCollate(HLOCALE h, const QXWCHAR* s1, const QXWCHAR* s2);
QXW32_API short QXAPI QXW_StrnCollate(HLOCALE h, const QXWCHAR* s1, unsigned short n1, const QXWCHAR* s2,
                                      unsigned short n2);
QXW32_API short QXAPI QXW_BufferCollate(HLOCALE h, const QXWCHAR* b1, unsigned short size1,
                                        const QXWCHAR* b2, unsigned short size2);
QXW32_API unsigned short QXAPI QXW_StrTransform(HLOCALE h, QXWCHAR* destination, const QXWCHAR* source,
                                                unsigned short size);
QXW32_API unsigned short QXAPI QXW_StrnTransform(HLOCALE h, QXWCHAR* destination, const QXWCHAR* source,
                                                 unsigned short count, unsigned short size);
QXW32_API short QXAPI QXW_StrNorixCompare(HLOCALE h, const QXWCHAR* s1, unsigned short n1,
                                          const QXWCHAR* s2, unsigned short n2, unsigned char exact);
QXW32_API int32_t QXAPI QXW_BufferTransform(HLOCALE h, uint32_t a, uint32_t b, uint32_t c, uint32_t d);

/* The Multibyte functions have exactly the Narrow C types, so calling QXN_ where QXM_ is meant
   compiles cleanly. The prefix alone tells which set is used. */
QXW32_API short QXAPI QXM_StrCollate(HLOCALE h, const char* s1, const char* s2);
QXW32_API short QXAPI QXM_StrnCollate(HLOCALE h, const char* s1, unsigned short n1, const char* s2,
                                      unsigned short n2);
QXW32_API short QXAPI QXM_BufferCollate(HLOCALE h, const char* b1, unsigned short size1, const char* b2,
                                        unsigned short size2);
/* The call can land in the collating family, whose Multibyte keys are 16-bit units. Give
   destination 2 * (size + 1) bytes, not size: for size 10 that is 22 bytes. */
QXW32_API unsigned short QXAPI QXM_StrTransform(HLOCALE h, char* destination, const char* source,
                                                unsigned short size);
QXW32_API unsigned short QXAPI QXM_StrnTransform(HLOCALE h, char* destination, const char* source,
                                                 unsigned short count, unsigned short size);
QXW32_API short QXAPI QXM_StrNorixCompare(HLOCALE h, const char* s1, unsigned short n1, const char* s2,
                                          unsigned short n2, unsigned char exact);
QXW32_API int32_t QXAPI QXM_BufferTransform(HLOCALE h, uint32_t a, uint32_t b, uint32_t c, uint32_t d);

/* Replace the str-collate, strn-collate, str-transform and strn-transform functions;
 * QXERR_INVALID_POINTER for a null function. */
QXW32_API int32_t QXAPI QXN_SetCollationFn(HLOCALE h, QXStrCollateFn fn);
/* Takes the counted compare, whose type differs from the uncounted one, so the compiler rejects a
   function given to the wrong one of these two setters. The function must stay loaded for as long
   as the handle may dispatch to it. */
QXW32_API int32_t QXAPI QXN_SetnCollationFn(HLOCALE h, QXStrnCollateFn fn);
/* Compare and transform are replaced separately. Code that mixes direct compares with compares of
   stored keys needs both to express the same order, so replace them as a pair and rebuild keys
   made earlier. */
QXW32_API int32_t QXAPI QXN_SetTransformFn(HLOCALE h, QXStrTransformFn fn);
QXW32_API int32_t QXAPI QXN_SetnTransformFn(HLOCALE h, QXStrnTransformFn fn);
QXW32_API int32_t QXAPI QXW_SetCollationFn(HLOCALE h, QXWStrCollateFn fn);
QXW32_API int32_t QXAPI QXW_SetnCollationFn(HLOCALE h, QXWStrnCollateFn fn);
QXW32_API int32_t QXAPI QXW_SetTransformFn(HLOCALE h, QXWStrTransformFn fn);
QXW32_API int32_t QXAPI QXW_SetnTransformFn(HLOCALE h, QXWStrnTransformFn fn);
/* Accepts the same function type as QXN_SetCollationFn, so a Narrow function passed here is not
   caught at compile time. */
QXW32_API int32_t QXAPI QXM_SetCollationFn(HLOCALE h, QXStrCollateFn fn);
QXW32_API int32_t QXAPI QXM_SetnCollationFn(HLOCALE h, QXStrnCollateFn fn);
QXW32_API int32_t QXAPI QXM_SetTransformFn(HLOCALE h, QXStrTransformFn fn);
QXW32_API int32_t QXAPI QXM_SetnTransformFn(HLOCALE h, QXStrnTransformFn fn);

/* The collating compare family (collation method 2): order through the locale's weight tables.
 * Compares answer 0 or +-(level + 1); the undefined-character tie-break answers +-(levels + 1).
 * Wide keys are 16-bit units, Multibyte keys 16-bit units in host order in a char buffer of
 * 2 * (size + 1) bytes. The Narrow str-collate and the Multibyte buffer-collate of this family
 * have no exported name. */
QXW32_API short QXAPI _QXN_StrnCollate(HLOCALE h, const char* s1, unsigned short n1, const char* s2,
                                       unsigned short n2);
/* Narrow is given a buffer compare here but no uncounted one. To compare terminated Narrow text by
   weights, pass lengths to _QXN_StrnCollate or go through QXN_StrCollate on a handle set to method
   2. */
QXW32_API short QXAPI _QXN_BufferCollate(HLOCALE h, const char* b1, unsigned short size1, const char* b2,
                                         unsigned short size2);
QXW32_API unsigned short QXAPI _QXN_StrTransform(HLOCALE h, char* destination, const char* source,
                                                 unsigned short size);
QXW32_API unsigned short QXAPI _QXN_StrnTransform(HLOCALE h, char* destination, const char* source,
                                                  unsigned short count, unsigned short size);
QXW32_API short QXAPI _QXN_StrNorixCompare(HLOCALE h, const char* s1, unsigned short n1, const char* s2,
                                           unsigned short n2, unsigned char exact);
/* A separate symbol from the single-underscore name above, with the same parameters. The number of
   underscores is part of the name, so check it when taking the address. */
QXW32_API short QXAPI __QXN_StrNorixCompare(HLOCALE h, const char* s1, unsigned short n1, const char* s2,
                                            unsigned short n2, unsigned char exact);

QXW32_API short QXAPI _QXW_StrCollate(HLOCALE h, const QXWCHAR* s1, const QXWCHAR* s2);
QXW32_API short QXAPI _QXW_StrnCollate(HLOCALE h, const QXWCHAR* s1, unsigned short n1, const QXWCHAR* s2,
                                       unsigned short n2);
QXW32_API short QXAPI _QXW_BufferCollate(HLOCALE h, const QXWCHAR* b1, unsigned short size1,
                                         const QXWCHAR* b2, unsigned short size2);
/* Wide keys are made of 16-bit units and must be compared unit by unit, not with memcmp, which on
   a little-endian host looks at the low byte first. */
QXW32_API unsigned short QXAPI _QXW_StrTransform(HLOCALE h, QXWCHAR* destination, const QXWCHAR* source,
                                                 unsigned short size);
QXW32_API unsigned short QXAPI _QXW_StrnTransform(HLOCALE h, QXWCHAR* destination, const QXWCHAR* source,
                                                  unsigned short count, unsigned short size);
QXW32_API short QXAPI _QXW_StrNorixCompare(HLOCALE h, const QXWCHAR* s1, unsigned short n1,
                                           const QXWCHAR* s2, unsigned short n2, unsigned char exact);
QXW32_API short QXAPI __QXW_StrNorixCompare(HLOCALE h, const QXWCHAR* s1, unsigned short n1,
                                            const QXWCHAR* s2, unsigned short n2, unsigned char exact);

QXW32_API short QXAPI _QXM_StrCollate(HLOCALE h, const char* s1, const char* s2);
QXW32_API short QXAPI _QXM_StrnCollate(HLOCALE h, const char* s1, unsigned short n1, const char* s2,
                                       unsigned short n2);
/* The char destination holds 16-bit units in host order, so strlen and strcmp do not work on it:
   any unit below 0x0100 contains a zero byte. On a little-endian host memcmp misorders as well,
   since 0x0100 is stored as 00 01 and sorts before 0x0002, stored as 02 00. For the same reason,
   keys cannot be exchanged between hosts of different byte order. */
QXW32_API unsigned short QXAPI _QXM_StrTransform(HLOCALE h, char* destination, const char* source,
                                                 unsigned short size);
QXW32_API unsigned short QXAPI _QXM_StrnTransform(HLOCALE h, char* destination, const char* source,
                                                  unsigned short count, unsigned short size);
QXW32_API short QXAPI _QXM_StrNorixCompare(HLOCALE h, const char* s1, unsigned short n1, const char* s2,
                                           unsigned short n2, unsigned char exact);
QXW32_API short QXAPI __QXM_StrNorixCompare(HLOCALE h, const char* s1, unsigned short n1, const char* s2,
                                            unsigned short n2, unsigned char exact);

/* The character compare family (collation method 1): order by character code. Joined names are
 * one function. */
QXW32_API short QXAPI _QXN_StrCharCompare(HLOCALE h, const char* s1, const char* s2);
/* Code order ignores the weight tables, so in an ASCII-based character set "Z" (0x5A) comes before
   "a" (0x61), whatever the language of the locale. */
QXW32_API short QXAPI _QXN_StrByteCompare(HLOCALE h, const char* s1, const char* s2);
/* The double-underscore form of the uncounted compare is declared for Narrow; the Wide and
   Multibyte lists below stop at the single underscore. */
QXW32_API short QXAPI __QXN_StrByteCompare(HLOCALE h, const char* s1, const char* s2);
QXW32_API short QXAPI _QXN_StrnCharCompare(HLOCALE h, const char* s1, unsigned short n1, const char* s2,
                                           unsigned short n2);
QXW32_API short QXAPI _QXN_StrnByteCompare(HLOCALE h, const char* s1, unsigned short n1, const char* s2,
                                           unsigned short n2);
/* Likewise declared for Narrow alone. */
QXW32_API short QXAPI __QXN_StrnCharCompare(HLOCALE h, const char* s1, unsigned short n1, const char* s2,
                                            unsigned short n2);
QXW32_API unsigned short QXAPI _QXN_StrCharTransform(HLOCALE h, char* destination, const char* source,
                                                     unsigned short size);
QXW32_API unsigned short QXAPI _QXN_StrByteTransform(HLOCALE h, char* destination, const char* source,
                                                     unsigned short size);
QXW32_API unsigned short QXAPI _QXN_StrnCharTransform(HLOCALE h, char* destination, const char* source,
                                                      unsigned short count, unsigned short size);
QXW32_API unsigned short QXAPI _QXN_StrnByteTransform(HLOCALE h, char* destination, const char* source,
                                                      unsigned short count, unsigned short size);
/* In this family the norix compares start at two underscores and go up to three, while the
   collating family uses one and two. The underscore count therefore does not tell the family; the
   Char or Byte in the name does. */
QXW32_API short QXAPI __QXN_StrNorixCharCompare(HLOCALE h, const char* s1, unsigned short n1, const char* s2,
                                                unsigned short n2, unsigned char exact);
QXW32_API short QXAPI __QXN_StrNorixByteCompare(HLOCALE h, const char* s1, unsigned short n1, const char* s2,
                                                unsigned short n2, unsigned char exact);
QXW32_API short QXAPI ___QXN_StrNorixCharCompare(HLOCALE h, const char* s1, unsigned short n1,
                                                 const char* s2, unsigned short n2, unsigned char exact);

QXW32_API short QXAPI _QXW_StrCharCompare(HLOCALE h, const QXWCHAR* s1, const QXWCHAR* s2);
QXW32_API short QXAPI _QXW_StrByteCompare(HLOCALE h, const QXWCHAR* s1, const QXWCHAR* s2);
QXW32_API short QXAPI _QXW_StrnCharCompare(HLOCALE h, const QXWCHAR* s1, unsigned short n1,
                                           const QXWCHAR* s2, unsigned short n2);
QXW32_API short QXAPI _QXW_StrnByteCompare(HLOCALE h, const QXWCHAR* s1, unsigned short n1,
                                           const QXWCHAR* s2, unsigned short n2);
/* Wide and Multibyte have a buffer compare of their own in this family. The Narrow list has none,
   so Narrow code uses a counted compare or QXN_BufferCollate. */
QXW32_API short QXAPI _QXW_BufferCharCompare(HLOCALE h, const QXWCHAR* b1, unsigned short size1,
                                             const QXWCHAR* b2, unsigned short size2);
QXW32_API unsigned short QXAPI _QXW_StrCharTransform(HLOCALE h, QXWCHAR* destination,
                                                     const QXWCHAR* source, unsigned short size);
QXW32_API unsigned short QXAPI _QXW_StrByteTransform(HLOCALE h, QXWCHAR* destination,
                                                     const QXWCHAR* source, unsigned short size);
QXW32_API unsigned short QXAPI _QXW_StrnCharTransform(HLOCALE h, QXWCHAR* destination,
                                                      const QXWCHAR* source, unsigned short count,
                                                      unsigned short size);
QXW32_API unsigned short QXAPI _QXW_StrnByteTransform(HLOCALE h, QXWCHAR* destination,
                                                      const QXWCHAR* source, unsigned short count,
                                                      unsigned short size);
QXW32_API short QXAPI __QXW_StrNorixCharCompare(HLOCALE h, const QXWCHAR* s1, unsigned short n1,
                                                const QXWCHAR* s2, unsigned short n2, unsigned char exact);
QXW32_API short QXAPI __QXW_StrNorixByteCompare(HLOCALE h, const QXWCHAR* s1, unsigned short n1,
                                                const QXWCHAR* s2, unsigned short n2, unsigned char exact);
QXW32_API short QXAPI ___QXW_StrNorixCharCompare(HLOCALE h, const QXWCHAR* s1, unsigned short n1,
                                                 const QXWCHAR* s2, unsigned short n2, unsigned char exact);

/* These share their C types with the Narrow functions of the same role, so a function pointer can
   hold either, and the compiler will not report a mix-up. */
QXW32_API short QXAPI _QXM_StrCharCompare(HLOCALE h, const char* s1, const char* s2);
QXW32_API short QXAPI _QXM_StrByteCompare(HLOCALE h, const char* s1, const char* s2);
QXW32_API short QXAPI _QXM_StrnCharCompare(HLOCALE h, const char* s1, unsigned short n1, const char* s2,
                                           unsigned short n2);
QXW32_API short QXAPI _QXM_StrnByteCompare(HLOCALE h, const char* s1, unsigned short n1, const char* s2,
                                           unsigned short n2);
QXW32_API short QXAPI _QXM_BufferCharCompare(HLOCALE h, const char* b1, unsigned short size1, const char* b2,
                                             unsigned short size2);
QXW32_API unsigned short QXAPI _QXM_StrCharTransform(HLOCALE h, char* destination, const char* source,
                                                     unsigned short size);
QXW32_API unsigned short QXAPI _QXM_StrByteTransform(HLOCALE h, char* destination, const char* source,
                                                     unsigned short size);
QXW32_API unsigned short QXAPI _QXM_StrnCharTransform(HLOCALE h, char* destination, const char* source,
                                                      unsigned short count, unsigned short size);
QXW32_API unsigned short QXAPI _QXM_StrnByteTransform(HLOCALE h, char* destination, const char* source,
                                                      unsigned short count, unsigned short size);
QXW32_API short QXAPI __QXM_StrNorixCharCompare(HLOCALE h, const char* s1, unsigned short n1, const char* s2,
                                                unsigned short n2, unsigned char exact);
QXW32_API short QXAPI __QXM_StrNorixByteCompare(HLOCALE h, const char* s1, unsigned short n1, const char* s2,
                                                unsigned short n2, unsigned char exact);
QXW32_API short QXAPI ___QXM_StrNorixCharCompare(HLOCALE h, const char* s1, unsigned short n1,
                                                 const char* s2, unsigned short n2, unsigned char exact);

/* Closes the extern "C" block opened at the top. C linkage leaves parameter types out of the
   symbol names, so callers built against an older signature would still link after a change and
   then pass the wrong arguments. It also rules out overloading, which is why each text variant
   needs its own prefix. */
QXW32_END_DECLS

#endif /* QXW32_COLLATE_H */
