// A compiled locale checked against the C library's compile of the same source on real text
// (real_text.h): the order of pairs, its sort keys against its compare, and the classes of
// characters. The compiler's tests run a small sample; bench/glibc_agreement runs every
// shipped locale on all the text the machine has.
#pragma once

#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "qxw32.h"
#include "tests/real_text.h"
#include "tools/localedef/charmap.h"
#include "tools/localedef/collate_rules.h"
#include "tools/localedef/locale_scripts.h"
#include "tools/localedef/target_charset.h"

namespace qxw32::agreement {

inline int Sign(int v) { return (v > 0) - (v < 0); }

// How one locale fares. A pair counts against the C library's compare only where the C
// library's own compare and keys agree on it.
struct Tally {
  size_t pairs = 0;
  size_t self_contradicted = 0;  // the C library's strcoll_l and strxfrm_l disagree
  // Pairs with a character the source leaves undefined: the C library weighs all of those
  // alike, at a place of its own (in ko_KR and ja_JP just after U+0001), the compiler at
  // UNDEFINED's place in code order.
  size_t undefined = 0;
  size_t undefined_agree = 0;  // of those, the pairs ordered alike all the same
  size_t with_compare = 0;  // of the others
  size_t keys_as_compare = 0;    // our keys order the pair as our compare does
  size_t characters = 0;         // character occurrences whose classes were compared
  size_t classes_agree = 0;
  std::vector<std::string> shown;

  double CompareShare() const {
    size_t counted = pairs - self_contradicted - undefined;
    return counted == 0 ? 100.0 : 100.0 * with_compare / counted;
  }
  double KeyShare() const { return pairs == 0 ? 100.0 : 100.0 * keys_as_compare / pairs; }
  double ClassShare() const { return characters == 0 ? 100.0 : 100.0 * classes_agree / characters; }
};

// The three kinds of pair: neighbours in the C library's order (the closest strings a sort
// compares), a text and an edit of it, and two texts at random.
inline std::vector<std::pair<std::u32string, std::u32string>> Pairs(
    std::vector<std::u32string> items, size_t count, Edits& edits,
    const std::function<int(const std::u32string&, const std::u32string&)>& theirs, unsigned seed) {
  std::vector<std::pair<std::u32string, std::u32string>> pairs;
  if (items.size() < 2) return pairs;
  std::mt19937 random(seed);
  size_t third = count / 3;
  std::vector<std::u32string> sorted(items.begin(), items.begin() + static_cast<ptrdiff_t>(std::min(items.size(), third + 1)));
  std::sort(sorted.begin(), sorted.end(),
            [&](const std::u32string& a, const std::u32string& b) { return theirs(a, b) < 0; });
  for (size_t i = 1; i < sorted.size(); ++i) pairs.emplace_back(sorted[i - 1], sorted[i]);
  for (size_t i = 0; i < third; ++i) {
    const std::u32string& item = items[i % items.size()];
    pairs.emplace_back(item, edits.Edit(item));
  }
  std::uniform_int_distribution<size_t> pick(0, items.size() - 1);
  while (pairs.size() < count) pairs.emplace_back(items[pick(random)], items[pick(random)]);
  return pairs;
}

// The names of the classes compared, those of POSIX.
inline const std::vector<const char*>& ClassNames() {
  static const std::vector<const char*> kNames = {"alpha", "digit", "upper", "lower", "space", "punct",
                                                  "cntrl", "print", "graph", "alnum", "xdigit", "blank"};
  return kNames;
}

// The characters of the target that no line of the source's LC_COLLATE places.
inline std::set<char32_t> UndefinedCharacters(const localedef::CategorySource& collate,
                                              const localedef::TargetCharset& target) {
  localedef::Diagnostics ignored;
  localedef::CollateRules rules;
  std::set<char32_t> undefined;
  if (!localedef::ReadCollateRules(collate, target, ignored, &rules)) return undefined;
  for (const auto& [code, c] : target.characters()) {
    auto it = rules.character_ids.find(c);
    if (it == rules.character_ids.end() || !rules.order.placed(it->second)) undefined.insert(c);
  }
  return undefined;
}

// Text as a locale of each variant holds it: bytes (Narrow and Multibyte) or 16-bit units.
struct Encoded {
  std::string bytes;   // ours and the C library's for Narrow and Multibyte
  std::u16string units;
  std::string utf8;    // the C library's for Wide
};

class LocaleComparison {
 public:
  // undefined: the characters the source's LC_COLLATE leaves undefined.
  LocaleComparison(Variant variant, const localedef::Charmap& charmap, HLOCALE ours, locale_t theirs,
                   const localedef::LocaleScripts& scripts, std::set<char32_t> undefined)
      : variant_(variant), charmap_(charmap), ours_(ours), theirs_(theirs), scripts_(scripts),
        undefined_(std::move(undefined)) {}

