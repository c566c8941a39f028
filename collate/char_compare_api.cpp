// The exported names of the character compare family; each is a one-line forward.
#include "collate/char_compare.h"
#include "collate/norix.h"

using namespace qxw32;

namespace {
using N = CharCompare<Variant::kNarrow>;
using W = CharCompare<Variant::kWide>;
using M = CharCompare<Variant::kMulti>;

// Lets the counted transforms respect both limits with the one count that Transform takes.
uint16_t Smaller(uint16_t a, uint16_t b) { return a < b ? a : b; }
}  // namespace

// The alias attribute makes the declared name a second symbol for the target's code. The target
// must be defined in this same source file, and its C linkage is what lets the plain name in the
// string match the symbol.
#define QXW32_ALIAS(target) __attribute__((alias(#target)))

extern "C" {

// With collation_info[1] equal to 2, trailing blanks do not count: "ab  " and "ab" both have
// length 2 and compare equal. Otherwise the first extra blank meets the terminator of "ab" and the
// result is 1.
QXW32_API short QXAPI __QXN_StrByteCompare(HLOCALE h, const char* s1, const char* s2) {
  return N::Compare(ToLocale(h), s1, s2);
}
QXW32_API short QXAPI _QXN_StrCharCompare(HLOCALE h, const char* s1, const char* s2) {
  return __QXN_StrByteCompare(h, s1, s2);
}
QXW32_API short QXAPI _QXN_StrByteCompare(HLOCALE, const char*, const char*) QXW32_ALIAS(_QXN_StrCharCompare);

// Without a difference in the shorter range the counts decide: "abc" with 3 against "abd" with 2
// compares only "ab" and gives 1. A string whose count is 0 is not read at all.
QXW32_API short QXAPI __QXN_StrnCharCompare(HLOCALE h, const char* s1, unsigned short n1, const char* s2,
                                            unsigned short n2) {
  return N::CompareCounted(ToLocale(h), s1, n1, s2, n2);
}
QXW32_API short QXAPI _QXN_StrnCharCompare(HLOCALE h, const char* s1, unsigned short n1, const char* s2,
                                           unsigned short n2) {
  return __QXN_StrnCharCompare(h, s1, n1, s2, n2);
}
QXW32_API short QXAPI _QXN_StrnByteCompare(HLOCALE, const char*, unsigned short, const char*, unsigned short)
    QXW32_ALIAS(_QXN_StrnCharCompare);

// Copies the text as it is, since the order is by character code. A source shorter than size is
// padded with zeros up to size; one that fills it leaves no terminator.
QXW32_API unsigned short QXAPI _QXN_StrCharTransform(HLOCALE h, char* destination, const char* source,
                                                     unsigned short size) {
  return N::Transform(ToLocale(h), destination, source, size);
}
QXW32_API unsigned short QXAPI _QXN_StrByteTransform(HLOCALE, char*, const char*, unsigned short)
    QXW32_ALIAS(_QXN_StrCharTransform);
// With count 10 and size 4, "abcdef" gives "abcd" without a terminator and the result 4. With
// count 2 and size 8 nothing after the second character is written, not even zeros.
QXW32_API unsigned short QXAPI _QXN_StrnCharTransform(HLOCALE h, char* destination, const char* source,
                                                      unsigned short count, unsigned short size) {
  return N::Transform(ToLocale(h), destination, source, Smaller(count, size));
}
QXW32_API unsigned short QXAPI _QXN_StrnByteTransform(HLOCALE, char*, const char*, unsigned short, unsigned short)
    QXW32_ALIAS(_QXN_StrnCharTransform);

// Unless exact is 1, a string 1 that only runs on past string 2 is equal: "abc" against "ab" gives
// 0, but 1 when exact. The reverse, "ab" against "abc", is -1 either way.
QXW32_API short QXAPI ___QXN_StrNorixCharCompare(HLOCALE h, const char* s1, unsigned short n1, const char* s2,
                                                 unsigned short n2, unsigned char exact) {
  return N::NorixEngine(ToLocale(h), s1, n1, s2, n2, exact);
}
QXW32_API short QXAPI __QXN_StrNorixCharCompare(HLOCALE h, const char* s1, unsigned short n1, const char* s2,
                                                unsigned short n2, unsigned char exact) {
  return ___QXN_StrNorixCharCompare(h, s1, n1, s2, n2, exact);
}
QXW32_API short QXAPI __QXN_StrNorixByteCompare(HLOCALE, const char*, unsigned short, const char*, unsigned short,
                                                unsigned char) QXW32_ALIAS(__QXN_StrNorixCharCompare);

// Units are compared as unsigned 16-bit codes, so a surrogate pair counts as two characters and
// sorts by its first unit.
QXW32_API short QXAPI _QXW_StrCharCompare(HLOCALE h, const QXWCHAR* s1, const QXWCHAR* s2) {
  return W::Compare(ToLocale(h), s1, s2);
}
QXW32_API short QXAPI _QXW_StrByteCompare(HLOCALE, const QXWCHAR*, const QXWCHAR*) QXW32_ALIAS(_QXW_StrCharCompare);
// The counts are in 16-bit units, not bytes.
QXW32_API short QXAPI _QXW_StrnCharCompare(HLOCALE h, const QXWCHAR* s1, unsigned short n1, const QXWCHAR* s2,
                                           unsigned short n2) {
  return W::CompareCounted(ToLocale(h), s1, n1, s2, n2);
}
QXW32_API short QXAPI _QXW_StrnByteCompare(HLOCALE, const QXWCHAR*, unsigned short, const QXWCHAR*, unsigned short)
    QXW32_ALIAS(_QXW_StrnCharCompare);
// Sizes are in bytes and are halved, so an odd last byte is ignored: 7 bytes are 3 units. A zero
// unit does not shorten the count, but zeros at the same place in both buffers end the compare as
// equal.
QXW32_API short QXAPI _QXW_BufferCharCompare(HLOCALE h, const QXWCHAR* b1, unsigned short size1, const QXWCHAR* b2,
                                             unsigned short size2) {
  return W::CompareBuffers(ToLocale(h), b1, size1, b2, size2);
}
// Size counts 16-bit units, and the padding with zeros also runs up to that many units.
QXW32_API unsigned short QXAPI _QXW_StrCharTransform(HLOCALE h, QXWCHAR* destination, const QXWCHAR* source,
                                                     unsigned short size) {
  return W::Transform(ToLocale(h), destination, source, size);
}
QXW32_API unsigned short QXAPI _QXW_StrByteTransform(HLOCALE, QXWCHAR*, const QXWCHAR*, unsigned short)
    QXW32_ALIAS(_QXW_StrCharTransform);
QXW32_API unsigned short QXAPI _QXW_StrnCharTransform(HLOCALE h, QXWCHAR* destination, const QXWCHAR* source,
                                                      unsigned short count, unsigned short size) {
  return W::Transform(ToLocale(h), destination, source, Smaller(count, size));
}
QXW32_API unsigned short QXAPI _QXW_StrnByteTransform(HLOCALE, QXWCHAR*, const QXWCHAR*, unsigned short,
                                                      unsigned short) QXW32_ALIAS(_QXW_StrnCharTransform);
// The blank rule here tests the bit 0x02 of collation_info[1], while the plain compares ask for
// the exact value 2. A value of 3 therefore drops trailing blanks here but not in
// _QXW_StrCharCompare.
QXW32_API short QXAPI ___QXW_StrNorixCharCompare(HLOCALE h, const QXWCHAR* s1, unsigned short n1,
                                                 const QXWCHAR* s2, unsigned short n2, unsigned char exact) {
  return W::NorixEngine(ToLocale(h), s1, n1, s2, n2, exact);
}
QXW32_API short QXAPI __QXW_StrNorixCharCompare(HLOCALE h, const QXWCHAR* s1, unsigned short n1,
                                                const QXWCHAR* s2, unsigned short n2, unsigned char exact) {
  return ___QXW_StrNorixCharCompare(h, s1, n1, s2, n2, exact);
}
QXW32_API short QXAPI __QXW_StrNorixByteCompare(HLOCALE, const QXWCHAR*, unsigned short, const QXWCHAR*,
                                                unsigned short, unsigned char) QXW32_ALIAS(__QXW_StrNorixCharCompare);

// Trailing blanks count here whatever the locale says, so "a " is greater than "a". A double-byte
// character is one code with a nonzero high byte, which places it after every single-byte
// character.
QXW32_API short QXAPI _QXM_StrCharCompare(HLOCALE h, const char* s1, const char* s2) {
  return M::Compare(ToLocale(h), s1, s2);
}
QXW32_API short QXAPI _QXM_StrByteCompare(HLOCALE, const char*, const char*) QXW32_ALIAS(_QXM_StrCharCompare);
// The counts are in characters, so a count of 2 may cover up to 4 bytes.
QXW32_API short QXAPI _QXM_StrnCharCompare(HLOCALE h, const char* s1, unsigned short n1, const char* s2,
                                           unsigned short n2) {
  return M::CompareCounted(ToLocale(h), s1, n1, s2, n2);
}
QXW32_API short QXAPI _QXM_StrnByteCompare(HLOCALE, const char*, unsigned short, const char*, unsigned short)
    QXW32_ALIAS(_QXM_StrnCharCompare);
// Sizes are in bytes and are first turned into character counts. With 0x81 as a lead byte, the 3
// bytes 0x81 0x40 0x81 count as one character, because the end cuts the second.
QXW32_API short QXAPI _QXM_BufferCharCompare(HLOCALE h, const char* b1, unsigned short size1, const char* b2,
                                             unsigned short size2) {
  return M::CompareBuffers(ToLocale(h), b1, size1, b2, size2);
}
// Size limits characters, not bytes, and the terminator comes on top. With a size of 4,
// destination needs room for up to 4 * 2 + 1 = 9 bytes.
QXW32_API unsigned short QXAPI _QXM_StrCharTransform(HLOCALE h, char* destination, const char* source,
                                                     unsigned short size) {
  return M::Transform(ToLocale(h), destination, source, size);
}
QXW32_API unsigned short QXAPI _QXM_StrByteTransform(HLOCALE, char*, const char*, unsigned short)
    QXW32_ALIAS(_QXM_StrCharTransform);
// The smaller limit is again a number of characters. Unlike the Narrow form, the result is
// terminated even when the limit cuts the source, and no further padding is written.
QXW32_API unsigned short QXAPI _QXM_StrnCharTransform(HLOCALE h, char* destination, const char* source,
                                                      unsigned short count, unsigned short size) {
  return M::Transform(ToLocale(h), destination, source, Smaller(count, size));
}
QXW32_API unsigned short QXAPI _QXM_StrnByteTransform(HLOCALE, char*, const char*, unsigned short, unsigned short)
    QXW32_ALIAS(_QXM_StrnCharTransform);
// Unlike the other Multibyte compares, this one does drop trailing blanks when the bit 0x02 of
// collation_info[1] is set.
QXW32_API short QXAPI ___QXM_StrNorixCharCompare(HLOCALE h, const char* s1, unsigned short n1, const char* s2,
                                                 unsigned short n2, unsigned char exact) {
  return M::NorixEngine(ToLocale(h), s1, n1, s2, n2, exact);
}
QXW32_API short QXAPI __QXM_StrNorixCharCompare(HLOCALE h, const char* s1, unsigned short n1, const char* s2,
                                                unsigned short n2, unsigned char exact) {
  return ___QXM_StrNorixCharCompare(h, s1, n1, s2, n2, exact);
}
QXW32_API short QXAPI __QXM_StrNorixByteCompare(HLOCALE, const char*, unsigned short, const char*, unsigned short,
                                                unsigned char) QXW32_ALIAS(__QXM_StrNorixCharCompare);

}  // extern "C"
