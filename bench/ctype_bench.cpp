// Upper-casing 1 MiB of Narrow text: QXN_StrUpperEx against a plain table-driven loop, glibc's
// toupper_l and ICU's u_strToUpper, on the same text in the same run. Sizes are 16-bit, so the
// text is held as terminated chunks and every contender converts chunk by chunk.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <clocale>
#include <cstdint>
#include <cstring>
#include <ctype.h>
#include <locale.h>
#include <vector>

#include "qxw32.h"

#ifdef QXW32_HAVE_ICU
#include <unicode/uchar.h>
#include <unicode/ustring.h>
#endif

namespace {

constexpr size_t kTextBytes = 1 << 20;
constexpr size_t kChunkChars = 16383;

struct Corpus {
  std::vector<char> text;      // chunks of kChunkChars characters, each terminated
  std::vector<size_t> starts;  // chunk offsets
  size_t chars = 0;

  Corpus() {
    static const char kWords[] = "The quick brown fox jumps over the lazy dog; 0123456789 (Sphinx of black quartz)! ";
    size_t at = 0;
    while (chars < kTextBytes) {
      size_t n = std::min(kChunkChars, kTextBytes - chars);
      starts.push_back(text.size());
      for (size_t i = 0; i < n; ++i) text.push_back(kWords[(at++) % (sizeof(kWords) - 1)]);
      text.push_back('\0');
      chars += n;
    }
  }
};

const Corpus& TheCorpus() {
  static const Corpus corpus;
  return corpus;
}

HLOCALE NarrowLocale() {
  static HLOCALE h = [] {
    _QX_InitClient(1, 1, 1);
    return QXN_GetSysLocale();
  }();
  return h;
}

void BM_QXN_StrUpperEx(benchmark::State& state) {
  const Corpus& c = TheCorpus();
  HLOCALE h = NarrowLocale();
  std::vector<char> out(c.text.size());
  for (auto _ : state) {
    for (size_t start : c.starts) {
      QXN_StrUpperEx(h, out.data() + start, c.text.data() + start, static_cast<unsigned short>(kChunkChars));
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c.chars));
}
BENCHMARK(BM_QXN_StrUpperEx);

void BM_PlainTableLoop(benchmark::State& state) {
  const Corpus& c = TheCorpus();
  uint8_t table[256];
  for (int i = 0; i < 256; ++i) table[i] = static_cast<uint8_t>(i >= 'a' && i <= 'z' ? i - 'a' + 'A' : i);
  std::vector<char> out(c.text.size());
  for (auto _ : state) {
    for (size_t start : c.starts) {
      const auto* s = reinterpret_cast<const uint8_t*>(c.text.data() + start);
      char* d = out.data() + start;
      while (*s != 0) *d++ = static_cast<char>(table[*s++]);
      *d = 0;
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c.chars));
}
BENCHMARK(BM_PlainTableLoop);

void BM_GlibcToupperL(benchmark::State& state) {
  const Corpus& c = TheCorpus();
  locale_t loc = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  if (loc == static_cast<locale_t>(0)) loc = newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(0));
  std::vector<char> out(c.text.size());
  for (auto _ : state) {
    for (size_t start : c.starts) {
      const auto* s = reinterpret_cast<const unsigned char*>(c.text.data() + start);
      char* d = out.data() + start;
      while (*s != 0) *d++ = static_cast<char>(toupper_l(*s++, loc));
      *d = 0;
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c.chars));
  freelocale(loc);
}
BENCHMARK(BM_GlibcToupperL);

#ifdef QXW32_HAVE_ICU
void BM_IcuStrToUpper(benchmark::State& state) {
  const Corpus& c = TheCorpus();
  std::vector<UChar> in(c.text.begin(), c.text.end());  // ASCII: one unit per byte
  std::vector<UChar> out(in.size());
  for (auto _ : state) {
    for (size_t start : c.starts) {
      UErrorCode status = U_ZERO_ERROR;
      u_strToUpper(out.data() + start, static_cast<int32_t>(kChunkChars + 1), in.data() + start, -1, "", &status);
    }
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c.chars));
}
BENCHMARK(BM_IcuStrToUpper);
#endif

}  // namespace
