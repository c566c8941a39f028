// How the operations scale with threads (1, 4, 8, one per core and 16, in real time): the
// lock-free text operations that use the thread's scratch buffer or position (in-place case,
// case-insensitive match, tokens), a conversion on a kept handle, and opens of a pooled locale,
// which take a parked locale back without the global lock. glibc's strcasecmp_l, strtok_r and
// toupper_l and iconv run beside them as peers. On a machine other work shares, the real-time
// figures scale only as far as the peers' do; the CPU time per iteration staying level with more
// threads is what shows that nothing is contended. Cores of a virtual machine also slow one
// another down with nothing shared: N threads of one run (taskset -c 1-N, threads:N) against N
// runs of one thread each at the same time (taskset -c 1 … N, threads:1) tells the two apart.
#include <benchmark/benchmark.h>

#include <iconv.h>
#include <locale.h>
#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctype.h>
#include <string>
#include <thread>
#include <vector>

#include "library/writer/collate_payload.h"
#include "library/writer/library_writer.h"
#include "qxw32.h"

namespace {

using namespace qxw32;

constexpr char kText[] = "The Quick Brown Fox Jumps Over The Lazy Dog";
constexpr char kOther[] = "the quick brown fox jumps over the lazy dot";
constexpr char kLocaleName[] = "aa_AA.BENCH";

// A client with one library locale and one kept conversion, made once for the whole run.
struct Setting {
  HCONVERSION conversion = nullptr;
  Setting() {
    const std::string library = "/tmp/qxw32-threads-bench-" + std::to_string(getpid()) + ".qxl";
    const std::string registry = library + ".reg";
    writer::LibraryPlan plan;
    writer::LocalePlan locale;
    locale.entry_name = kLocaleName;
    locale.description = "bench";
    locale.variant = Variant::kNarrow;
    writer::CollatePlan collate;
    collate.levels.resize(1);
    for (uint16_t c = 'a'; c <= 'z'; ++c) collate.levels[0].weights[c] = static_cast<uint16_t>(c - 'a' + 1);
    writer::CategoryRecordPlan record;
    record.name = kLocaleName;
    record.description = "bench";
    record.payload = writer::BuildCollatePayload(Variant::kNarrow, collate);
    locale.categories[kCollate] = {record};
    plan.locales.push_back(locale);
    writer::WriteLibraryFile(plan, library);
    if (std::FILE* f = std::fopen(registry.c_str(), "w")) {
      std::fprintf(f, "REGEDIT4\n[HKEY_LOCAL_MACHINE\\Software\\Quillmark\\Qxw32]\n\"LOCALE_LIB1\"=\"%s\"\n",
                   library.c_str());
      std::fclose(f);
    }
    setenv("QX_REGISTRY", registry.c_str(), 1);
    _QX_InitClient(1, 1, 1);
    QX_OpenConversion(&conversion, "WIN1252", "DOS437", nullptr);
  }
};

const Setting& TheSetting() {
  static Setting setting;
  return setting;
}

locale_t CLocale() {
  static locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
  return locale;
}

void BM_QXN_StrUpper(benchmark::State& state) {
  TheSetting();
  HLOCALE h = QXN_GetSysLocale();
  char text[sizeof(kText)];
  for (auto _ : state) {
    std::memcpy(text, kText, sizeof(kText));
    benchmark::DoNotOptimize(QXN_StrUpper(h, text));
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_glibc_toupper_l(benchmark::State& state) {
  char text[sizeof(kText)];
  for (auto _ : state) {
    std::memcpy(text, kText, sizeof(kText));
    for (char* p = text; *p != 0; ++p) *p = static_cast<char>(toupper_l(static_cast<unsigned char>(*p), CLocale()));
    benchmark::DoNotOptimize(text);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_QXN_StrMatchi(benchmark::State& state) {
  TheSetting();
  HLOCALE h = QXN_GetSysLocale();
  for (auto _ : state) benchmark::DoNotOptimize(QXN_StrMatchi(h, kText, kOther));
  state.SetItemsProcessed(state.iterations());
}

void BM_glibc_strcasecmp_l(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(strcasecmp_l(kText, kOther, CLocale()));
  state.SetItemsProcessed(state.iterations());
}

void BM_QXN_StrScanForTokens(benchmark::State& state) {
  TheSetting();
  char text[sizeof(kText)];
  for (auto _ : state) {
    std::memcpy(text, kText, sizeof(kText));
    for (char* t = QXN_StrScanForTokens(text, " "); t != nullptr; t = QXN_StrScanForTokens(nullptr, " ")) {
      benchmark::DoNotOptimize(t);
    }
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_glibc_strtok_r(benchmark::State& state) {
  char text[sizeof(kText)];
  for (auto _ : state) {
    std::memcpy(text, kText, sizeof(kText));
    char* rest = nullptr;
    for (char* t = strtok_r(text, " ", &rest); t != nullptr; t = strtok_r(nullptr, " ", &rest)) {
      benchmark::DoNotOptimize(t);
    }
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_QX_StrConvert_KeptHandle(benchmark::State& state) {
  HCONVERSION h = TheSetting().conversion;
  char out[sizeof(kText)];
  for (auto _ : state) benchmark::DoNotOptimize(QX_StrConvert(h, out, kText, sizeof(out)));
  state.SetItemsProcessed(state.iterations());
}

// Each thread keeps its own descriptor, as iconv requires.
void BM_iconv_KeptDescriptor(benchmark::State& state) {
  iconv_t cd = iconv_open("CP437", "CP1252");
  char out[sizeof(kText)];
  for (auto _ : state) {
    char* in = const_cast<char*>(kText);
    size_t in_left = sizeof(kText) - 1;
    char* to = out;
    size_t out_left = sizeof(out);
    benchmark::DoNotOptimize(iconv(cd, &in, &in_left, &to, &out_left));
  }
  iconv_close(cd);
  state.SetItemsProcessed(state.iterations());
}

void BM_QX_OpenLocale_Pooled(benchmark::State& state) {
  TheSetting();
  for (auto _ : state) {
    HLOCALE h = nullptr;
    QX_OpenLocale(&h, QXC_COLLATE, kLocaleName);
    QX_CloseLocale(&h);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_glibc_newlocale(benchmark::State& state) {
  for (auto _ : state) {
    locale_t l = newlocale(LC_COLLATE_MASK, "C", static_cast<locale_t>(0));
    freelocale(l);
  }
  state.SetItemsProcessed(state.iterations());
}

// The target holds up to one thread per core; 16 stays beside it, as earlier figures have it.
void ThreadCounts(benchmark::internal::Benchmark* b) {
  std::vector<int> counts = {1, 4, 8, static_cast<int>(std::thread::hardware_concurrency()), 16};
  std::sort(counts.begin(), counts.end());
  counts.erase(std::unique(counts.begin(), counts.end()), counts.end());
  for (int count : counts) {
    if (count > 0) b->Threads(count);
  }
  b->UseRealTime();
}

#define QXW32_THREADS(name) BENCHMARK(name)->Apply(ThreadCounts)
QXW32_THREADS(BM_QXN_StrUpper);
QXW32_THREADS(BM_glibc_toupper_l);
QXW32_THREADS(BM_QXN_StrMatchi);
QXW32_THREADS(BM_glibc_strcasecmp_l);
QXW32_THREADS(BM_QXN_StrScanForTokens);
QXW32_THREADS(BM_glibc_strtok_r);
QXW32_THREADS(BM_QX_StrConvert_KeptHandle);
QXW32_THREADS(BM_iconv_KeptDescriptor);
QXW32_THREADS(BM_QX_OpenLocale_Pooled);
QXW32_THREADS(BM_glibc_newlocale);

}  // namespace
