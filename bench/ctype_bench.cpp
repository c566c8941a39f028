// Upper-casing 1 MiB of text against glibc's toupper_l/towupper_l, ICU's u_strToUpper and a bare
// 256-byte table, on the same text in the same run:
// - under the built-in Narrow system locale, on ASCII text (BM_*);
// - under shipped locales, compiled at start-up from the manifest as the build compiles them, on
//   real lines of their language (bench/data), named Upper/<locale>/<contender>. glibc's peer is
//   the locale of the same language in its single-byte (or EUC) code set, handed the same bytes
//   (the language's letters lie where the locale's code page has them), and de_DE.UTF-8's
//   towupper_l for the Wide locale.
// Sizes are 16-bit, so the text is held as terminated chunks and every contender converts chunk
// by chunk.
#include <benchmark/benchmark.h>

#include <ctype.h>
#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <clocale>
#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench_text.h"
#include "qxw32.h"
#include "shipped_locales.h"

#ifdef QXW32_HAVE_ICU
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#endif

namespace {

constexpr size_t kTextBytes = 1 << 20;
constexpr size_t kChunkChars = 16383;

// Terminated chunks of at most kChunkChars units of one text, kTextBytes bytes in all.
template <class Unit>
struct Chunks {
  std::vector<Unit> text;
  std::vector<size_t> starts;
  size_t units = 0;

  // The pieces repeat until the text is full; a chunk ends only between pieces, so that no
  // double-byte character is cut.
  explicit Chunks(const std::vector<std::basic_string<Unit>>& pieces) {
    size_t chunk = 0;
    for (size_t i = 0; units * sizeof(Unit) < kTextBytes; i = i + 1 == pieces.size() ? 0 : i + 1) {
      const std::basic_string<Unit>& piece = pieces[i];
      if (starts.empty() || chunk + piece.size() > kChunkChars) {
        if (!starts.empty()) text.push_back(0);
        starts.push_back(text.size());
        chunk = 0;
      }
      text.insert(text.end(), piece.begin(), piece.end());
      chunk += piece.size();
      units += piece.size();
    }
    text.push_back(0);
  }

  int64_t bytes() const { return static_cast<int64_t>(units * sizeof(Unit)); }

  // Every chunk through convert(destination, source), the destination as large as the text.
  template <class Convert>
  void Run(benchmark::State& state, Convert convert) const {
    std::vector<Unit> out(text.size() + kChunkChars + 1);  // room for a last chunk that grows
    for (auto _ : state) {
      for (size_t start : starts) convert(out.data() + start, text.data() + start);
      benchmark::DoNotOptimize(out.data());
      benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * bytes());
  }
};

// A bare loop through a 256-byte table.
template <class Unit>
void TableLoop(const uint8_t* table, Unit* d, const Unit* s) {
  while (*s != 0) *d++ = static_cast<Unit>(table[static_cast<uint8_t>(*s++)]);
  *d = 0;
}

// ---- The built-in system locale, on ASCII text ----

const Chunks<char>& AsciiText() {
  static const Chunks<char> chunks(
      std::vector<std::string>{"The quick brown fox jumps over the lazy dog; 0123456789 (Sphinx of black quartz)! "});
  return chunks;
}

HLOCALE NarrowLocale() {
  static HLOCALE h = [] {
    _QX_InitClient(1, 1, 1);
    return QXN_GetSysLocale();
  }();
  return h;
}

void BM_QXN_StrUpperEx(benchmark::State& state) {
  HLOCALE h = NarrowLocale();
  AsciiText().Run(state, [h](char* d, const char* s) { QXN_StrUpperEx(h, d, s, kChunkChars); });
}
BENCHMARK(BM_QXN_StrUpperEx);

void BM_PlainTableLoop(benchmark::State& state) {
  uint8_t table[256];
  for (int i = 0; i < 256; ++i) table[i] = static_cast<uint8_t>(i >= 'a' && i <= 'z' ? i - 'a' + 'A' : i);
  AsciiText().Run(state, [&](char* d, const char* s) { TableLoop(table, d, s); });
}
BENCHMARK(BM_PlainTableLoop);

void BM_GlibcToupperL(benchmark::State& state) {
  locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  if (loc == static_cast<locale_t>(0)) loc = newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(0));
  AsciiText().Run(state, [loc](char* d, const char* s) {
    while (*s != 0) *d++ = static_cast<char>(toupper_l(static_cast<unsigned char>(*s++), loc));
    *d = 0;
  });
  freelocale(loc);
}
BENCHMARK(BM_GlibcToupperL);

#ifdef QXW32_HAVE_ICU
void BM_IcuStrToUpper(benchmark::State& state) {
  static const Chunks<char16_t> text(std::vector<std::u16string>{
      u"The quick brown fox jumps over the lazy dog; 0123456789 (Sphinx of black quartz)! "});
  text.Run(state, [](char16_t* d, const char16_t* s) {
    UErrorCode status = U_ZERO_ERROR;
    u_strToUpper(d, static_cast<int32_t>(kChunkChars + 1), s, -1, "", &status);
  });
}
BENCHMARK(BM_IcuStrToUpper);
#endif

// ---- The shipped locales, on real lines ----

enum class Kind { kNarrow, kMulti, kWide };

