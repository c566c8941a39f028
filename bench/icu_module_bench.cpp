// The ICU collation module against ICU itself: QXW_StrCollate and QXW_StrTransform of a locale
// whose collate record names qxw32-icu-collate.so, and ucol_strcoll and ucol_getSortKey of the
// same language's collator, on the same 20,000 Swedish-looking words in the same run. The module
// answers the level of a difference, which costs a primary (and sometimes a secondary) compare
// before the full one.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "library/writer/collate_payload.h"
#include "library/writer/library_writer.h"
#include "qxw32.h"

#if defined(QXW32_HAVE_ICU) && defined(QXW32_MODULE_DIR)
#include <unicode/ucol.h>

namespace {

namespace writer = qxw32::writer;

constexpr size_t kWords = 20000;

std::vector<std::u16string> Words() {
  const std::u16string alphabet = u"abcdefghijklmnopqrstuvwxyzåäöéABCDEFGHIJKLMNOPQRSTUVWXYZÅÄÖ-";
  std::mt19937 random(7);
  std::vector<std::u16string> words;
  for (size_t i = 0; i < kWords; ++i) {
    std::u16string word;
    for (size_t n = 3 + random() % 9; n > 0; --n) word += alphabet[random() % (alphabet.size() - 1)];
    if (i % 8 == 0) word += alphabet.back();
    words.push_back(word);
  }
  return words;
}

// The library of one Wide locale collated by the module, in a temporary file, with the module's
// directory on the file search.
struct ModuleLocale {
  ModuleLocale() {
    setenv("PATH", QXW32_MODULE_DIR, 1);
    writer::LocalePlan locale;
    locale.entry_name = "sv_SE.Unicode";
    locale.description = "ICU-collated Swedish";
    locale.variant = qxw32::Variant::kWide;
    writer::CollatePlan plan;
    plan.extension_module = "qxw32-icu-collate.so";
    locale.categories[qxw32::kCollate].push_back(
        {"sv_SE.Unicode@icu", "ICU", 1, 0, writer::BuildCollatePayload(qxw32::Variant::kWide, plan)});
    writer::LibraryPlan library;
    library.locales.push_back(locale);
    path = (std::filesystem::temp_directory_path() / ("qxw32-icu-bench-" + std::to_string(getpid()) + ".qxl")).string();
    if (!writer::WriteLibraryFile(library, path) || _QX_InitClient(1, 1, 1) != QXERR_OK ||
        QX_SetLocaleLibrary(path.c_str(), 1) != QXERR_OK ||
        QX_OpenLocale(&handle, QXC_COLLATE, "sv_SE.Unicode@icu") != QXERR_OK) {
      handle = nullptr;
    }
    UErrorCode error = U_ZERO_ERROR;
    collator = ucol_open("sv_SE", &error);
  }
  ~ModuleLocale() {
    if (handle != nullptr) QX_CloseLocale(&handle);
    QX_Exit();
    ucol_close(collator);
    std::remove(path.c_str());
  }
  std::string path;
  HLOCALE handle = nullptr;
  UCollator* collator = nullptr;
};

ModuleLocale& Fixture() {
  static ModuleLocale fixture;
  return fixture;
}

const std::vector<std::u16string>& SharedWords() {
  static const std::vector<std::u16string> words = Words();
  return words;
}

void BM_StrCollate_Module(benchmark::State& state) {
  HLOCALE h = Fixture().handle;
  if (h == nullptr) return state.SkipWithError("the module locale did not open");
  const auto& words = SharedWords();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(QXW_StrCollate(h, words[i].c_str(), words[i + 1].c_str()));
    i = (i + 2) % (words.size() - 1);
  }
}
BENCHMARK(BM_StrCollate_Module);

void BM_StrCollate_Icu(benchmark::State& state) {
  UCollator* collator = Fixture().collator;
  const auto& words = SharedWords();
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ucol_strcoll(collator, words[i].c_str(), -1, words[i + 1].c_str(), -1));
    i = (i + 2) % (words.size() - 1);
  }
}
BENCHMARK(BM_StrCollate_Icu);

void BM_StrTransform_Module(benchmark::State& state) {
  HLOCALE h = Fixture().handle;
  if (h == nullptr) return state.SkipWithError("the module locale did not open");
  const auto& words = SharedWords();
  QXWCHAR key[128];
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(QXW_StrTransform(h, key, words[i].c_str(), 127));
    i = (i + 1) % words.size();
  }
}
BENCHMARK(BM_StrTransform_Module);

void BM_StrTransform_Icu(benchmark::State& state) {
  UCollator* collator = Fixture().collator;
  const auto& words = SharedWords();
  uint8_t key[256];
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ucol_getSortKey(collator, words[i].c_str(), -1, key, sizeof key));
    i = (i + 1) % words.size();
  }
}
BENCHMARK(BM_StrTransform_Icu);

}  // namespace

#endif
