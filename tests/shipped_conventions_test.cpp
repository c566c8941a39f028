// The conventions of every shipped locale against glibc's compilation of the same source and
// charmap, field by field, after the compiler's documented choices:
// - a separator is its first character (the record has room for one);
// - a currency symbol the target cannot hold whole is the international symbol without its
//   trailing space, where glibc transliterates ("RUB" for its "руб" in CP866 and CP1251, "TRY"
//   for "TL" in the Turkish code pages);
// - text longer than its slot is cut at a character;
// - a grouping of unequal sizes is filled up with its last size to nine bytes, and -1 (glibc's
//   CHAR_MAX in a grouping or a byte field) is 255;
// - sep_by_space 2 is 1 (the same printed amount where sign and symbol do not meet, or where
//   the pattern "$ -v" puts the space there);
// - the exponent is "E" and the list separator ";" after a decimal comma, else ",".
// glibc refuses some sources in some code pages (en_GB in IBM437: "circular dependencies");
// those compare with its UTF-8 compilation of the source, our text read through iconv, where
// the compiler's stand-ins show: "EUR" for the euro sign, U+00A0 for U+202F, "ILS" and "THB"
// for the shekel and baht signs.
#include <gtest/gtest.h>
#include <iconv.h>
#include <locale.h>
#include <sys/wait.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "library/writer/slot_text.h"
#include "library_fixture.h"
#include "shipped_locales.h"
#include "qxw32.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#ifdef QXW32_BUILT_DATA_REGISTRY

namespace qxw32 {
namespace {

using test_support::TempDir;

struct ManifestLocale {
  std::string base, source, charmap, variant;
};

std::vector<ManifestLocale> ReadManifest() {
  std::ifstream in(std::string(QXW32_SOURCE_DATA_DIR) + "/locales.manifest");
  std::vector<ManifestLocale> locales;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    ManifestLocale l;
    words >> l.base >> l.source >> l.charmap >> l.variant;
    locales.push_back(l);
  }
  return locales;
}

// One character's units of a Wide text or bytes of a Narrow or Multibyte one: code-page text
// whose characters are one byte, except double-byte characters of the Multibyte sets, whose
// lead bytes lie at 0x81 and above.
std::u16string Units(const std::string& bytes, const std::string& variant) {
  if (variant == "wide") return writer::SlotText(bytes).Units();
  std::u16string units;
  for (char c : bytes) units += static_cast<char16_t>(static_cast<unsigned char>(c));
  return units;
}

size_t FirstCharUnits(const std::u16string& text, const std::string& variant) {
  if (text.empty()) return 0;
  return variant == "multibyte" && text[0] >= 0x81 && text.size() > 1 ? 2 : 1;
}

// text cut to a slot of narrow_bytes bytes in the Narrow layout, at a character.
std::u16string Fit(const std::u16string& text, size_t narrow_bytes, const std::string& variant) {
  size_t capacity = (variant == "multibyte" ? 2 * narrow_bytes : narrow_bytes) - 1;
  size_t used = 0;
  while (used < text.size()) {
    size_t width = variant == "multibyte" ? FirstCharUnits(text.substr(used), variant) : 1;
    if (used + width > capacity) break;
    used += width;
  }
  return text.substr(0, used);
}

std::string Grouping(const char* glibc) {
  std::string bytes;
  for (const char* p = glibc; *p != 0; ++p) bytes += *p == CHAR_MAX ? '\xFF' : *p;
  bool equal = true;
  for (char size : bytes) equal = equal && size == bytes[0];
  if (!bytes.empty() && !equal && bytes.back() != '\xFF') bytes.resize(9, bytes.back());
  return bytes;
}

// Our Narrow text (bytes widened to units) in the code page charmap, as UTF-16 through iconv.
std::u16string ThroughIconv(const std::u16string& units, const std::string& charmap) {
  std::string bytes(units.begin(), units.end());
  iconv_t cd = iconv_open("UTF-8", charmap.c_str());
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1)) << charmap;
  if (cd == reinterpret_cast<iconv_t>(-1)) return u"";
  std::string out(bytes.size() * 4 + 4, '\0');
  char* in = bytes.data();
  size_t in_left = bytes.size();
  char* at = out.data();
  size_t out_left = out.size();
  EXPECT_NE(iconv(cd, &in, &in_left, &at, &out_left), static_cast<size_t>(-1));
  iconv_close(cd);
  out.resize(out.size() - out_left);
  return writer::SlotText(out).Units();
}

