// Formatted printing against glibc on the same values in the same run: _QXN_FmtStrPrintN
// against snprintf for %d, %s, %.2f and %e under the C locale, %'.2f grouped under de_DE, and
// %'M against strfmon_l's %n under de_DE. Both de_DE locales come from the machine's de_DE source
// with the CP1252 charmap: ours through the project's compiler, glibc's through its localedef
// into a temporary LOCPATH (without it those rows are skipped).
//
// The counters "library_allocations" and "heap_allocations" are those of allocation_count.h.
#include <benchmark/benchmark.h>

#include <locale.h>
#include <monetary.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "allocation_count.h"
#include "bench_support.h"
#include "library/writer/library_writer.h"
#include "qxw32.h"
#include "tools/localedef/locale_compiler.h"

namespace {

using bench_support::CLocale;
using bench_support::NarrowSystemLocale;

constexpr size_t kValues = 1024;

// de_DE under both libraries; null where it could not be made.
struct German {
  // Both members start null because the constructor can return early. The de_DE benchmarks test
  // their member and skip when it is null.
  HLOCALE ours = nullptr;
  locale_t glibc = static_cast<locale_t>(0);

  German() {
    // The returned handle is dropped; the call is made for its effect, ahead of the library calls
    // below.
    NarrowSystemLocale();
    qxw32::localedef::LocaleCompiler compiler;
    qxw32::localedef::Diagnostics diagnostics;
    qxw32::writer::LibraryPlan library;
    qxw32::writer::LocalePlan de;
    // Returning here, or when mkdtemp fails, leaves both members null, so the glibc rows are
    // skipped along with ours. No directory exists yet at either point, so there is nothing to
    // remove.
    if (!compiler.Compile({"de_DE", "CP1252", "de_DE.WIN1252", {}, qxw32::Variant::kNarrow}, diagnostics, &de)) return;
    library.locales.push_back(de);
    // A writable array, because mkdtemp replaces the X characters in place; dir then holds the
    // real directory name used in the paths below.
    char dir[] = "/tmp/qxw32-print-bench-XXXXXX";
    if (mkdtemp(dir) == nullptr) return;
    std::string path = std::string(dir) + "/de.qxl";
    if (qxw32::writer::WriteLibraryFile(library, path) && QX_SetLocaleLibrary(path.c_str(), 1) == QXERR_OK) {
      QX_OpenLocale(&ours, QXC_NUMERIC | QXC_MONETARY, "de_DE.WIN1252");
    }
    std::string command = "localedef -i de_DE -f CP1252 " + std::string(dir) + "/de_DE.CP1252 >/dev/null 2>&1";
    int status = std::system(command.c_str());
    // std::system returns a wait status, not the exit code: an exit code of 1 usually arrives as
    // 256, hence the macros. localedef exits with 1 when it had warnings but still wrote its
    // output, so that counts as success too. If no usable locale was written, newlocale returns 0
    // and the member stays null.
    if (status == 0 || (WIFEXITED(status) && WEXITSTATUS(status) == 1)) {
      // newlocale reads LOCPATH while it loads, so the variable is set just around that call. The
      // name asked for must match the directory localedef was told to write, de_DE.CP1252.
      setenv("LOCPATH", dir, 1);
      glibc = newlocale(LC_ALL_MASK, "de_DE.CP1252", static_cast<locale_t>(0));
      unsetenv("LOCPATH");
    }
    // Has to come after both locales have been opened from this directory. The glibc one stays
    // usable because its mapped files outlive their names.
    std::system(("rm -rf " + std::string(dir)).c_str());
  }
};

const German& GermanLocales() {
  // The compilers run once, on the first de_DE benchmark to ask, and before PrintValues starts
  // timing. German has no destructor, so the locales stay open until the process ends.
  static const German german;
  return german;
}

const std::vector<int>& Integers() {
  static const std::vector<int> values = [] {
    std::mt19937 random(4);
    // A wider range would make the two sides print different text: 40000 read as 16 bits is
    // -25536.
    std::uniform_int_distribution<int> value(-32768, 32767);  // our %d is 16-bit
    std::vector<int> out;
    for (size_t i = 0; i < kValues; ++i) out.push_back(value(random));
    return out;
  }();
  return values;
}

// Amounts from 0.01 to a million, with cents.
const std::vector<double>& Amounts() {
  static const std::vector<double> values = [] {
    std::mt19937_64 random(2);
    std::uniform_real_distribution<double> exponent(-2, 6);
    std::vector<double> out;
    // The exponent is uniform, not the amount, so each decade is equally likely and short and long
    // numbers both occur. An exponent of 4.5 gives about 31622.7766, so printing two decimals also
    // involves rounding. Indexes 0, 3, 6 and so on are negative.
    for (size_t i = 0; i < kValues; ++i) out.push_back(std::pow(10.0, exponent(random)) * (i % 3 == 0 ? -1 : 1));
    return out;
  }();
  return values;
}

// Any magnitude a double has.
const std::vector<double>& Doubles() {
  static const std::vector<double> values = [] {
    std::mt19937_64 random(5);
    std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
    std::uniform_int_distribution<int> exponent(-300, 300);
    std::vector<double> out;
    // ldexp scales by a power of two, so magnitudes stay below 2^300, about 2e90.
    for (size_t i = 0; i < kValues; ++i) out.push_back(std::ldexp(mantissa(random), exponent(random)));
    return out;
  }();
  return values;
}

const std::vector<std::string>& Words() {
  static const std::vector<std::string> values = [] {
    std::mt19937 random(7);
    std::uniform_int_distribution<int> length(1, 24), letter('a', 'z');
    std::vector<std::string> out;
    for (size_t i = 0; i < kValues; ++i) {
      std::string word(static_cast<size_t>(length(random)), 'a');
      for (char& c : word) c = static_cast<char>(letter(random));
      out.push_back(word);
    }
    return out;
  }();
  return values;
}

// Runs print over the values in turn and records the counters.
template <class Value, class Print>
void PrintValues(benchmark::State& state, const std::vector<Value>& values, Print print) {
  // The values are already built when this object is made, since arguments are evaluated before
  // the body, so filling a table is not counted.
  bench_support::AllocationCount allocations;
  // Large enough that nothing is cut short: words have at most 24 letters and amounts stay within
  // a million, so the cost of truncation is not measured.
  char out[128];
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(print(out, sizeof out, values[i]));
    // Marks the buffer as used as well as the returned length; otherwise the compiler, which knows
    // snprintf, could drop the writes to a buffer that is not read.
    benchmark::DoNotOptimize(out);
    if (++i == values.size()) i = 0;
  }
  allocations.Finish(state);
  state.SetItemsProcessed(state.iterations());
}

