// Converting 1 MiB: WIN1252 -> DOS437 ("DEFAULT", "SUBLATIN") and Unicode -> WIN1252, against
// glibc's iconv, ICU's ucnv_convert, a bare 256-entry table loop and memcpy on the same data.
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
  std::vector<char16_t> wide;         // the same text as Unicode, 1 MiB
  uint8_t table[256];
  std::vector<uint8_t> out;
};

Data& Shared() {
  static Data* data = [] {
    auto* d = new Data();
    _QX_InitClient(1, 1, 1);
    std::vector<uint8_t> convertible, any;
    for (int b = 0x20; b < 0x100; ++b) {
      if (b >= 0x80 && b <= 0x9F) continue;
      char in[2] = {static_cast<char>(b), 0}, out[4] = {};
      HCONVERSION h = nullptr;
      QX_OpenConversion(&h, "WIN1252", "DOS437", "BREAKWITHERROR");
      if (QX_StrConvert(h, out, in, sizeof(out)) == QXERR_OK) convertible.push_back(static_cast<uint8_t>(b));
      QX_CloseConversion(h);
      any.push_back(static_cast<uint8_t>(b));
    }
    std::mt19937 random(42);
    for (size_t i = 0; i < kBytes; ++i) {
      // Mostly ASCII, as text is.
      bool ascii = random() % 4 != 0;
      d->latin.push_back(ascii ? static_cast<uint8_t>(0x20 + random() % 95) : convertible[random() % convertible.size()]);
      d->latin_mixed.push_back(ascii ? static_cast<uint8_t>(0x20 + random() % 95) : any[random() % any.size()]);
    }
    // Outside 0x80-0x9F a WIN1252 byte is its own Unicode value.
    for (size_t i = 0; i < kBytes / 2; ++i) d->wide.push_back(d->latin[i]);
    for (int b = 0; b < 256; ++b) d->table[b] = static_cast<uint8_t>(b ^ 0x80);
    d->out.resize(4 * kBytes);
    return d;
  }();
  return *data;
}

void Qxw32(benchmark::State& state, const char* from, const char* to, const char* class_name, bool mixed,
           bool wide_source) {
  Data& d = Shared();
  HCONVERSION h = nullptr;
  if (QX_OpenConversion(&h, from, to, class_name) != QXERR_OK) {
    state.SkipWithError("open failed");
    return;
  }
  const uint8_t* source = wide_source ? reinterpret_cast<const uint8_t*>(d.wide.data())
                                      : (mixed ? d.latin_mixed.data() : d.latin.data());
  size_t unit = wide_source ? 2 : 1;
  size_t chars = kBytes / unit;
  for (auto _ : state) {
    uint8_t* out = d.out.data();
    for (size_t at = 0; at < chars; at += kChunk) {
      unsigned short count = kChunk;
      QX_BufferConvert(h, out, 0xFFFF, source + at * unit, &count);
      out += 0xFFFF;
      if (out > d.out.data() + d.out.size() - 0x10000) out = d.out.data();
    }
    benchmark::DoNotOptimize(d.out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBytes);
  QX_CloseConversion(h);
}

void BM_Qxw32_Win1252ToDos437_Default(benchmark::State& state) { Qxw32(state, "WIN1252", "DOS437", "DEFAULT", false, false); }
void BM_Qxw32_Win1252ToDos437_SubLatin(benchmark::State& state) {
  Qxw32(state, "WIN1252", "DOS437", "SUBLATIN", true, false);
}
void BM_Qxw32_UnicodeToWin1252_Default(benchmark::State& state) { Qxw32(state, "Unicode", "WIN1252", "DEFAULT", false, true); }

void Iconv(benchmark::State& state, const char* to, const char* from, bool wide_source) {
  Data& d = Shared();
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    state.SkipWithError("iconv_open failed");
    return;
  }
  for (auto _ : state) {
    char* in = wide_source ? reinterpret_cast<char*>(d.wide.data()) : reinterpret_cast<char*>(d.latin.data());
    size_t in_left = kBytes;
    char* out = reinterpret_cast<char*>(d.out.data());
    size_t out_left = d.out.size();
    iconv(cd, &in, &in_left, &out, &out_left);
    if (in_left != 0) state.SkipWithError("iconv stopped");
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBytes);
  iconv_close(cd);
}

void BM_Iconv_Win1252ToDos437(benchmark::State& state) { Iconv(state, "CP437", "CP1252", false); }
void BM_Iconv_UnicodeToWin1252(benchmark::State& state) { Iconv(state, "CP1252", "UTF-16LE", true); }

#ifdef QXW32_HAVE_ICU
void Icu(benchmark::State& state, const char* to, const char* from, bool wide_source) {
  Data& d = Shared();
  const char* in = wide_source ? reinterpret_cast<const char*>(d.wide.data()) : reinterpret_cast<const char*>(d.latin.data());
  for (auto _ : state) {
    UErrorCode error = U_ZERO_ERROR;
    int32_t n = ucnv_convert(to, from, reinterpret_cast<char*>(d.out.data()), static_cast<int32_t>(d.out.size()), in,
                             static_cast<int32_t>(kBytes), &error);
    if (U_FAILURE(error)) state.SkipWithError("ucnv_convert failed");
    benchmark::DoNotOptimize(n);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kBytes);
}
void BM_Icu_Win1252ToDos437(benchmark::State& state) { Icu(state, "ibm-437", "windows-1252", false); }
void BM_Icu_UnicodeToWin1252(benchmark::State& state) { Icu(state, "windows-1252", "UTF-16LE", true); }
BENCHMARK(BM_Icu_Win1252ToDos437);
BENCHMARK(BM_Icu_UnicodeToWin1252);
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
BENCHMARK(BM_Qxw32_UnicodeToWin1252_Default);
BENCHMARK(BM_Iconv_Win1252ToDos437);
BENCHMARK(BM_Iconv_UnicodeToWin1252);
BENCHMARK(BM_BareTable);
BENCHMARK(BM_Memcpy);

}  // namespace
