// The collating compare and its sort keys under a three-level Narrow (ISO-8859-1) table with
// expansions, and under de_DE compiled from the machine's glibc source with ISO-8859-1 (the
// *_CompiledDe benchmarks), against glibc's strcoll_l/strxfrm_l and ICU's ucol_strcoll/ucol_getSortKey on the
// same words in the same run. glibc uses the first of de_DE.ISO-8859-1 (build it with
// `localedef -i de_DE -f ISO-8859-1 DIR/de_DE.ISO-8859-1` and run with LOCPATH=DIR),
// en_US.UTF-8 and C.UTF-8 that exists; the words are handed to it in that locale's encoding.
#include <benchmark/benchmark.h>

#include <locale.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "library/writer/collate_payload.h"
#include "library/writer/library_writer.h"
#include "platform/host.h"
#include "qxw32.h"
#include "tools/localedef/locale_compiler.h"

#ifdef QXW32_HAVE_ICU
#include <unicode/ucol.h>
#endif

namespace {

using qxw32::Variant;
namespace writer = qxw32::writer;

constexpr size_t kWords = 20000;

// Lower-case Latin-1 letters with their base letter and accent rank; upper case follows from
// the 0x20 offset of the Latin-1 layout.
struct Accented {
  uint8_t ch;
  char base;
  uint8_t accent;
};
constexpr Accented kAccented[] = {
    {0xE0, 'a', 2}, {0xE1, 'a', 3}, {0xE2, 'a', 4}, {0xE3, 'a', 5}, {0xE4, 'a', 6}, {0xE5, 'a', 7},
    {0xE7, 'c', 8}, {0xE8, 'e', 2}, {0xE9, 'e', 3}, {0xEA, 'e', 4}, {0xEB, 'e', 6}, {0xEC, 'i', 2},
    {0xED, 'i', 3}, {0xEE, 'i', 4}, {0xEF, 'i', 6}, {0xF1, 'n', 5}, {0xF2, 'o', 2}, {0xF3, 'o', 3},
    {0xF4, 'o', 4}, {0xF5, 'o', 5}, {0xF6, 'o', 6}, {0xF8, 'o', 9}, {0xF9, 'u', 2}, {0xFA, 'u', 3},
    {0xFB, 'u', 4}, {0xFC, 'u', 6}, {0xFD, 'y', 3}, {0xFF, 'y', 6},
};

uint16_t Primary(char letter) { return static_cast<uint16_t>(0x40 + 4 * (letter - 'a')); }

// Level 0 letters without accent or case, digits below them, punctuation ignorable; level 1
// accents; level 2 case and punctuation. ß, æ and þ expand to two letters.
writer::CollatePlan LatinPlan() {
  writer::CollatePlan plan;
  plan.levels.resize(3);
  auto& l0 = plan.levels[0].weights;
  auto& l1 = plan.levels[1].weights;
  auto& l2 = plan.levels[2].weights;
  for (char c = 'a'; c <= 'z'; ++c) {
    for (uint16_t ch : {static_cast<uint16_t>(c), static_cast<uint16_t>(c - 0x20)}) {
      l0[ch] = Primary(c);
      l1[ch] = 1;
      l2[ch] = ch >= 'a' ? 1 : 2;
    }
  }
  for (const Accented& a : kAccented) {
    for (uint16_t ch : {uint16_t{a.ch}, static_cast<uint16_t>(a.ch - 0x20)}) {
      if (ch == 0xDF) continue;  // ß has no capital in Latin-1; 0xFF - 0x20 is ß
      l0[ch] = Primary(a.base);
      l1[ch] = a.accent;
      l2[ch] = ch >= 0xE0 ? 1 : 2;
    }
  }
  for (uint16_t d = '0'; d <= '9'; ++d) {
    l0[d] = static_cast<uint16_t>(0x20 + (d - '0'));
    l1[d] = 1;
    l2[d] = 1;
  }
  l0[' '] = 0x10;
  l1[' '] = 1;
  l2[' '] = 1;
  for (uint16_t p : {'-', '\'', '.', ','}) l2[p] = static_cast<uint16_t>(0x30 + p % 16);
  auto expansion = [&](uint16_t ch, char first, char second, uint16_t accent, uint16_t case_weight) {
    plan.contractions.push_back({{ch}, {{Primary(first), Primary(second)}, {accent, accent}, {case_weight, case_weight}}});
  };
  expansion(0xDF, 's', 's', 10, 1);
  expansion(0xE6, 'a', 'e', 10, 1);
  expansion(0xC6, 'a', 'e', 10, 2);
  expansion(0xFE, 't', 'h', 10, 1);
  expansion(0xDE, 't', 'h', 10, 2);
  return plan;
}

// A fixed list of Latin-looking words in ISO-8859-1: syllables, some capitals, some accents,
// some ß.
std::vector<std::string> LatinWords() {
  static const char* const kSyllables[] = {
      "a",  "ae", "am", "an", "ar", "as", "at", "ca", "ce", "ci", "co", "cu", "de", "di", "do", "du",
      "e",  "em", "en", "er", "es", "et", "fa", "fe", "fi", "fo", "ga", "ge", "gi", "ha", "hi", "i",
      "im", "in", "is", "it", "la", "le", "li", "lo", "lu", "ma", "me", "mi", "mo", "mu", "na", "ne",
      "ni", "no", "nu", "o",  "or", "os", "pa", "pe", "pi", "po", "pu", "qua", "que", "qui", "ra", "re",
      "ri", "ro", "ru", "sa", "se", "si", "so", "su", "ta", "te", "ti", "to", "tu", "u",  "um", "unt",
      "us", "ve", "vi", "vo"};
  std::mt19937 rng(1234567u);
  auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
  std::vector<std::string> words;
  words.reserve(kWords);
  while (words.size() < kWords) {
    std::string w;
    size_t syllables = 1 + pick(4);
    for (size_t i = 0; i < syllables; ++i) w += kSyllables[pick(std::size(kSyllables))];
    if (pick(100) < 8) {
      size_t at = pick(w.size());
      const char* vowel = strchr("aeiou", w[at]);
      if (vowel != nullptr) w[at] = static_cast<char>("\xE4\xEB\xEF\xF6\xFC"[vowel - "aeiou"]);
    }
    if (pick(100) < 2) w += "\xDF";
    if (pick(100) < 10) w[0] = static_cast<char>(w[0] - 0x20);
    words.push_back(w);
  }
  return words;
}

std::string Utf8(const std::string& latin1) {
  std::string out;
  for (unsigned char c : latin1) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else {
      out += static_cast<char>(0xC0 | c >> 6);
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

struct Setup {
  HLOCALE qxw = nullptr;
  HLOCALE compiled_de = nullptr;  // null when the machine lacks the de_DE source
  locale_t glibc = nullptr;
  std::string glibc_name;
  std::vector<std::string> words;        // ISO-8859-1
  std::vector<std::string> glibc_words;  // in the glibc locale's encoding
  std::vector<std::u16string> utf16;
#ifdef QXW32_HAVE_ICU
  UCollator* icu = nullptr;
#endif

  Setup() {
    words = LatinWords();
    if (_QX_InitClient(1, 1, 1) != QXERR_OK) std::abort();
    writer::LibraryPlan library;
    writer::LocalePlan locale;
    locale.entry_name = "la_VA.ISO8859-1";
    locale.description = "Latin, three levels";
    locale.categories[qxw32::kCollate] = {
        {"la_VA.ISO8859-1", "Latin collation", 1, 0, writer::BuildCollatePayload(Variant::kNarrow, LatinPlan())}};
    library.locales.push_back(locale);
    qxw32::localedef::LocaleCompiler compiler;
    qxw32::localedef::Diagnostics diagnostics;
    writer::LocalePlan de;
    bool have_de = compiler.Compile({"de_DE", "ISO-8859-1", "de_DE.ISO8859-1", {}, Variant::kNarrow}, diagnostics, &de);
    if (have_de) library.locales.push_back(de);
    char path[] = "/tmp/qxw32-bench-XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0) std::abort();
    close(fd);
    if (!writer::WriteLibraryFile(library, path)) std::abort();
    if (QX_SetLocaleLibrary(path, 1) != QXERR_OK) std::abort();
    if (QX_OpenLocale(&qxw, QXC_COLLATE, "la_VA.ISO8859-1") != QXERR_OK) std::abort();
    if (have_de && QX_OpenLocale(&compiled_de, QXC_COLLATE, "de_DE.ISO8859-1") != QXERR_OK) std::abort();
    unlink(path);

    for (const char* name : {"de_DE.ISO-8859-1", "en_US.UTF-8", "C.UTF-8"}) {
      glibc = newlocale(LC_ALL_MASK, name, nullptr);
      if (glibc != nullptr) {
        glibc_name = name;
        break;
      }
    }
    bool utf8 = glibc_name.find("UTF-8") != std::string::npos;
    for (const std::string& w : words) {
      glibc_words.push_back(utf8 ? Utf8(w) : w);
      std::u16string u;
      for (unsigned char c : w) u += static_cast<char16_t>(c);
      utf16.push_back(u);
    }
#ifdef QXW32_HAVE_ICU
    UErrorCode status = U_ZERO_ERROR;
    icu = ucol_open("de", &status);
    if (U_FAILURE(status)) icu = nullptr;
#endif
    std::fprintf(stderr, "glibc locale: %s\n", glibc_name.empty() ? "(none)" : glibc_name.c_str());
  }
};

Setup& S() {
  static Setup setup;
  return setup;
}

// Pairs of neighbours in the fixed list: mostly a difference in the first letters.
template <class Compare>
void ComparePairs(benchmark::State& state, const std::vector<std::string>& words, Compare compare) {
  size_t i = 0;
  for (auto _ : state) {
    const std::string& a = words[i];
    const std::string& b = words[i + 1 == words.size() ? 0 : i + 1];
    benchmark::DoNotOptimize(compare(a.c_str(), b.c_str()));
    if (++i == words.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_Strcmp(benchmark::State& state) {
  ComparePairs(state, S().words, [](const char* a, const char* b) { return strcmp(a, b); });
}
BENCHMARK(BM_Strcmp);

// The counter "library_allocations" is 1 when the library's allocator was called during the
// compares: with one allocation left before failure, the probe afterwards would then fail.
void BM_QXN_StrCollate(benchmark::State& state) {
  HLOCALE h = S().qxw;
  qxw32::host::FailAllocationAfter(1);
  ComparePairs(state, S().words, [h](const char* a, const char* b) { return QXN_StrCollate(h, a, b); });
  void* probe = qxw32::host::Allocate(8);
  qxw32::host::StopFailingAllocations();
  state.counters["library_allocations"] = probe == nullptr ? 1 : 0;
  qxw32::host::Free(probe);
}
BENCHMARK(BM_QXN_StrCollate);

void BM_QXN_StrCollate_CompiledDe(benchmark::State& state) {
  HLOCALE h = S().compiled_de;
  if (h == nullptr) return state.SkipWithError("no de_DE source");
  ComparePairs(state, S().words, [h](const char* a, const char* b) { return QXN_StrCollate(h, a, b); });
}
BENCHMARK(BM_QXN_StrCollate_CompiledDe);

void BM_strcoll_l(benchmark::State& state) {
  locale_t l = S().glibc;
  if (l == nullptr) return state.SkipWithError("no glibc locale");
  ComparePairs(state, S().glibc_words, [l](const char* a, const char* b) { return strcoll_l(a, b, l); });
}
BENCHMARK(BM_strcoll_l);

#ifdef QXW32_HAVE_ICU
void BM_ucol_strcoll(benchmark::State& state) {
  UCollator* c = S().icu;
  if (c == nullptr) return state.SkipWithError("no ICU collator");
  const auto& words = S().utf16;
  size_t i = 0;
  for (auto _ : state) {
    const std::u16string& a = words[i];
    const std::u16string& b = words[i + 1 == words.size() ? 0 : i + 1];
    benchmark::DoNotOptimize(ucol_strcoll(c, a.data(), static_cast<int32_t>(a.size()), b.data(),
                                          static_cast<int32_t>(b.size())));
    if (++i == words.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ucol_strcoll);
#endif

template <class Transform>
void TransformWords(benchmark::State& state, size_t count, Transform transform) {
  size_t i = 0, bytes = 0, keys = 0;
  for (auto _ : state) {
    size_t n = transform(i);
    benchmark::DoNotOptimize(n);
    bytes += n;
    ++keys;
    if (++i == count) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["key_bytes"] = keys != 0 ? static_cast<double>(bytes) / static_cast<double>(keys) : 0;
}

void BM_QXN_StrTransform(benchmark::State& state) {
  HLOCALE h = S().qxw;
  char key[512];
  const auto& words = S().words;
  // One byte more per key for the terminator, as strxfrm's and ICU's lengths count it too.
  TransformWords(state, words.size(),
                 [&](size_t i) { return size_t{QXN_StrTransform(h, key, words[i].c_str(), sizeof key - 1)} + 1; });
}
BENCHMARK(BM_QXN_StrTransform);

void BM_QXN_StrTransform_CompiledDe(benchmark::State& state) {
  HLOCALE h = S().compiled_de;
  if (h == nullptr) return state.SkipWithError("no de_DE source");
  char key[512];
  const auto& words = S().words;
  TransformWords(state, words.size(),
                 [&](size_t i) { return size_t{QXN_StrTransform(h, key, words[i].c_str(), sizeof key - 1)} + 1; });
}
BENCHMARK(BM_QXN_StrTransform_CompiledDe);

void BM_strxfrm_l(benchmark::State& state) {
  locale_t l = S().glibc;
  if (l == nullptr) return state.SkipWithError("no glibc locale");
  char key[1024];
  const auto& words = S().glibc_words;
  TransformWords(state, words.size(), [&](size_t i) { return strxfrm_l(key, words[i].c_str(), sizeof key, l) + 1; });
}
BENCHMARK(BM_strxfrm_l);

#ifdef QXW32_HAVE_ICU
void BM_ucol_getSortKey(benchmark::State& state) {
  UCollator* c = S().icu;
  if (c == nullptr) return state.SkipWithError("no ICU collator");
  uint8_t key[512];
  const auto& words = S().utf16;
  TransformWords(state, words.size(), [&](size_t i) {
    return static_cast<size_t>(
        ucol_getSortKey(c, words[i].data(), static_cast<int32_t>(words[i].size()), key, sizeof key));
  });
}
BENCHMARK(BM_ucol_getSortKey);
#endif

// Sorting all words: by a compare, and by keys computed beforehand (the keys' computation is
// not timed).
template <class Less>
void SortWith(benchmark::State& state, const std::vector<std::string>& items, Less less) {
  std::vector<const char*> order;
  for (auto _ : state) {
    state.PauseTiming();
    order.clear();
    for (const std::string& s : items) order.push_back(s.c_str());
    state.ResumeTiming();
    std::sort(order.begin(), order.end(), less);
    benchmark::DoNotOptimize(order.data());
  }
}

void BM_SortByStrcmp(benchmark::State& state) {
  SortWith(state, S().words, [](const char* a, const char* b) { return strcmp(a, b) < 0; });
}
BENCHMARK(BM_SortByStrcmp)->Unit(benchmark::kMillisecond);

void BM_SortByQXN_StrCollate(benchmark::State& state) {
  HLOCALE h = S().qxw;
  SortWith(state, S().words, [h](const char* a, const char* b) { return QXN_StrCollate(h, a, b) < 0; });
}
BENCHMARK(BM_SortByQXN_StrCollate)->Unit(benchmark::kMillisecond);

void BM_SortByQXN_Keys(benchmark::State& state) {
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> k;
    char key[512];
    for (const std::string& w : S().words) {
      uint16_t n = QXN_StrTransform(S().qxw, key, w.c_str(), sizeof key - 1);
      k.emplace_back(key, n);
    }
    return k;
  }();
  // Keys hold no 0 byte before their terminator, so strcmp orders them as memcmp would.
  SortWith(state, keys, [](const char* a, const char* b) { return strcmp(a, b) < 0; });
}
BENCHMARK(BM_SortByQXN_Keys)->Unit(benchmark::kMillisecond);

void BM_SortBystrcoll_l(benchmark::State& state) {
  locale_t l = S().glibc;
  if (l == nullptr) return state.SkipWithError("no glibc locale");
  SortWith(state, S().glibc_words, [l](const char* a, const char* b) { return strcoll_l(a, b, l) < 0; });
}
BENCHMARK(BM_SortBystrcoll_l)->Unit(benchmark::kMillisecond);

}  // namespace
