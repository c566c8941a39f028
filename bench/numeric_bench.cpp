// Number scanning against the C library on the same texts in the same run: QXN_StrDouble and
// QXN_StrLongDouble against strtod_l and strtold_l on 17-digit texts, QXN_StrBCD against
// strtod_l on the same numbers, QXN_StrLong against strtol_l.
//
// The counters "library_allocations" and "heap_allocations" are those of allocation_count.h.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <random>
#include <string>
#include <vector>

#include "allocation_count.h"
#include "bench_support.h"
#include "qxw32.h"

namespace {

using bench_support::CLocale;
using bench_support::NarrowSystemLocale;

// 1024 random doubles of moderate size, as %.17g writes them: 17 significant digits.
const std::vector<std::string>& DoubleTexts() {
  // The vector is built on the first call and shared afterwards, and the fixed seed gives each run
  // the same random stream. Callers pass DoubleTexts() as an argument, so it is complete before
  // ScanTexts starts to count or time.
  static const std::vector<std::string> texts = [] {
    std::mt19937_64 random(17);
    std::vector<std::string> out;
    std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
    std::uniform_int_distribution<int> exponent(-30, 30);
    for (int i = 0; i < 1024; ++i) {
      char text[40];
      // For example, mantissa 0.5 and exponent 3 give 500. The longest form, such as
      // -1.2345678901234567e-05, takes 23 characters and the terminator, well inside the 40 bytes.
      std::snprintf(text, sizeof text, "%.17g", mantissa(random) * std::pow(10.0, exponent(random)));
      out.push_back(text);
    }
    return out;
  }();
  return texts;
}

const std::vector<std::string>& LongTexts() {
  static const std::vector<std::string> texts = [] {
    std::mt19937 random(32);
    std::vector<std::string> out;
    // The generator yields 0 to 4294967295, and the cast folds the upper half into negatives:
    // 4294967295 becomes -1. Each text therefore fits an int32_t, and no scan meets an overflow.
    for (int i = 0; i < 1024; ++i) out.push_back(std::to_string(static_cast<int32_t>(random())));
    return out;
  }();
  return texts;
}

// Runs scan over the texts in turn and records the counters.
template <class Scan>
void ScanTexts(benchmark::State& state, const std::vector<std::string>& texts, Scan scan) {
  // Made after the texts argument has been evaluated, so the strings built by a first call fall
  // outside the span that ends at Finish.
  bench_support::AllocationCount allocations;
  size_t i = 0;
  for (auto _ : state) {
    scan(texts[i].c_str());
    // Wraps by comparison, 1023 to 0 for these tables, which keeps a division out of the timed
    // loop. The texts must not be empty, since texts[i] is read before this test.
    if (++i == texts.size()) i = 0;
  }
  allocations.Finish(state);
  state.SetItemsProcessed(state.iterations());
}

void BM_QXN_StrDouble(benchmark::State& state) {
  HLOCALE h = NarrowSystemLocale();
  ScanTexts(state, DoubleTexts(), [h](const char* text) {
    double value;
    // The result code and the number come back separately, so both are marked as used. The handle
    // was fetched before the loop and is captured by value, so its lookup is not timed.
    benchmark::DoNotOptimize(QXN_StrDouble(h, text, &value));
    benchmark::DoNotOptimize(value);
  });
}
BENCHMARK(BM_QXN_StrDouble);

void BM_strtod_l(benchmark::State& state) {
  locale_t c = CLocale();
  ScanTexts(state, DoubleTexts(), [c](const char* text) { benchmark::DoNotOptimize(strtod_l(text, nullptr, c)); });
}
BENCHMARK(BM_strtod_l);

void BM_QXN_StrLongDouble(benchmark::State& state) {
  HLOCALE h = NarrowSystemLocale();
  ScanTexts(state, DoubleTexts(), [h](const char* text) {
    long double value;
    benchmark::DoNotOptimize(QXN_StrLongDouble(h, text, &value));
    benchmark::DoNotOptimize(value);
  });
}
BENCHMARK(BM_QXN_StrLongDouble);

void BM_strtold_l(benchmark::State& state) {
  locale_t c = CLocale();
  ScanTexts(state, DoubleTexts(), [c](const char* text) { benchmark::DoNotOptimize(strtold_l(text, nullptr, c)); });
}
BENCHMARK(BM_strtold_l);

void BM_QXN_StrBCD(benchmark::State& state) {
  HLOCALE h = NarrowSystemLocale();
  ScanTexts(state, DoubleTexts(), [h](const char* text) {
    QXBCD bcd;
    benchmark::DoNotOptimize(QXN_StrBCD(h, text, &bcd));
    benchmark::DoNotOptimize(bcd);
  });
}
BENCHMARK(BM_QXN_StrBCD);

void BM_QXN_StrLong(benchmark::State& state) {
  HLOCALE h = NarrowSystemLocale();
  ScanTexts(state, LongTexts(), [h](const char* text) {
    int32_t value;
    benchmark::DoNotOptimize(QXN_StrLong(h, text, &value));
    benchmark::DoNotOptimize(value);
  });
}
BENCHMARK(BM_QXN_StrLong);

void BM_strtol_l(benchmark::State& state) {
  locale_t c = CLocale();
  // The base is fixed at 10, so strtol_l does not have to work it out from a prefix. The null end
  // pointer means the stopping place is not reported.
  ScanTexts(state, LongTexts(), [c](const char* text) { benchmark::DoNotOptimize(strtol_l(text, nullptr, 10, c)); });
}
BENCHMARK(BM_strtol_l);

}  // namespace
