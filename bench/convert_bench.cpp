// Converting 1 MiB: WIN1252 -> DOS437 ("DEFAULT", "SUBLATIN"), WIN1250 -> DOS852, Unicode ->
// WIN1252 and WIN936 -> Unicode, against glibc's iconv, ICU's ucnv_convert, a bare 256-entry
// table loop and memcpy on the same data. The sets beyond the built-in ones come from the shipped
// character-set library of the source tree.
#include <benchmark/benchmark.h>
#include <iconv.h>

#include <cstring>
#include <random>
#include <vector>

#include "qxw32.h"

#ifdef QXW32_HAVE_ICU
#include <unicode/ucnv.h>
#endif

namespace {

constexpr size_t kBytes = 1 << 20;
constexpr unsigned short kChunk = 16384;  // characters per call: room for SUBLATIN's doubling

struct Data {
  std::vector<uint8_t> latin;         // WIN1252 bytes that DOS437 has, so iconv never stops
  std::vector<uint8_t> latin_mixed;   // also letters DOS437 lacks, which SUBLATIN renders
  std::vector<uint8_t> central;       // WIN1250 bytes that DOS852 has
  std::vector<char16_t> wide;         // the same text as latin as Unicode, 1 MiB
  std::vector<uint8_t> gbk;           // WIN936 text, runs of double-byte characters and of ASCII
  std::vector<size_t> gbk_chunks;     // where each call's kChunk characters start, and the end
  uint8_t table[256];
  std::vector<uint8_t> out;
};

// The bytes from..to of the source set that convert under BREAKWITHERROR.
std::vector<uint8_t> ConvertibleBytes(const char* from, const char* to) {
  std::vector<uint8_t> bytes;
  HCONVERSION h = nullptr;
  QX_OpenConversion(&h, from, to, "BREAKWITHERROR");
  for (int b = 0xA0; b < 0x100; ++b) {
    char in[2] = {static_cast<char>(b), 0}, out[4] = {};
    if (QX_StrConvert(h, out, in, sizeof(out)) == QXERR_OK) bytes.push_back(static_cast<uint8_t>(b));
  }
  QX_CloseConversion(h);
  return bytes;
}

// The double-byte characters of WIN936.
std::vector<uint16_t> GbkPairs() {
  std::vector<uint16_t> pairs;
  HCONVERSION h = nullptr;
  QX_OpenConversion(&h, "WIN936", "Unicode", "BREAKWITHERROR");
  for (unsigned lead = 0x81; lead <= 0xFE; ++lead) {
    for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
      char in[3] = {static_cast<char>(lead), static_cast<char>(trail), 0};
      char16_t out[4] = {};
      if (QX_StrConvert(h, out, in, sizeof(out)) == QXERR_OK && out[0] != 0 && out[1] == 0) {
        pairs.push_back(static_cast<uint16_t>(lead << 8 | trail));
      }
    }
  }
  QX_CloseConversion(h);
  return pairs;
}