// A format the compiler cannot see, so that it does not turn snprintf("%s") into a copy.
const char* Opaque(const char* format) {
  // Only the snprintf calls go through this. Compilers have built-in knowledge of that function,
  // but not of the project's printer, which takes its literals directly.
  benchmark::DoNotOptimize(format);
  return format;
}

// snprintf under the locale loc, restoring the thread's locale afterwards.
class ThreadLocale {
 public:
  // snprintf has no locale parameter, so the locale is switched for the calling thread alone.
  // uselocale returns the one it replaces, which the destructor puts back. A null loc would only
  // query and change nothing, so callers must check for it first. The locale must stay valid while
  // this object lives.
  explicit ThreadLocale(locale_t loc) : previous_(uselocale(loc)) {}
  ~ThreadLocale() { uselocale(previous_); }

 private:
  locale_t previous_;
};

void BM_QXN_Print_d(benchmark::State& state) {
  HLOCALE h = NarrowSystemLocale();
  PrintValues(state, Integers(), [h](char* out, size_t n, int v) { return _QXN_FmtStrPrintN(h, out, n, "%d", v); });
}
BENCHMARK(BM_QXN_Print_d);

void BM_snprintf_d(benchmark::State& state) {
  ThreadLocale c(CLocale());
  PrintValues(state, Integers(), [](char* out, size_t n, int v) { return std::snprintf(out, n, Opaque("%d"), v); });
}
BENCHMARK(BM_snprintf_d);