  bool Holds(char32_t c) const {
    if (c == 0) return false;
    if (variant_ == Variant::kWide) return c <= 0xFFFF && (c < 0xD800 || c > 0xDFFF);
    return charmap_.BytesOf(c).has_value();
  }

  // Wide locales are measured on text of their own scripts: what a 15-bit table gives up is
  // the scripts the locale does not write.
  bool Takes(const std::u32string& text) const {
    for (char32_t c : text) {
      if (!Holds(c)) return false;
      if (variant_ == Variant::kWide && !scripts_.Own(c)) return false;
    }
    return true;
  }

  Encoded Encode(const std::u32string& text) const {
    Encoded e;
    for (char32_t c : text) {
      if (variant_ == Variant::kWide) {
        e.units.push_back(static_cast<char16_t>(c));
      } else {
        e.bytes += *charmap_.BytesOf(c);
      }
    }
    if (variant_ == Variant::kWide) e.utf8 = EncodeUtf8(text);
    return e;
  }

  int Theirs(const Encoded& a, const Encoded& b) const {
    const std::string& x = variant_ == Variant::kWide ? a.utf8 : a.bytes;
    const std::string& y = variant_ == Variant::kWide ? b.utf8 : b.bytes;
    return Sign(strcoll_l(x.c_str(), y.c_str(), theirs_));
  }

  int TheirKeys(const Encoded& a, const Encoded& b) const {
    const std::string& x = variant_ == Variant::kWide ? a.utf8 : a.bytes;
    const std::string& y = variant_ == Variant::kWide ? b.utf8 : b.bytes;
    std::vector<char> kx(16 * x.size() + 64), ky(16 * y.size() + 64);
    strxfrm_l(kx.data(), x.c_str(), kx.size(), theirs_);
    strxfrm_l(ky.data(), y.c_str(), ky.size(), theirs_);
    return Sign(std::strcmp(kx.data(), ky.data()));
  }

  int Ours(const Encoded& a, const Encoded& b) const {
    switch (variant_) {
      case Variant::kWide:
        return Sign(QXW_StrCollate(ours_, a.units.c_str(), b.units.c_str()));
      case Variant::kMulti:
        return Sign(QXM_StrCollate(ours_, a.bytes.c_str(), b.bytes.c_str()));
      default:
        return Sign(QXN_StrCollate(ours_, a.bytes.c_str(), b.bytes.c_str()));
    }
  }

  // Our keys as 16-bit units (Narrow: one per byte), compared unit by unit.
  std::vector<uint16_t> Key(const Encoded& e) const {
    constexpr uint16_t kSize = 0xFFFE;
    std::vector<uint16_t> key;
    if (variant_ == Variant::kNarrow) {
      std::vector<char> buffer(kSize + 1);
      uint16_t n = QXN_StrTransform(ours_, buffer.data(), e.bytes.c_str(), kSize);
      for (uint16_t i = 0; i < n; ++i) key.push_back(static_cast<uint8_t>(buffer[i]));
    } else if (variant_ == Variant::kMulti) {
      std::vector<char> buffer(2 * (kSize + 1));
      uint16_t n = QXM_StrTransform(ours_, buffer.data(), e.bytes.c_str(), kSize);
      for (uint16_t i = 0; i < n; ++i) {
        uint16_t unit;
        std::memcpy(&unit, buffer.data() + 2 * i, 2);
        key.push_back(unit);
      }
    } else {
      std::vector<char16_t> buffer(kSize + 1);
      uint16_t n = QXW_StrTransform(ours_, buffer.data(), e.units.c_str(), kSize);
      key.assign(buffer.begin(), buffer.begin() + n);
    }
    return key;
  }