Data& Shared() {
  static Data* data = [] {
    auto* d = new Data();
    _QX_InitClient(1, 1, 1);
    QX_SetLocaleLibrary(QXW32_SOURCE_DATA_DIR "/charsets.qxl", 1);
    std::vector<uint8_t> convertible = ConvertibleBytes("WIN1252", "DOS437");
    std::vector<uint8_t> central = ConvertibleBytes("WIN1250", "DOS852");
    std::vector<uint8_t> any;
    for (int b = 0xA0; b < 0x100; ++b) any.push_back(static_cast<uint8_t>(b));
    std::mt19937 random(42);
    for (size_t i = 0; i < kBytes; ++i) {
      // Mostly ASCII, as text is.
      bool ascii = random() % 4 != 0;
      uint8_t letter = static_cast<uint8_t>(0x20 + random() % 95);
      d->latin.push_back(ascii ? letter : convertible[random() % convertible.size()]);
      d->latin_mixed.push_back(ascii ? letter : any[random() % any.size()]);
      d->central.push_back(ascii ? letter : central[random() % central.size()]);
    }
    // From 0xA0 on a WIN1252 byte is its own Unicode value.
    for (size_t i = 0; i < kBytes / 2; ++i) d->wide.push_back(d->latin[i]);
    // Chinese text runs: phrases of double-byte characters (its punctuation is double-byte too)
    // between short runs of ASCII, such as numbers and Latin words. Nine characters in ten are
    // of the 3755 common ones (GB2312 level 1, 0xB0A1-0xD7F9), as in running text, the others
    // of all of GBK.
    std::vector<uint16_t> pairs = GbkPairs(), common;
    for (uint16_t pair : pairs) {
      if (pair >= 0xB0A1 && pair <= 0xD7F9 && (pair & 0xFF) >= 0xA1) common.push_back(pair);
    }
    size_t run_left = 0;
    bool ascii_run = false;
    for (size_t chars = 0; d->gbk.size() < kBytes; ++chars) {
      if (chars % kChunk == 0) d->gbk_chunks.push_back(d->gbk.size());
      if (run_left == 0) {
        ascii_run = !ascii_run;
        run_left = ascii_run ? 1 + random() % 8 : 4 + random() % 24;
      }
      --run_left;
      if (ascii_run) {
        d->gbk.push_back(static_cast<uint8_t>(0x20 + random() % 95));
      } else {
        uint16_t pair = random() % 10 != 0 ? common[random() % common.size()] : pairs[random() % pairs.size()];
        d->gbk.push_back(static_cast<uint8_t>(pair >> 8));
        d->gbk.push_back(static_cast<uint8_t>(pair));
      }
    }
    d->gbk_chunks.push_back(d->gbk.size());
    for (int b = 0; b < 256; ++b) d->table[b] = static_cast<uint8_t>(b ^ 0x80);
    d->out.resize(4 * kBytes);
    return d;
  }();
  return *data;
}

enum class Text { kLatin, kLatinMixed, kCentral, kWide, kGbk };

struct Source {
  const uint8_t* bytes;
  size_t unit;  // bytes per character; 0 for a multibyte text, which calls cut at gbk_chunks
};

Source SourceOf(Data& d, Text text) {
  switch (text) {
    case Text::kLatin: return {d.latin.data(), 1};
    case Text::kLatinMixed: return {d.latin_mixed.data(), 1};
    case Text::kCentral: return {d.central.data(), 1};
    case Text::kWide: return {reinterpret_cast<const uint8_t*>(d.wide.data()), 2};
    case Text::kGbk: return {d.gbk.data(), 0};
  }
  return {};
}

void Qxw32(benchmark::State& state, const char* from, const char* to, const char* class_name, Text text) {
  Data& d = Shared();
  HCONVERSION h = nullptr;
  if (QX_OpenConversion(&h, from, to, class_name) != QXERR_OK) {
    state.SkipWithError("open failed");
    return;
  }
  const Source source = SourceOf(d, text);
  for (auto _ : state) {
    uint8_t* out = d.out.data();
    auto call = [&](size_t at) {
      unsigned short count = kChunk;
      QX_BufferConvert(h, out, 0xFFFF, source.bytes + at, &count);
      out += 0xFFFF;
      if (out > d.out.data() + d.out.size() - 0x10000) out = d.out.data();
    };
    if (source.unit == 0) {
      for (size_t i = 0; i + 1 < d.gbk_chunks.size(); ++i) call(d.gbk_chunks[i]);
    } else {
      for (size_t at = 0; at < kBytes; at += kChunk * source.unit) call(at);
    }
    benchmark::DoNotOptimize(d.out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBytes);
  QX_CloseConversion(h);
}

void BM_Qxw32_Win1252ToDos437_Default(benchmark::State& state) {
  Qxw32(state, "WIN1252", "DOS437", "DEFAULT", Text::kLatin);
}
void BM_Qxw32_Win1252ToDos437_SubLatin(benchmark::State& state) {
  Qxw32(state, "WIN1252", "DOS437", "SUBLATIN", Text::kLatinMixed);
}
void BM_Qxw32_Win1250ToDos852_Default(benchmark::State& state) {
  Qxw32(state, "WIN1250", "DOS852", "DEFAULT", Text::kCentral);
}
void BM_Qxw32_UnicodeToWin1252_Default(benchmark::State& state) {
  Qxw32(state, "Unicode", "WIN1252", "DEFAULT", Text::kWide);
}
void BM_Qxw32_Win936ToUnicode_Default(benchmark::State& state) {
  Qxw32(state, "WIN936", "Unicode", "DEFAULT", Text::kGbk);
}

void Iconv(benchmark::State& state, const char* to, const char* from, Text text) {
  Data& d = Shared();
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    state.SkipWithError("iconv_open failed");
    return;
  }
  const Source source = SourceOf(d, text);
  const size_t bytes = source.unit == 0 ? d.gbk.size() : kBytes;
  for (auto _ : state) {
    char* in = reinterpret_cast<char*>(const_cast<uint8_t*>(source.bytes));
    size_t in_left = bytes;
    char* out = reinterpret_cast<char*>(d.out.data());
    size_t out_left = d.out.size();
    iconv(cd, &in, &in_left, &out, &out_left);
    if (in_left != 0) state.SkipWithError("iconv stopped");
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBytes);
  iconv_close(cd);
}