void BM_QXN_Print_s(benchmark::State& state) {
  HLOCALE h = NarrowSystemLocale();
  PrintValues(state, Words(), [h](char* out, size_t n, const std::string& v) {
    return _QXN_FmtStrPrintN(h, out, n, "%s", v.c_str());
  });
}
BENCHMARK(BM_QXN_Print_s);

void BM_snprintf_s(benchmark::State& state) {
  ThreadLocale c(CLocale());
  PrintValues(state, Words(), [](char* out, size_t n, const std::string& v) {
    return std::snprintf(out, n, Opaque("%s"), v.c_str());
  });
}
BENCHMARK(BM_snprintf_s);

void BM_QXN_Print_2f(benchmark::State& state) {
  HLOCALE h = NarrowSystemLocale();
  PrintValues(state, Amounts(), [h](char* out, size_t n, double v) { return _QXN_FmtStrPrintN(h, out, n, "%.2f", v); });
}
BENCHMARK(BM_QXN_Print_2f);

void BM_snprintf_2f(benchmark::State& state) {
  ThreadLocale c(CLocale());
  PrintValues(state, Amounts(), [](char* out, size_t n, double v) { return std::snprintf(out, n, Opaque("%.2f"), v); });
}
BENCHMARK(BM_snprintf_2f);

void BM_QXN_Print_grouped_2f_de(benchmark::State& state) {
  HLOCALE h = GermanLocales().ours;
  if (h == nullptr) return state.SkipWithError("de_DE could not be compiled");
  // The ' flag asks for digit grouping: under de_DE 31622.7766 should print as 31.622,78.
  PrintValues(state, Amounts(), [h](char* out, size_t n, double v) { return _QXN_FmtStrPrintN(h, out, n, "%'.2f", v); });
}
BENCHMARK(BM_QXN_Print_grouped_2f_de);

void BM_snprintf_grouped_2f_de(benchmark::State& state) {
  locale_t de = GermanLocales().glibc;
  // Tested before ThreadLocale is made, because a null locale would leave the thread's current one
  // in force and the row would measure ungrouped output.
  if (de == static_cast<locale_t>(0)) return state.SkipWithError("glibc's localedef could not compile de_DE");
  ThreadLocale german(de);
  PrintValues(state, Amounts(), [](char* out, size_t n, double v) { return std::snprintf(out, n, Opaque("%'.2f"), v); });
}
BENCHMARK(BM_snprintf_grouped_2f_de);

void BM_QXN_Print_e(benchmark::State& state) {
  HLOCALE h = NarrowSystemLocale();
  PrintValues(state, Doubles(), [h](char* out, size_t n, double v) { return _QXN_FmtStrPrintN(h, out, n, "%e", v); });
}
BENCHMARK(BM_QXN_Print_e);

void BM_snprintf_e(benchmark::State& state) {
  ThreadLocale c(CLocale());
  PrintValues(state, Doubles(), [](char* out, size_t n, double v) { return std::snprintf(out, n, Opaque("%e"), v); });
}
BENCHMARK(BM_snprintf_e);

void BM_QXN_Print_money_de(benchmark::State& state) {
  HLOCALE h = GermanLocales().ours;
  if (h == nullptr) return state.SkipWithError("de_DE could not be compiled");
  PrintValues(state, Amounts(), [h](char* out, size_t n, double v) { return _QXN_FmtStrPrintN(h, out, n, "%'M", v); });
}
BENCHMARK(BM_QXN_Print_money_de);

void BM_strfmon_l_de(benchmark::State& state) {
  locale_t de = GermanLocales().glibc;
  if (de == static_cast<locale_t>(0)) return state.SkipWithError("glibc's localedef could not compile de_DE");
  // strfmon_l takes the locale as an argument, so no ThreadLocale is needed here.
  PrintValues(state, Amounts(), [de](char* out, size_t n, double v) { return strfmon_l(out, n, de, "%n", v); });
}
BENCHMARK(BM_strfmon_l_de);

}  // namespace
