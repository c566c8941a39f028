// Collation through the host against the host itself: _QXW_P_StrCollate (UTF-16 in, the compare
// flags applied, then wcscoll_l) beside wcscoll_l on the same words in UTF-32, and the cost of
// opening a platform locale, whose ctype fill asks the host about every character.
#include <benchmark/benchmark.h>
#include <locale.h>
#include <wchar.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "qxw32.h"

namespace {

constexpr uint32_t kGerman = 0x0407;

std::vector<std::u16string> Words() {
  std::mt19937 random(7);
  const char16_t letters[] = u"aAbBeEiInNoOrRsStTu\u00e4\u00f6\u00fc\u00df-";
  std::vector<std::u16string> words(1024);
  for (auto& w : words) {
    for (int n = 3 + static_cast<int>(random() % 9); n > 0; --n) w += letters[random() % (std::size(letters) - 1)];
  }
  return words;
}

HLOCALE GermanWide() {
  static HLOCALE h = [] {
    _QX_InitClient(1, 1, 1);
    HLOCALE opened = nullptr;
    QX_OpenPlatformLocale(&opened, kGerman, QXC_COLLATE, 1);
    return opened;
  }();
  return h;
}

void PlatformCompare(benchmark::State& state) {
  HLOCALE h = GermanWide();
  if (h == nullptr) return state.SkipWithError("de_DE is not installed");
  QX_SetCmpFlags(h, static_cast<uint32_t>(state.range(0)));
  const auto words = Words();
  size_t i = 0;
  for (auto _ : state) {
    const auto& a = words[i % words.size()];
    const auto& b = words[(i + 1) % words.size()];
    benchmark::DoNotOptimize(QXW_StrCollate(h, reinterpret_cast<const QXWCHAR*>(a.c_str()),
                                            reinterpret_cast<const QXWCHAR*>(b.c_str())));
    ++i;
  }
  QX_SetCmpFlags(h, 0);
}
BENCHMARK(PlatformCompare)->Arg(0)->Arg(QX_NORM_IGNORECASE | QX_NORM_IGNORENONSPACE)->Arg(QX_SORT_STRINGSORT);

void GlibcWcscoll(benchmark::State& state) {
  locale_t german = newlocale(LC_ALL_MASK, "de_DE.UTF-8", static_cast<locale_t>(0));
  if (german == static_cast<locale_t>(0)) return state.SkipWithError("de_DE is not installed");
  std::vector<std::wstring> words;
  for (const auto& w : Words()) words.emplace_back(w.begin(), w.end());
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(wcscoll_l(words[i % words.size()].c_str(), words[(i + 1) % words.size()].c_str(), german));
    ++i;
  }
  freelocale(german);
}
BENCHMARK(GlibcWcscoll);

// The plain comparison orders by the current host locale, which the environment names.
void PlainPlatformCompare(benchmark::State& state) {
  setenv("LC_ALL", "de_DE.UTF-8", 1);
  std::vector<std::string> words;
  for (const auto& w : Words()) words.emplace_back(w.begin(), w.end());  // ASCII and Latin-1 bytes
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        _QXN_PlatformStrCollate(nullptr, words[i % words.size()].c_str(), words[(i + 1) % words.size()].c_str()));
    ++i;
  }
}
BENCHMARK(PlainPlatformCompare);

void OpenPlatformLocale(benchmark::State& state) {
  const unsigned char wide = static_cast<unsigned char>(state.range(0));
  for (auto _ : state) {
    // A client of its own each time: the pool would otherwise hand back the locale closed last.
    _QX_InitClient(1, 1, 1);
    HLOCALE h = nullptr;
    if (QX_OpenPlatformLocale(&h, kGerman, QXC_ALL, wide) != QXERR_OK) return state.SkipWithError("cannot open");
    QX_CloseLocale(&h);
    QX_Exit();
  }
}
BENCHMARK(OpenPlatformLocale)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