void BM_Iconv_Win1252ToDos437(benchmark::State& state) { Iconv(state, "CP437", "CP1252", Text::kLatin); }
void BM_Iconv_Win1250ToDos852(benchmark::State& state) { Iconv(state, "IBM852", "CP1250", Text::kCentral); }
void BM_Iconv_UnicodeToWin1252(benchmark::State& state) { Iconv(state, "CP1252", "UTF-16LE", Text::kWide); }
void BM_Iconv_Win936ToUnicode(benchmark::State& state) { Iconv(state, "UTF-16LE", "GBK", Text::kGbk); }

#ifdef QXW32_HAVE_ICU
void Icu(benchmark::State& state, const char* to, const char* from, Text text) {
  Data& d = Shared();
  const Source source = SourceOf(d, text);
  const size_t bytes = source.unit == 0 ? d.gbk.size() : kBytes;
  for (auto _ : state) {
    UErrorCode error = U_ZERO_ERROR;
    int32_t n = ucnv_convert(to, from, reinterpret_cast<char*>(d.out.data()), static_cast<int32_t>(d.out.size()),
                             reinterpret_cast<const char*>(source.bytes), static_cast<int32_t>(bytes), &error);
    if (U_FAILURE(error)) state.SkipWithError("ucnv_convert failed");
    benchmark::DoNotOptimize(n);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBytes);
}
void BM_Icu_Win1252ToDos437(benchmark::State& state) { Icu(state, "ibm-437", "windows-1252", Text::kLatin); }
void BM_Icu_Win1250ToDos852(benchmark::State& state) { Icu(state, "ibm-852", "windows-1250", Text::kCentral); }
void BM_Icu_UnicodeToWin1252(benchmark::State& state) { Icu(state, "windows-1252", "UTF-16LE", Text::kWide); }
void BM_Icu_Win936ToUnicode(benchmark::State& state) { Icu(state, "UTF-16LE", "windows-936", Text::kGbk); }
BENCHMARK(BM_Icu_Win1252ToDos437);
BENCHMARK(BM_Icu_Win1250ToDos852);
BENCHMARK(BM_Icu_UnicodeToWin1252);
BENCHMARK(BM_Icu_Win936ToUnicode);
#endif

void BM_BareTable(benchmark::State& state) {
  Data& d = Shared();
  for (auto _ : state) {
    const uint8_t* in = d.latin.data();
    uint8_t* out = d.out.data();
    for (size_t i = 0; i < kBytes; ++i) out[i] = d.table[in[i]];
    benchmark::DoNotOptimize(out);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBytes);
}

void BM_Memcpy(benchmark::State& state) {
  Data& d = Shared();
  for (auto _ : state) {
    std::memcpy(d.out.data(), d.latin.data(), kBytes);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBytes);
}

BENCHMARK(BM_Qxw32_Win1252ToDos437_Default);
BENCHMARK(BM_Qxw32_Win1252ToDos437_SubLatin);
BENCHMARK(BM_Qxw32_Win1250ToDos852_Default);
BENCHMARK(BM_Qxw32_UnicodeToWin1252_Default);
BENCHMARK(BM_Qxw32_Win936ToUnicode_Default);
BENCHMARK(BM_Iconv_Win1252ToDos437);
BENCHMARK(BM_Iconv_Win1250ToDos852);
BENCHMARK(BM_Iconv_UnicodeToWin1252);
BENCHMARK(BM_Iconv_Win936ToUnicode);
BENCHMARK(BM_BareTable);
BENCHMARK(BM_Memcpy);

}  // namespace
