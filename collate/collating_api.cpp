// The collating functions of method 2 under their exported names, each a one-line forward to
// the engine. A locale without weight tables (a direct call on a built-in locale) is compared
// by character code instead.
#include "collate/char_compare.h"
#include "collate/char_text.h"
#include "collate/collating_fns.h"
#include "collate/engine.h"
#include "collate/norix.h"

namespace qxw32 {
namespace {

// Binds one variant's text unit to both ways of collating, so the exported functions differ only
// in the instantiation they name. Str, Strn, Transform and NorixEngine each ask has_tables()
// before any other engine call, because a locale loaded with level_count 0 has null level tables.
// Buffer and Norix reach that test through Strn and NorixEngine, so they don't repeat it.
template <Variant V>
struct Collating {
  using Unit = typename CollateText<V>::Unit;
  using Chars = CharCompare<V>;

  static int16_t Str(HLOCALE h, const Unit* s1, const Unit* s2) {
    CollatingEngine<V> engine(ToLocale(h));
    if (!engine.has_tables()) return Chars::Compare(ToLocale(h), s1, s2);
    // Neither string has a count from the caller, so both limits are kCollateUnlimited; Strn runs
    // the same compare with real limits.
    return engine.Compare(s1, kCollateUnlimited, s2, kCollateUnlimited);
  }
  static int16_t Strn(HLOCALE h, const Unit* s1, uint16_t n1, const Unit* s2, uint16_t n2) {
    CollatingEngine<V> engine(ToLocale(h));
    if (!engine.has_tables()) return Chars::CompareCounted(ToLocale(h), s1, n1, s2, n2);
    return engine.Compare(s1, n1, s2, n2);
  }
  // Sizes become character counts before Strn sees them. Each count is worked out from its own
  // buffer and the locale, so the two must not be swapped or shared even when size1 equals size2.
  static int16_t Buffer(HLOCALE h, const Unit* b1, uint16_t size1, const Unit* b2, uint16_t size2) {
    const CLocale* locale = ToLocale(h);
    return Strn(h, b1, BufferCharacters<V>(locale, b1, size1), b2,
                BufferCharacters<V>(locale, b2, size2));
  }
  // count limits what is taken from source and size belongs to key. count is 32 bits wide so that
  // kCollateUnlimited can travel in the same parameter as the 16-bit counts of the exported
  // functions.
  static uint16_t Transform(HLOCALE h, Unit* key, const Unit* source, uint32_t count, uint16_t size) {
    CollatingEngine<V> engine(ToLocale(h));
    if (!engine.has_tables()) {
      // The character transform takes a single limit, so it gets the smaller of the two: count 3
      // and size 8 give 3, count 10 and size 4 give 4. Comparing before the cast matters: a count
      // of 65540 with size 20 gives 20, whereas casting first would cut it to 4. Once count is
      // below size it fits 16 bits.
      return Chars::Transform(ToLocale(h), key, source, count < size ? static_cast<uint16_t>(count) : size);
    }
    return engine.Transform(key, source, count, size);
  }
  // The bare compare step, exported under the names with two leading underscores and also used by
  // Norix as its callback. exact is passed on unchanged to whichever compare runs.
  static int16_t NorixEngine(HLOCALE h, const Unit* s1, uint16_t n1, const Unit* s2, uint16_t n2, uint8_t exact) {
    CollatingEngine<V> engine(ToLocale(h));
    if (!engine.has_tables()) return Chars::NorixEngine(ToLocale(h), s1, n1, s2, n2, exact);
    return engine.Norix(s1, n1, s2, n2, exact);
  }
  // Leaves the control flow to NorixCompare and supplies only the variant's compare step. The
  // lambda captures nothing, so it can convert to a plain function pointer and must work from its
  // own arguments, not from the s1, n1, s2 and n2 of this call.
  static int16_t Norix(HLOCALE h, const Unit* s1, uint16_t n1, const Unit* s2, uint16_t n2, uint8_t exact) {
    return NorixCompare(h, s1, n1, s2, n2, exact,
                        [](CLocale* l, const Unit* a, uint16_t m, const Unit* b, uint16_t n, uint8_t e) {
                          // The callback receives a CLocale pointer while NorixEngine takes a
                          // handle, hence the conversion back. The has_tables() test is therefore
                          // made on the locale that NorixCompare passes in.
                          return NorixEngine(ToHandle(l), a, m, b, n, e);
                        });
  }
};

using N = Collating<Variant::kNarrow>;
using W = Collating<Variant::kWide>;
using M = Collating<Variant::kMulti>;

}  // namespace

short QXAPI NarrowStrCollate(HLOCALE h, const char* s1, const char* s2) { return N::Str(h, s1, s2); }
// size1 and size2 are buffer sizes, not character counts; Buffer converts them with the Multibyte
// form of BufferCharacters.
short QXAPI MultiBufferCollate(HLOCALE h, const char* b1, unsigned short size1, const char* b2,
                               unsigned short size2) {
  return M::Buffer(h, b1, size1, b2, size2);
}

}  // namespace qxw32

using namespace qxw32;