  bool ClassesAgree(char32_t c) const {
    for (const char* name : ClassNames()) {
      uint32_t mask = QX_GetClassValue(ours_, name);
      bool ours;
      if (variant_ == Variant::kWide) {
        ours = QXW_IsClass(ours_, static_cast<unsigned short>(c), mask) != 0;
      } else {
        std::string bytes = *charmap_.BytesOf(c);
        uint16_t code = bytes.size() == 1 ? static_cast<uint8_t>(bytes[0])
                                          : static_cast<uint16_t>(static_cast<uint8_t>(bytes[0]) << 8 |
                                                                  static_cast<uint8_t>(bytes[1]));
        ours = variant_ == Variant::kMulti ? QXM_IsClass(ours_, code, mask) != 0
                                                  : QXN_IsClass(ours_, static_cast<unsigned char>(code), mask) != 0;
      }
      bool theirs = iswctype_l(static_cast<wint_t>(c), wctype_l(name, theirs_), theirs_) != 0;
      if (ours != theirs) return false;
    }
    return true;
  }

  // count pairs of the texts this locale holds, and the classes of the characters of as many
  // texts.
  Tally Run(const std::vector<std::u32string>& all, size_t count) {
    std::vector<std::u32string> items;
    for (const std::u32string& item : all) {
      if (Takes(item)) items.push_back(item);
    }
    Tally tally;
    Edits edits(theirs_, [this](char32_t c) { return Holds(c) && (variant_ != Variant::kWide || scripts_.Own(c)); },
                20261224);
    auto theirs = [this](const std::u32string& a, const std::u32string& b) { return Theirs(Encode(a), Encode(b)); };
    for (const auto& [a, b] : Pairs(items, count, edits, theirs, 20261224)) {
      Encoded x = Encode(a), y = Encode(b);
      int mine = Ours(x, y);
      int glibc = Theirs(x, y);
      ++tally.pairs;
      auto undefined = [this](const std::u32string& s) {
        return std::any_of(s.begin(), s.end(), [this](char32_t c) { return undefined_.count(c) != 0; });
      };
      if (glibc != TheirKeys(x, y)) {
        ++tally.self_contradicted;
      } else if (undefined(a) || undefined(b)) {
        ++tally.undefined;
        tally.undefined_agree += mine == glibc;
      } else if (mine == glibc) {
        ++tally.with_compare;
      } else if (tally.shown.size() < 6) {
        size_t at = 0;
        while (at < a.size() && at < b.size() && a[at] == b[at]) ++at;
        char where[64];
        std::snprintf(where, sizeof where, " (first difference at %zu: U+%04X, U+%04X)", at,
                      at < a.size() ? static_cast<unsigned>(a[at]) : 0u, at < b.size() ? static_cast<unsigned>(b[at]) : 0u);
        tally.shown.push_back("\"" + EncodeUtf8(a) + "\" : \"" + EncodeUtf8(b) + "\" ours " + std::to_string(mine) +
                              ", C library " + std::to_string(glibc) + where);
      }
      std::vector<uint16_t> kx = Key(x), ky = Key(y);
      int keys = kx < ky ? -1 : kx > ky ? 1 : 0;
      tally.keys_as_compare += keys == mine;
    }
    for (size_t i = 0; i < items.size() && i < count; ++i) {
      for (char32_t c : items[i]) {
        ++tally.characters;
        tally.classes_agree += ClassesAgree(c);
      }
    }
    return tally;
  }

 private:
  Variant variant_;
  const localedef::Charmap& charmap_;
  HLOCALE ours_;
  locale_t theirs_;
  const localedef::LocaleScripts& scripts_;
  std::set<char32_t> undefined_;
};

}  // namespace qxw32::agreement
