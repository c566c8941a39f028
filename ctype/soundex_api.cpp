// The exported Soundex operations: thin forwards to the engine. A null word reads as the empty
// word and a null destination takes nothing.
#include "ctype/export_text.h"
#include "ctype/soundex.h"
#include "qxw32/soundex.h"

using namespace qxw32;

namespace {

using namespace export_text;

// PhoneticCode is given no buffer size, so the sizes that callers allocate by must match the
// engine's: 5 units for Narrow and Wide, 6 bytes for Multibyte.
static_assert(QX_SOUNDEX_CODE_SIZE == kPhoneticCodeUnits && QXM_SOUNDEX_CODE_SIZE == kMultiPhoneticCodeBytes,
              "the documented destination sizes");

// Returns the caller's destination. Even a limit of 0 writes to it, because the engine stores 0000
// before it looks at the source.
template <Variant V>
UnitOf<V>* Code(HLOCALE h, UnitOf<V>* destination, const UnitOf<V>* source, size_t limit) {
  if (destination == nullptr) return nullptr;
  return PhoneticCode<V>(ToLocale(h), destination, Text(source), limit);
}

// Two null words both read as empty, get the code 0000 and so score 4, the value for equal codes.
template <Variant V>
short Similarity(HLOCALE h, const UnitOf<V>* s1, const UnitOf<V>* s2, size_t limit) {
  return PhoneticSimilarity<V>(ToLocale(h), Text(s1), Text(s2), limit);
}

}  // namespace

extern "C" {

// Gives the number from the code table, not the digit character that PhoneticCode makes by adding
// '0'. Without a table it is 0.
QXW32_API unsigned char QXAPI QXN_ToSoundex(HLOCALE h, unsigned char ch) { return SoundCode<kN>(ToLocale(h), ch); }
QXW32_API unsigned char QXAPI QXW_ToSoundex(HLOCALE h, unsigned short ch) { return SoundCode<kW>(ToLocale(h), ch); }
QXW32_API unsigned char QXAPI QXM_ToSoundex(HLOCALE h, unsigned short ch) { return SoundCode<kM>(ToLocale(h), ch); }

QXW32_API char* QXAPI QXN_StrSoundex(HLOCALE h, char* destination, const char* source) {
  return Code<kN>(h, destination, source, kUnlimited);
}
QXW32_API QXWCHAR* QXAPI QXW_StrSoundex(HLOCALE h, QXWCHAR* destination, const QXWCHAR* source) {
  return Code<kW>(h, destination, source, kUnlimited);
}
QXW32_API char* QXAPI QXM_StrSoundex(HLOCALE h, char* destination, const char* source) {
  return Code<kM>(h, destination, source, kUnlimited);
}

// The count is in characters and includes leading blanks. The last counted position never yields a
// digit: with a count of 4 and no blanks, the first letter is kept and only the second and third
// are coded.
QXW32_API char* QXAPI QXN_StrnSoundex(HLOCALE h, char* destination, const char* source, unsigned short count) {
  return Code<kN>(h, destination, source, count);
}
QXW32_API QXWCHAR* QXAPI QXW_StrnSoundex(HLOCALE h, QXWCHAR* destination, const QXWCHAR* source,
                                         unsigned short count) {
  return Code<kW>(h, destination, source, count);
}
QXW32_API char* QXAPI QXM_StrnSoundex(HLOCALE h, char* destination, const char* source, unsigned short count) {
  return Code<kM>(h, destination, source, count);
}

QXW32_API short QXAPI QXN_StrSoundexCmp(HLOCALE h, const char* s1, const char* s2) {
  return Similarity<kN>(h, s1, s2, kUnlimited);
}
QXW32_API short QXAPI QXW_StrSoundexCmp(HLOCALE h, const QXWCHAR* s1, const QXWCHAR* s2) {
  return Similarity<kW>(h, s1, s2, kUnlimited);
}
QXW32_API short QXAPI QXM_StrSoundexCmp(HLOCALE h, const char* s1, const char* s2) {
  return Similarity<kM>(h, s1, s2, kUnlimited);
}

// Both words are cut at the same count. A count of 0 leaves 0000 for both and so returns 4
// whatever the words are.
QXW32_API short QXAPI QXN_StrnSoundexCmp(HLOCALE h, const char* s1, const char* s2, unsigned short count) {
  return Similarity<kN>(h, s1, s2, count);
}
QXW32_API short QXAPI QXW_StrnSoundexCmp(HLOCALE h, const QXWCHAR* s1, const QXWCHAR* s2, unsigned short count) {
  return Similarity<kW>(h, s1, s2, count);
}
QXW32_API short QXAPI QXM_StrnSoundexCmp(HLOCALE h, const char* s1, const char* s2, unsigned short count) {
  return Similarity<kM>(h, s1, s2, count);
}

}  // extern "C"