extern "C" {

QXW32_API short QXAPI _QXN_StrnCollate(HLOCALE h, const char* s1, unsigned short n1, const char* s2,
                                       unsigned short n2) {
  return N::Strn(h, s1, n1, s2, n2);
}
QXW32_API short QXAPI _QXN_BufferCollate(HLOCALE h, const char* b1, unsigned short size1, const char* b2,
                                         unsigned short size2) {
  return N::Buffer(h, b1, size1, b2, size2);
}
QXW32_API unsigned short QXAPI _QXN_StrTransform(HLOCALE h, char* destination, const char* source,
                                                 unsigned short size) {
  // With the source count unlimited, size is the only bound the caller sets; without weight tables
  // it becomes the limit given to the character transform.
  return N::Transform(h, destination, source, kCollateUnlimited, size);
}
// count and size have the same type here, so swapping them would still compile. The order is
// source count first, destination size second, as in Collating::Transform.
QXW32_API unsigned short QXAPI _QXN_StrnTransform(HLOCALE h, char* destination, const char* source,
                                                  unsigned short count, unsigned short size) {
  return N::Transform(h, destination, source, count, size);
}
QXW32_API short QXAPI __QXN_StrNorixCompare(HLOCALE h, const char* s1, unsigned short n1, const char* s2,
                                            unsigned short n2, unsigned char exact) {
  return N::NorixEngine(h, s1, n1, s2, n2, exact);
}
// Goes through NorixCompare, unlike __QXN_StrNorixCompare, which calls the compare step directly.
// The Wide and Multibyte pairs split the same way.
QXW32_API short QXAPI _QXN_StrNorixCompare(HLOCALE h, const char* s1, unsigned short n1, const char* s2,
                                           unsigned short n2, unsigned char exact) {
  return N::Norix(h, s1, n1, s2, n2, exact);
}

// The pointers pass without a cast, so the Wide text unit has to stay compatible with QXWCHAR.
QXW32_API short QXAPI _QXW_StrCollate(HLOCALE h, const QXWCHAR* s1, const QXWCHAR* s2) { return W::Str(h, s1, s2); }
QXW32_API short QXAPI _QXW_StrnCollate(HLOCALE h, const QXWCHAR* s1, unsigned short n1, const QXWCHAR* s2,
                                       unsigned short n2) {
  return W::Strn(h, s1, n1, s2, n2);
}
QXW32_API short QXAPI _QXW_BufferCollate(HLOCALE h, const QXWCHAR* b1, unsigned short size1, const QXWCHAR* b2,
                                         unsigned short size2) {
  return W::Buffer(h, b1, size1, b2, size2);
}
QXW32_API unsigned short QXAPI _QXW_StrTransform(HLOCALE h, QXWCHAR* destination, const QXWCHAR* source,
                                                 unsigned short size) {
  return W::Transform(h, destination, source, kCollateUnlimited, size);
}
QXW32_API unsigned short QXAPI _QXW_StrnTransform(HLOCALE h, QXWCHAR* destination, const QXWCHAR* source,
                                                  unsigned short count, unsigned short size) {
  return W::Transform(h, destination, source, count, size);
}
QXW32_API short QXAPI __QXW_StrNorixCompare(HLOCALE h, const QXWCHAR* s1, unsigned short n1, const QXWCHAR* s2,
                                            unsigned short n2, unsigned char exact) {
  return W::NorixEngine(h, s1, n1, s2, n2, exact);
}
QXW32_API short QXAPI _QXW_StrNorixCompare(HLOCALE h, const QXWCHAR* s1, unsigned short n1, const QXWCHAR* s2,
                                           unsigned short n2, unsigned char exact) {
  return W::Norix(h, s1, n1, s2, n2, exact);
}

// Multibyte text arrives as char pointers just like Narrow text, so the compiler would not notice
// N written for M in these forwards; only the instantiation selects the Multibyte reading.
QXW32_API short QXAPI _QXM_StrCollate(HLOCALE h, const char* s1, const char* s2) { return M::Str(h, s1, s2); }
QXW32_API short QXAPI _QXM_StrnCollate(HLOCALE h, const char* s1, unsigned short n1, const char* s2,
                                       unsigned short n2) {
  return M::Strn(h, s1, n1, s2, n2);
}
QXW32_API unsigned short QXAPI _QXM_StrTransform(HLOCALE h, char* destination, const char* source,
                                                 unsigned short size) {
  return M::Transform(h, destination, source, kCollateUnlimited, size);
}
QXW32_API unsigned short QXAPI _QXM_StrnTransform(HLOCALE h, char* destination, const char* source,
                                                  unsigned short count, unsigned short size) {
  return M::Transform(h, destination, source, count, size);
}
QXW32_API short QXAPI __QXM_StrNorixCompare(HLOCALE h, const char* s1, unsigned short n1, const char* s2,
                                            unsigned short n2, unsigned char exact) {
  return M::NorixEngine(h, s1, n1, s2, n2, exact);
}
QXW32_API short QXAPI _QXM_StrNorixCompare(HLOCALE h, const char* s1, unsigned short n1, const char* s2,
                                           unsigned short n2, unsigned char exact) {
  return M::Norix(h, s1, n1, s2, n2, exact);
}

}  // extern "C"