uint8_t Byte(char glibc) { return glibc == CHAR_MAX ? 255 : static_cast<uint8_t>(glibc); }

// Our record's fields as 16-bit units, whatever the variant.
struct Ours {
  std::u16string decimal_point, thousands_separator, international_currency_symbol, currency_symbol,
      monetary_decimal_point, monetary_thousands_separator, positive_sign, negative_sign, exponent, list;
  std::string grouping, monetary_grouping;
  QXMonetaryBytes bytes;
};

template <class Layout>
Ours Read(const Layout& r) {
  auto u = [](const auto& slot) {
    std::u16string s;
    for (auto c : slot) {
      if (c == 0) break;
      s += static_cast<char16_t>(static_cast<std::make_unsigned_t<std::remove_cv_t<decltype(c)>>>(c));
    }
    return s;
  };
  return {u(r.decimalPoint),     u(r.thousandsSeparator),
          u(r.internationalCurrencySymbol), u(r.currencySymbol),
          u(r.monetaryDecimalPoint), u(r.monetaryThousandsSeparator),
          u(r.positiveSign),     u(r.negativeSign),
          u(r.exponentCharacter), u(r.listSeparator),
          r.grouping,            r.monetaryGrouping,
          r.monetary};
}

using ShippedConventions = test_support::ShippedLocales;

