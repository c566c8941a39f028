// Compares and keys arbitrary text on shipped locales of every variant, under their own
// collation and under chosen settings, and checks what must hold whatever the text: a compare
// is antisymmetric and 0 on equal text, and where a key is the compared units themselves (the
// character method) or one plain level of weights, keys order as the compare does.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "collate/collate_data.h"
#include "fuzz_input.h"
#include "locale/locale.h"
#include "qxw32.h"
#include "shipped_locales.h"

namespace {

const std::vector<std::string> kBases = {"de_DE.WIN1252", "es_ES.WIN1252", "cs_CS.WIN1250", "ja_JP.WIN932",
                                         "de_DE.Unicode"};

std::vector<HLOCALE>& Locales() {
  static std::vector<HLOCALE> locales = [] {
    std::string library = qxw32_fuzz::ShippedLocales(kBases);
    if (_QX_InitClient(1, 1, 1) != QXERR_OK || QX_SetLocaleLibrary(library.c_str(), 1) != QXERR_OK) std::abort();
    std::vector<HLOCALE> opened = {QXN_GetSysLocale(), QXW_GetSysLocale(), QXM_GetSysLocale()};
    for (const std::string& name : qxw32_fuzz::ShippedRecordNames(kBases)) {
      HLOCALE h = nullptr;
      int32_t status = QX_OpenLocale(&h, QXC_ALL, name.c_str());
      if (status == QXERR_OK) {
        opened.push_back(h);
        continue;
      }
      // A record whose collation is an extension module opens only where the module is built.
      bool base = std::find(kBases.begin(), kBases.end(), name) != kBases.end();
      if (base || name.find("@icu") == std::string::npos) {
        std::fprintf(stderr, "cannot open the shipped locale %s: 0x%X\n", name.c_str(), static_cast<unsigned>(status));
        std::abort();
      }
    }
    return opened;
  }();
  return locales;
}

int Sign(int value) { return (value > 0) - (value < 0); }

template <class Unit>
int CompareKeys(const std::vector<Unit>& a, const std::vector<Unit>& b) {
  for (size_t i = 0;; ++i) {
    Unit x = i < a.size() ? a[i] : 0, y = i < b.size() ? b[i] : 0;
    if (x != y) return x < y ? -1 : 1;
    if (x == 0) return 0;
  }
}

// Whether keys of this handle order as its compare does.
bool KeysOrderLikeCompares(HLOCALE h, const CollationInfo& info) {
  if (info.flags & 0x02) return false;  // trailing blanks are cut by the compare only
  if (info.method == 1) return true;
  if (info.levels != 1) return false;
  const auto* data = static_cast<const qxw32::CollateData*>(qxw32::ToLocale(h)->category_data[0]);
  return data != nullptr && (data->header.level_flags[0] & 0x12) == 0;
}

template <class Unit, class Ops>
void Exercise(HLOCALE h, const std::string& first, const std::string& second, uint8_t limit, uint8_t room, Ops ops) {
  std::vector<Unit> a = qxw32_fuzz::Terminated<Unit>(first), b = qxw32_fuzz::Terminated<Unit>(second);
  int ab = ops.collate(h, a.data(), b.data()), ba = ops.collate(h, b.data(), a.data());
  if (Sign(ab) != -Sign(ba) || ops.collate(h, a.data(), a.data()) != 0) {
    std::fprintf(stderr, "compare not antisymmetric: %d, %d\n", ab, ba);
    std::abort();
  }
  int nab = ops.ncollate(h, a.data(), limit, b.data(), limit), nba = ops.ncollate(h, b.data(), limit, a.data(), limit);
  if (Sign(nab) != -Sign(nba)) {
    std::fprintf(stderr, "limited compare not antisymmetric: %d, %d\n", nab, nba);
    std::abort();
  }
  // Only the exact norix compare is antisymmetric: the other lets string 2 end early.
  for (unsigned char exact : {0, 1}) {
    int xab = ops.norix(h, a.data(), limit, b.data(), limit, exact);
    int xba = ops.norix(h, b.data(), limit, a.data(), limit, exact);
    if (exact == 1 && Sign(xab) != -Sign(xba)) {
      std::fprintf(stderr, "exact norix compare not antisymmetric: %d, %d\n", xab, xba);
      std::abort();
    }
  }
  // A key fills at most room units and its terminator; the block ends right there. Multibyte
  // keys are 16-bit units in a char buffer.
  using Key = typename Ops::KeyUnit;
  std::vector<Key> small(static_cast<size_t>(room) + 1);
  unsigned short length = ops.transform(h, reinterpret_cast<Unit*>(small.data()), a.data(), room);
  if (length > room || small[length] != 0) {
    std::fprintf(stderr, "key of %u units in room for %u\n", length, room);
    std::abort();
  }
  CollationInfo info{};
  QX_CollationInfo(h, QX_COLLATION_GET, &info);
  // A Multibyte key of the character method is the text's bytes, whose order is not that of
  // the character codes (a single byte 0xB1 sorts before the pair 0x82 0xA0).
  if (!KeysOrderLikeCompares(h, info) || (Ops::kCharacterKeysAreBytes && info.method == 1)) return;
  constexpr unsigned short kRoom = 8192;
  std::vector<Key> ka(kRoom + 1), kb(kRoom + 1);
  unsigned short la = ops.transform(h, reinterpret_cast<Unit*>(ka.data()), a.data(), kRoom);
  unsigned short lb = ops.transform(h, reinterpret_cast<Unit*>(kb.data()), b.data(), kRoom);
  if (la >= kRoom || lb >= kRoom) return;
  int keys = CompareKeys(ka, kb);
  // Equal keys may still compare unequal through the tie-break, which keys leave out.
  if (keys != 0 && keys != Sign(ab)) {
    std::fprintf(stderr, "keys order %d, compare %d (method %u, levels %u)\n", keys, ab, info.method, info.levels);
    std::abort();
  }
}

struct NarrowOps {
  using KeyUnit = unsigned char;
  static constexpr bool kCharacterKeysAreBytes = false;
  short (*collate)(HLOCALE, const char*, const char*) = QXN_StrCollate;
  short (*ncollate)(HLOCALE, const char*, unsigned short, const char*, unsigned short) = QXN_StrnCollate;
  short (*norix)(HLOCALE, const char*, unsigned short, const char*, unsigned short, unsigned char) = QXN_StrNorixCompare;
  unsigned short (*transform)(HLOCALE, char*, const char*, unsigned short) = QXN_StrTransform;
};
struct WideOps {
  using KeyUnit = QXWCHAR;
  static constexpr bool kCharacterKeysAreBytes = false;
  short (*collate)(HLOCALE, const QXWCHAR*, const QXWCHAR*) = QXW_StrCollate;
  short (*ncollate)(HLOCALE, const QXWCHAR*, unsigned short, const QXWCHAR*, unsigned short) = QXW_StrnCollate;
  short (*norix)(HLOCALE, const QXWCHAR*, unsigned short, const QXWCHAR*, unsigned short, unsigned char) =
      QXW_StrNorixCompare;
  unsigned short (*transform)(HLOCALE, QXWCHAR*, const QXWCHAR*, unsigned short) = QXW_StrTransform;
};
struct MultiOps {
  using KeyUnit = uint16_t;
  static constexpr bool kCharacterKeysAreBytes = true;
  short (*collate)(HLOCALE, const char*, const char*) = QXM_StrCollate;
  short (*ncollate)(HLOCALE, const char*, unsigned short, const char*, unsigned short) = QXM_StrnCollate;
  short (*norix)(HLOCALE, const char*, unsigned short, const char*, unsigned short, unsigned char) = QXM_StrNorixCompare;
  unsigned short (*transform)(HLOCALE, char*, const char*, unsigned short) = QXM_StrTransform;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<HLOCALE>& locales = Locales();
  qxw32_fuzz::FuzzInput input(data, size);
  HLOCALE h = locales[input.Byte() % locales.size()];
  uint8_t setting = input.Byte();
  uint8_t limit = input.Byte();
  uint8_t room = input.Byte();
  std::string first = input.Part(), second = input.Rest();

  // Settings the caller may choose: method, levels and flags, then back to the locale's own.
  CollationInfo info{};
  if (setting & 0x80) {
    info.levels = static_cast<uint16_t>(1 + (setting & 0x07));
    info.flags = static_cast<uint16_t>((setting >> 3) & 0x06);
    info.method = static_cast<uint16_t>(1 + ((setting >> 5) & 1));
    QX_CollationInfo(h, QX_COLLATION_SET, &info);
  }
  switch (qxw32::ToLocale(h)->variant()) {
    case qxw32::Variant::kNarrow: Exercise<char>(h, first, second, limit, room, NarrowOps{}); break;
    case qxw32::Variant::kWide: Exercise<QXWCHAR>(h, first, second, limit, room, WideOps{}); break;
    case qxw32::Variant::kMulti: Exercise<char>(h, first, second, limit, room, MultiOps{}); break;
  }
  if (setting & 0x80) QX_CollationInfo(h, QX_COLLATION_RESET, &info);
  return 0;
}