struct ShippedCase {
  const char* locale;
  const char* language;  // bench/data/<language>_lines.txt
  Kind kind;
  const char* encoding;  // iconv's name of the locale's code page
  const char* glibc;
  const char* icu;
};
constexpr ShippedCase kShipped[] = {
    {"de_DE.WIN1252", "de", Kind::kNarrow, "CP1252", "de_DE.ISO-8859-1", "de"},
    {"sv_SE.WIN1252", "sv", Kind::kNarrow, "CP1252", "sv_SE.ISO-8859-1", "sv"},
    {"cs_CS.WIN1250", "cs", Kind::kNarrow, "CP1250", "cs_CZ.ISO-8859-2", "cs"},
    {"ja_JP.WIN932", "ja", Kind::kMulti, "CP932", "ja_JP.EUC-JP", "ja"},
    {"de_DE.Unicode", "de", Kind::kWide, "UTF-16LE", "de_DE.UTF-8", "de"},
};

// One language's lines, separated by spaces, as the case's contenders read them.
struct ShippedText {
  Chunks<char> bytes;     // the locale's code page (Narrow, Multibyte)
  Chunks<char16_t> utf16;
  Chunks<wchar_t> wide;   // for the Wide case's glibc peer
};

struct ShippedSetup {
  std::map<std::string, HLOCALE> locales;
  std::map<std::string, ShippedText> texts;

  ShippedSetup() {
    std::vector<std::string> names;
    for (const ShippedCase& c : kShipped) names.push_back(c.locale);
    locales = bench_support::OpenShippedLocales(names);
    for (const ShippedCase& c : kShipped) {
      std::vector<std::string> lines = bench_support::ReadTextList(std::string(c.language) + "_lines.txt");
      const char* own = c.kind == Kind::kWide ? "CP1252" : c.encoding;  // bytes for the table loop
      bench_support::EncodedText encoded = bench_support::EncodeTextList(lines, {own, "UTF-16LE", "WCHAR_T"});
      std::vector<std::string> bytes;
      std::vector<std::u16string> utf16;
      std::vector<std::wstring> wide;
      for (size_t i = 0; i < encoded.size(); ++i) {
        bytes.push_back(encoded.encoded[0][i] + " ");
        utf16.push_back(bench_support::AsUtf16(encoded.encoded[1][i]) + u" ");
        wide.push_back(bench_support::AsWide(encoded.encoded[2][i]) + L" ");
      }
      texts.emplace(c.locale, ShippedText{Chunks<char>(bytes), Chunks<char16_t>(utf16), Chunks<wchar_t>(wide)});
    }
  }
};

ShippedSetup& Shipped() {
  static ShippedSetup setup;
  return setup;
}

void RegisterShipped(const ShippedCase& c) {
  const std::string prefix = std::string("Upper/") + c.locale + "/";
  auto locale = [c]() -> HLOCALE {
    auto it = Shipped().locales.find(c.locale);
    return it == Shipped().locales.end() ? nullptr : it->second;
  };
  auto text = [c]() -> const ShippedText& { return Shipped().texts.at(c.locale); };

  benchmark::RegisterBenchmark((prefix + "qxw32").c_str(), [=](benchmark::State& state) {
    HLOCALE h = locale();
    if (h == nullptr) return state.SkipWithError("the shipped locale did not compile");
    switch (c.kind) {
      case Kind::kNarrow:
        return text().bytes.Run(state, [h](char* d, const char* s) { QXN_StrUpperEx(h, d, s, kChunkChars); });
      case Kind::kMulti:
        return text().bytes.Run(state, [h](char* d, const char* s) { QXM_StrUpperEx(h, d, s, kChunkChars); });
      case Kind::kWide:
        return text().utf16.Run(state, [h](char16_t* d, const char16_t* s) { QXW_StrUpperEx(h, d, s, kChunkChars); });
    }
  });
  // The locale's own single-byte translation as a bare table: what a loop can do at best.
  if (c.kind == Kind::kNarrow) {
    benchmark::RegisterBenchmark((prefix + "table").c_str(), [=](benchmark::State& state) {
      HLOCALE h = locale();
      if (h == nullptr) return state.SkipWithError("the shipped locale did not compile");
      uint8_t table[256];
      for (int i = 0; i < 256; ++i) table[i] = QXN_ToUpper(h, static_cast<unsigned char>(i));
      text().bytes.Run(state, [&](char* d, const char* s) { TableLoop(table, d, s); });
    });
  }
  benchmark::RegisterBenchmark((prefix + "glibc").c_str(), [=](benchmark::State& state) {
    locale_t l = newlocale(LC_CTYPE_MASK, c.glibc, static_cast<locale_t>(0));
    if (l == static_cast<locale_t>(0)) return state.SkipWithError("no glibc peer locale");
    if (c.kind == Kind::kWide) {
      text().wide.Run(state, [l](wchar_t* d, const wchar_t* s) {
        while (*s != 0) *d++ = static_cast<wchar_t>(towupper_l(static_cast<wint_t>(*s++), l));
        *d = 0;
      });
    } else {
      // Byte by byte, as toupper_l maps; EUC's double-byte characters pass through unchanged.
      text().bytes.Run(state, [l](char* d, const char* s) {
        while (*s != 0) *d++ = static_cast<char>(toupper_l(static_cast<unsigned char>(*s++), l));
        *d = 0;
      });
    }
    freelocale(l);
  });
#ifdef QXW32_HAVE_ICU
  benchmark::RegisterBenchmark((prefix + "icu").c_str(), [=](benchmark::State& state) {
    text().utf16.Run(state, [&](char16_t* d, const char16_t* s) {
      UErrorCode status = U_ZERO_ERROR;
      u_strToUpper(d, static_cast<int32_t>(kChunkChars + 1), s, -1, c.icu, &status);
    });
  });
#endif
}

const bool kShippedRegistered = [] {
  for (const ShippedCase& c : kShipped) RegisterShipped(c);
  return true;
}();

}  // namespace