TEST_F(ShippedConventions, EveryLocaleReadsAsGlibcReadsItsSource) {
  std::vector<ManifestLocale> manifest = ReadManifest();
  ASSERT_GT(manifest.size(), 80u);
  TempDir dir;
  // glibc's compiler, eight at a time, into names without a codeset, which glibc would rewrite.
  auto glibc_name = [](size_t i) { return "qx" + std::to_string(i); };
  std::string list = dir.File("list");
  {
    std::ofstream out(list);
    for (size_t i = 0; i < manifest.size(); ++i) {
      out << manifest[i].source << ' ' << manifest[i].charmap << ' ' << dir.File(glibc_name(i)) << '\n';
    }
  }
  std::string command = "xargs -P 8 -n 3 sh -c 'localedef -i \"$0\" -f \"$1\" \"$2\" >/dev/null 2>&1; true' < " + list;
  ASSERT_EQ(std::system(command.c_str()), 0);

  setenv("LOCPATH", dir.File("").c_str(), 1);
  std::vector<locale_t> peers;
  for (size_t i = 0; i < manifest.size(); ++i) {
#if defined(__SANITIZE_ADDRESS__)
    __lsan_disable();  // glibc keeps the search path it splits out of LOCPATH
#endif
    peers.push_back(newlocale(LC_NUMERIC_MASK | LC_MONETARY_MASK, glibc_name(i).c_str(), static_cast<locale_t>(0)));
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif
  }
  unsetenv("LOCPATH");

  // Where a target cannot hold the source's currency symbol, glibc transliterates it and the
  // compiler writes the international symbol.
  const std::map<std::string, std::u16string> currency_stand_ins = {
      {"ru_SU.DOS866", u"RUB"}, {"ru_SU.WIN1251", u"RUB"}, {"tr_TR.DOS857", u"TRY"}, {"tr_TR.WIN1254", u"TRY"},
      {"iw_IL.DOS437", u"ILS"}, {"iw_IL.WIN1252", u"ILS"}, {"th_TH.DOS437", u"THB"}, {"th_TH.WIN1252", u"THB"},
      {"es_ES.DOS437", u"EUR"}, {"it_IT.DOS437", u"EUR"}, {"nl_NL.DOS437", u"EUR"}, {"pt_PT.DOS860", u"EUR"},
  };
  size_t compared = 0, through_utf8 = 0;
  for (size_t i = 0; i < manifest.size(); ++i) {
    const ManifestLocale& l = manifest[i];
    SCOPED_TRACE(l.base);
    // glibc refuses some sources in some code pages (en_GB in IBM437: "circular dependencies");
    // those compare with its UTF-8 compilation of the source, our text read through iconv.
    locale_t peer = peers[i];
    bool via_utf8 = false;
    for (size_t j = 0; peer == static_cast<locale_t>(0) && j < manifest.size(); ++j) {
      if (manifest[j].source == l.source && manifest[j].charmap == "UTF-8" && l.variant == "narrow") {
        peer = peers[j];
        via_utf8 = peer != static_cast<locale_t>(0);
      }
    }
    ASSERT_NE(peer, static_cast<locale_t>(0)) << "glibc compiled neither " << l.charmap << " nor UTF-8";
    HLOCALE h = nullptr;
    ASSERT_EQ(QX_OpenLocale(&h, QXC_NUMERIC | QXC_MONETARY, l.base.c_str()), QXERR_OK);
    QXConvInfo info;
    Ours ours;
    if (l.variant == "narrow") {
      ASSERT_EQ(QXN_GetConvInfo(h, &info), QXERR_OK);
      ours = Read(info.narrow);
    } else if (l.variant == "wide") {
      ASSERT_EQ(QXW_GetConvInfo(h, &info), QXERR_OK);
      ours = Read(info.wide);
    } else {
      ASSERT_EQ(QXM_GetConvInfo(h, &info), QXERR_OK);
      ours = Read(info.multi);
    }
    EXPECT_EQ(QX_CloseLocale(&h), QXERR_OK);
    if (via_utf8) {
      for (std::u16string* text : {&ours.decimal_point, &ours.thousands_separator, &ours.international_currency_symbol,
                                   &ours.currency_symbol, &ours.monetary_decimal_point,
                                   &ours.monetary_thousands_separator, &ours.positive_sign, &ours.negative_sign}) {
        *text = ThroughIconv(*text, l.charmap);
      }
      ++through_utf8;
    }

    locale_t previous = uselocale(peer);
    const lconv* c = localeconv();
    const std::string v = via_utf8 ? "wide" : l.variant;
    // In the code pages compared through UTF-8 the compiler writes the narrow no-break space,
    // which none of them holds, as a no-break space.
    auto first = [&](const char* text) {
      std::u16string units = Units(text, v);
      units = units.substr(0, FirstCharUnits(units, v));
      if (via_utf8 && units == u"\u202F") units = u"\u00A0";
      return units;
    };
    auto text = [&](const char* glibc_text, size_t narrow_bytes) {
      return Fit(Units(glibc_text, v), narrow_bytes, via_utf8 ? l.variant : v);
    };
    std::u16string decimal = first(c->decimal_point);
    EXPECT_EQ(ours.decimal_point, decimal.empty() ? u"." : decimal);
    EXPECT_EQ(ours.thousands_separator, first(c->thousands_sep));
    EXPECT_EQ(ours.grouping, Grouping(c->grouping));
    EXPECT_EQ(ours.international_currency_symbol, text(c->int_curr_symbol, 5));
    auto stand_in = currency_stand_ins.find(l.base);
    EXPECT_EQ(ours.currency_symbol, stand_in != currency_stand_ins.end() ? stand_in->second : text(c->currency_symbol, 5));
    EXPECT_EQ(ours.monetary_decimal_point, first(c->mon_decimal_point));
    EXPECT_EQ(ours.monetary_thousands_separator, first(c->mon_thousands_sep));
    EXPECT_EQ(ours.monetary_grouping, Grouping(c->mon_grouping));
    EXPECT_EQ(ours.positive_sign, text(c->positive_sign, 5));
    EXPECT_EQ(ours.negative_sign, text(c->negative_sign, 5));
    EXPECT_EQ(ours.bytes.internationalFractionDigits, Byte(c->int_frac_digits));
    EXPECT_EQ(ours.bytes.fractionDigits, Byte(c->frac_digits));
    EXPECT_EQ(ours.bytes.positiveSymbolPrecedes, Byte(c->p_cs_precedes));
    EXPECT_EQ(ours.bytes.positiveSeparatedBySpace, c->p_sep_by_space == 2 ? 1 : Byte(c->p_sep_by_space));
    EXPECT_EQ(ours.bytes.negativeSymbolPrecedes, Byte(c->n_cs_precedes));
    EXPECT_EQ(ours.bytes.negativeSeparatedBySpace, c->n_sep_by_space == 2 ? 1 : Byte(c->n_sep_by_space));
    EXPECT_EQ(ours.bytes.positiveSignPosition, Byte(c->p_sign_posn));
    EXPECT_EQ(ours.bytes.negativeSignPosition, Byte(c->n_sign_posn));
    EXPECT_EQ(ours.exponent, u"E");
    EXPECT_EQ(ours.list, decimal == u"," ? u";" : u",");
    uselocale(previous);
    ++compared;
  }
  for (locale_t peer : peers) {
    if (peer != static_cast<locale_t>(0)) freelocale(peer);
  }
  EXPECT_EQ(compared, manifest.size());
  EXPECT_LE(through_utf8, 10u);
}

}  // namespace
}  // namespace qxw32

#endif  // QXW32_BUILT_DATA_REGISTRY
