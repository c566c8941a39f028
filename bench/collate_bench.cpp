// The collating compare, its sort keys and sorts by them, against glibc's strcoll_l/strxfrm_l and
// ICU's ucol_strcoll/ucol_getSortKey on the same text in the same run:
// - under a hand-made three-level Narrow (ISO-8859-1) table with expansions, on generated
//   Latin-looking words (the first half of the program; glibc uses the first of
//   de_DE.ISO-8859-1, en_US.UTF-8 and C.UTF-8 that exists);
// - under shipped locales, compiled at start-up from the manifest as the build compiles them, on
//   real words and lines of their language (bench/data), named <work>/<locale>/<text>/<contender>.
//   glibc's peer is the locale of the same language in its single-byte (or EUC) code set, and
//   de_DE.UTF-8's wide functions for the Wide locale; ICU's the collator of the language.
#include <benchmark/benchmark.h>

#include <langinfo.h>
#include <locale.h>
#include <string.h>
#include <unistd.h>
#include <wchar.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench_text.h"
#include "library/writer/collate_payload.h"
#include "library/writer/library_writer.h"
#include "platform/host.h"
#include "qxw32.h"
#include "shipped_locales.h"

#ifdef QXW32_HAVE_ICU
#include <unicode/ucol.h>
#endif

namespace {

using qxw32::Variant;
namespace writer = qxw32::writer;

// LatinWords fills its list to exactly this many entries and keeps duplicates. The compare loops
// walk the whole list before repeating a pair.
constexpr size_t kWords = 20000;

// Lower-case Latin-1 letters with their base letter and accent rank; upper case follows from
// the 0x20 offset of the Latin-1 layout.
struct Accented {
  // The lower-case code. LatinPlan subtracts 0x20 for the capital, so 0xE4 also covers 0xC4.
  uint8_t ch;
  char base;
  // The weight at level 1. Unaccented letters get 1 there, so ranks start at 2 and every accented
  // form sorts after its plain letter when the base letters tie.
  uint8_t accent;
};
// Letters that share a base and differ only in rank tie at level 0: 0xE0 to 0xE5 all get the
// primary weight of 'a'. The codes 0xDF, 0xE6 and 0xFE are left out because LatinPlan gives them
// two-letter expansions instead.
constexpr Accented kAccented[] = {
    {0xE0, 'a', 2}, {0xE1, 'a', 3}, {0xE2, 'a', 4}, {0xE3, 'a', 5}, {0xE4, 'a', 6}, {0xE5, 'a', 7},
    {0xE7, 'c', 8}, {0xE8, 'e', 2}, {0xE9, 'e', 3}, {0xEA, 'e', 4}, {0xEB, 'e', 6}, {0xEC, 'i', 2},
    {0xED, 'i', 3}, {0xEE, 'i', 4}, {0xEF, 'i', 6}, {0xF1, 'n', 5}, {0xF2, 'o', 2}, {0xF3, 'o', 3},
    {0xF4, 'o', 4}, {0xF5, 'o', 5}, {0xF6, 'o', 6}, {0xF8, 'o', 9}, {0xF9, 'u', 2}, {0xFA, 'u', 3},
    {0xFB, 'u', 4}, {0xFC, 'u', 6}, {0xFD, 'y', 3}, {0xFF, 'y', 6},
};

// Weights run from 0x40 for 'a' in steps of 4 to 0xA4 for 'z', above the digits (0x20 to 0x29) and
// the space (0x10), so those sort before letters. The letter must be a lower-case ASCII one;
// capitals pass their lower-case form.
uint16_t Primary(char letter) { return static_cast<uint16_t>(0x40 + 4 * (letter - 'a')); }

// Level 0 letters without accent or case, digits below them, punctuation ignorable; level 1
// accents; level 2 case and punctuation. ß, æ and þ expand to two letters.
writer::CollatePlan LatinPlan() {
  writer::CollatePlan plan;
  // The size is fixed before the references below are taken, since a later resize could leave them
  // dangling.
  plan.levels.resize(3);
  auto& l0 = plan.levels[0].weights;
  auto& l1 = plan.levels[1].weights;
  auto& l2 = plan.levels[2].weights;
  for (char c = 'a'; c <= 'z'; ++c) {
    // Both cases share the level 0 and level 1 weights, so 'a' and 'A' differ only at level 2,
    // where lower case (1) comes before upper case (2).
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
      // With 0xDF skipped, the capitals made here lie between 0xC0 and 0xDD and the small letters
      // from 0xE0 up, so this one bound tells the cases apart.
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
  // Only level 2 gets a weight, so these marks count only after letters and accents tie. The low
  // four bits of the code keep the weights distinct: '-' (0x2D) gives 0x3D, the apostrophe 0x37,
  // '.' 0x3E and ',' 0x3C.
  for (uint16_t p : {'-', '\'', '.', ','}) l2[p] = static_cast<uint16_t>(0x30 + p % 16);
  // An expansion is stored as a contraction whose source is a single character, with two weights
  // on each level. Both letters of the pair take the same accent and case weight, which keeps the
  // levels equally long.
  auto expansion = [&](uint16_t ch, char first, char second, uint16_t accent, uint16_t case_weight) {
    plan.contractions.push_back({{ch}, {{Primary(first), Primary(second)}, {accent, accent}, {case_weight, case_weight}}});
  };
  // The primaries are those of "ss", so the character ties with "ss" at level 0 and falls after it
  // at level 1, where 10 stands against 1. Rank 10 is above all ranks in kAccented.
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
  // The fixed seed gives the same words on each run with a given standard library, so timings can
  // be compared. Another library's uniform_int_distribution may draw differently from the same
  // engine.
  std::mt19937 rng(1234567u);
  // Yields 0 to n - 1. n must be at least 1, or the upper bound wraps around.
  auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
  std::vector<std::string> words;
  words.reserve(kWords);
  while (words.size() < kWords) {
    std::string w;
    // One to four syllables, so a word is never empty and the indexing of w below always has a
    // character to hit.
    size_t syllables = 1 + pick(4);
    for (size_t i = 0; i < syllables; ++i) w += kSyllables[pick(std::size(kSyllables))];
    if (pick(100) < 8) {
      size_t at = pick(w.size());
      const char* vowel = strchr("aeiou", w[at]);
      // The two strings run in parallel: 'o' is at index 3 of "aeiou" and becomes 0xF6, the fourth
      // byte. A consonant at the chosen place leaves the word alone, so fewer than 8 in 100 words
      // get an accent here.
      if (vowel != nullptr) w[at] = static_cast<char>("\xE4\xEB\xEF\xF6\xFC"[vowel - "aeiou"]);
    }
    if (pick(100) < 2) w += "\xDF";
    // Works for an accented first letter too, since 0xE4 - 0x20 is 0xC4. The first byte cannot be
    // 0xDF, which is appended only behind at least one syllable.
    if (pick(100) < 10) w[0] = static_cast<char>(w[0] - 0x20);
    words.push_back(w);
  }
  return words;
}

// Latin-1 codes equal the first 256 Unicode code points, so two bytes are enough: 0xE4 becomes
// 0xC0 | 3 = 0xC3 followed by 0x80 | 0x24 = 0xA4. The loop variable is unsigned so that high bytes
// do not turn negative and pass the ASCII test.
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

// Everything the hand-made half needs, built once by S() and kept for the life of the process.
// Failure to set up the library aborts the program, while a missing glibc locale or ICU collator
// leaves a null pointer that the peer benchmarks turn into a skip.
struct Setup {
  HLOCALE qxw = nullptr;
  locale_t glibc = nullptr;
  std::string glibc_name;
  std::vector<std::string> words;        // ISO-8859-1
  // Same order as words: entry i here, in words and in utf16 is the same word, so all contenders
  // compare the same pairs.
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
    // A writable array, because mkstemp replaces the trailing X characters in place with the name
    // it chose.
    char path[] = "/tmp/qxw32-bench-XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0) std::abort();
    // Only the reserved name is needed; WriteLibraryFile takes the path and not the descriptor.
    close(fd);
    if (!writer::WriteLibraryFile(library, path)) std::abort();
    if (QX_SetLocaleLibrary(path, 1) != QXERR_OK) std::abort();
    if (QX_OpenLocale(&qxw, QXC_COLLATE, "la_VA.ISO8859-1") != QXERR_OK) std::abort();
    // The name is removed only after the locale has been opened from it; the benchmarks then work
    // through the handle alone.
    unlink(path);

    // The first name that loads wins. If none does, glibc stays null, glibc_name stays empty and
    // the words are stored unconverted, which does no harm because the glibc benchmarks then skip.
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
      // Going through unsigned char zero-extends, so 0xE4 becomes U+00E4. A signed char would give
      // 0xFFE4.
      for (unsigned char c : w) u += static_cast<char16_t>(c);
      utf16.push_back(u);
    }
#ifdef QXW32_HAVE_ICU
    UErrorCode status = U_ZERO_ERROR;
    icu = ucol_open("de", &status);
    // U_FAILURE is false for ICU's warnings, so a collator reached by falling back to a parent or
    // default locale is accepted.
    if (U_FAILURE(status)) icu = nullptr;
#endif
    // Goes to stderr to keep it out of the results, which the benchmark library prints to stdout
    // by default.
    std::fprintf(stderr, "glibc locale: %s\n", glibc_name.empty() ? "(none)" : glibc_name.c_str());
  }
};

// The first call pays for the whole setup. Callers reach it before their timed loop starts, so
// that cost is not measured.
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
    // The last word is paired with the first, so every index has a neighbour. The list must not be
    // empty.
    const std::string& b = words[i + 1 == words.size() ? 0 : i + 1];
    benchmark::DoNotOptimize(compare(a.c_str(), b.c_str()));
    if (++i == words.size()) i = 0;
  }
  // One item is one compare, which makes the reported rate compares per second.
  state.SetItemsProcessed(state.iterations());
}

// The floor for the others: plain byte order with no locale tables.
void BM_Strcmp(benchmark::State& state) {
  ComparePairs(state, S().words, [](const char* a, const char* b) { return strcmp(a, b); });
}
BENCHMARK(BM_Strcmp);

// The counter "library_allocations" is 1 when the library's allocator was called during the
// compares: with one allocation left before failure, the probe afterwards would then fail.
void BM_QXN_StrCollate(benchmark::State& state) {
  // Fetched before the allocation limit is armed: if this is the first benchmark to run, S()
  // builds the setup here, and that allocates.
  HLOCALE h = S().qxw;
  qxw32::host::FailAllocationAfter(1);
  ComparePairs(state, S().words, [h](const char* a, const char* b) { return QXN_StrCollate(h, a, b); });
  void* probe = qxw32::host::Allocate(8);
  // The limit is lifted as soon as the probe has its answer, so that it does not reach into later
  // benchmarks.
  qxw32::host::StopFailingAllocations();
  state.counters["library_allocations"] = probe == nullptr ? 1 : 0;
  qxw32::host::Free(probe);
}
BENCHMARK(BM_QXN_StrCollate);

void BM_strcoll_l(benchmark::State& state) {
  locale_t l = S().glibc;
  // SkipWithError returns void, so it can be returned directly. The function leaves before the
  // timed loop and the benchmark is reported as skipped with this message.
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
    // The lengths are passed explicitly, so ICU does not search for a terminator, while the
    // byte-string contenders read theirs up to the 0 byte.
    benchmark::DoNotOptimize(ucol_strcoll(c, a.data(), static_cast<int32_t>(a.size()), b.data(),
                                          static_cast<int32_t>(b.size())));
    if (++i == words.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ucol_strcoll);
#endif

// Key is key(i) -> bytes of the i-th item's key, with the terminator.
template <class Key>
void KeysOf(benchmark::State& state, size_t count, Key key) {
  // The mean is taken over the keys made in this run. A run with fewer iterations than items
  // averages only the front of the list, and a long run counts some items more often than others.
  size_t i = 0, bytes = 0, keys = 0;
  for (auto _ : state) {
    size_t n = key(i);
    benchmark::DoNotOptimize(n);
    bytes += n;
    ++keys;
    if (++i == count) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
  // The guard avoids 0 / 0 when no iteration ran.
  state.counters["key_bytes"] = keys != 0 ? static_cast<double>(bytes) / static_cast<double>(keys) : 0;
}

void BM_QXN_StrTransform(benchmark::State& state) {
  HLOCALE h = S().qxw;
  // The library is given 511 as the room for the key, with the last byte left for the terminator.
  char key[512];
  const auto& words = S().words;
  // One byte more per key for the terminator, as strxfrm's and ICU's lengths count it too.
  KeysOf(state, words.size(),
                 [&](size_t i) { return size_t{QXN_StrTransform(h, key, words[i].c_str(), sizeof key - 1)} + 1; });
}
BENCHMARK(BM_QXN_StrTransform);

void BM_strxfrm_l(benchmark::State& state) {
  locale_t l = S().glibc;
  if (l == nullptr) return state.SkipWithError("no glibc locale");
  char key[1024];
  const auto& words = S().glibc_words;
  // strxfrm_l takes the full buffer size, terminator included, but returns the length without it,
  // hence the + 1.
  KeysOf(state, words.size(), [&](size_t i) { return strxfrm_l(key, words[i].c_str(), sizeof key, l) + 1; });
}
BENCHMARK(BM_strxfrm_l);

#ifdef QXW32_HAVE_ICU
void BM_ucol_getSortKey(benchmark::State& state) {
  UCollator* c = S().icu;
  if (c == nullptr) return state.SkipWithError("no ICU collator");
  uint8_t key[512];
  const auto& words = S().utf16;
  KeysOf(state, words.size(), [&](size_t i) {
    // No + 1 here, since ICU's returned length already counts the terminating 0 byte.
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
  // Declared outside the loop so that its storage is reused after the first fill.
  std::vector<const char*> order;
  for (auto _ : state) {
    state.PauseTiming();
    // The order is refilled for each iteration because the sort works in place; otherwise every
    // pass after the first would sort a list already in order. The timer is paused so that the
    // refill does not count.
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
  // A compare becomes the strict ordering std::sort requires by testing for less than 0; equal
  // words then answer false both ways round.
  SortWith(state, S().words, [h](const char* a, const char* b) { return QXN_StrCollate(h, a, b) < 0; });
}
BENCHMARK(BM_SortByQXN_StrCollate)->Unit(benchmark::kMillisecond);

void BM_SortByQXN_Keys(benchmark::State& state) {
  // Made once, on the first call and ahead of the timed loop, then reused when the benchmark
  // library calls the function again with another iteration count.
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> k;
    char key[512];
    for (const std::string& w : S().words) {
      uint16_t n = QXN_StrTransform(S().qxw, key, w.c_str(), sizeof key - 1);
      // The length is given, so exactly n key bytes are copied; std::string supplies the
      // terminator that strcmp needs.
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

// ---- The shipped locales, on real text ----

struct ShippedCase {
  // Also the key under which ShippedSetup files the handle, the glibc locale, the collator and,
  // with the list's name added, the texts.
  const char* locale;    // the manifest's base name
  const char* language;  // bench/data/<language>_{words,lines}.txt
  Variant variant;
  const char* encoding;  // iconv's name of the locale's code page
  const char* glibc;
  const char* icu;
};
// Names for the same language can differ between columns, as cs_CS and cs_CZ do, so every lookup
// goes through the first column and not through a peer's name.
constexpr ShippedCase kShipped[] = {
    {"de_DE.WIN1252", "de", Variant::kNarrow, "CP1252", "de_DE.ISO-8859-1", "de"},
    {"sv_SE.WIN1252", "sv", Variant::kNarrow, "CP1252", "sv_SE.ISO-8859-1", "sv"},
    {"cs_CS.WIN1250", "cs", Variant::kNarrow, "CP1250", "cs_CZ.ISO-8859-2", "cs"},
    {"ja_JP.WIN932", "ja", Variant::kMulti, "CP932", "ja_JP.EUC-JP", "ja"},
    {"de_DE.Unicode", "de", Variant::kWide, "UTF-16LE", "de_DE.UTF-8", "de"},
};
// The lists as they are (neighbours unrelated, as in a table before it is sorted), and the words
// in glibc's order ("sorted-words": neighbours alike, as a sort's last compares and an index's
// lookups meet them; compares only).
constexpr const char* kTexts[] = {"words", "lines"};
// Kept out of kTexts because those names also form file names such as de_words.txt, while this
// list is derived from "words" after loading.
constexpr const char* kSortedWords = "sorted-words";

// One list in every contender's encoding: ours (bytes, or UTF-16 for the Wide locale), glibc's
// (for the Wide case its wchar_t text) and ICU's UTF-16.
struct ShippedText {
  // Index i is the same item in every vector. For the Wide case these two hold the raw bytes of
  // the 16-bit and wchar_t text, which the wide vectors hold as proper units; for the other
  // variants the wide vectors stay empty.
  std::vector<std::string> ours, glibc;
  std::vector<std::u16string> ours_wide, utf16;
  std::vector<std::wstring> glibc_wide;
};

// The words in glibc's order, each in every encoding.
ShippedText SortedByGlibc(const ShippedText& text, locale_t l) {
  // Indices are sorted instead of strings, so one order can be applied to every encoding: an order
  // of 2, 0, 1 puts item 2 first in each vector. Items that compare equal may come out in any
  // order, as std::sort is not stable.
  std::vector<size_t> order(text.glibc.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
    // An empty glibc_wide marks text that is not Wide and selects the byte compare.
    return text.glibc_wide.empty() ? strcoll_l(text.glibc[a].c_str(), text.glibc[b].c_str(), l) < 0
                                   : wcscoll_l(text.glibc_wide[a].c_str(), text.glibc_wide[b].c_str(), l) < 0;
  });
  ShippedText sorted;
  for (size_t i : order) {
    sorted.ours.push_back(text.ours[i]);
    sorted.glibc.push_back(text.glibc[i]);
    sorted.utf16.push_back(text.utf16[i]);
    if (!text.ours_wide.empty()) sorted.ours_wide.push_back(text.ours_wide[i]);
    if (!text.glibc_wide.empty()) sorted.glibc_wide.push_back(text.glibc_wide[i]);
  }
  return sorted;
}

// The state behind all shipped cases, built once by Shipped(). Whatever cannot be loaded is left
// out of its map, and Missing reads that absence as the reason to skip.
struct ShippedSetup {
  std::map<std::string, HLOCALE> locales;
  std::map<std::string, locale_t> glibc;
#ifdef QXW32_HAVE_ICU
  std::map<std::string, UCollator*> icu;
#endif
  // Filled only for cases whose glibc locale loaded, so an entry here implies one in glibc as
  // well.
  std::map<std::string, ShippedText> texts;  // by "<locale>/<text>"

  ShippedSetup() {
    std::vector<std::string> names;
    for (const ShippedCase& c : kShipped) names.push_back(c.locale);
    locales = bench_support::OpenShippedLocales(names);
    for (const ShippedCase& c : kShipped) {
      locale_t l = newlocale(LC_ALL_MASK, c.glibc, static_cast<locale_t>(0));
      // Without the peer there is no target encoding and no sorted order, so the case gets no
      // texts at all, and the library's own and ICU's benchmarks for it are skipped too.
      if (l == static_cast<locale_t>(0)) continue;
      glibc[c.locale] = l;
      // WCHAR_T is iconv's name for the platform's own wchar_t layout. For the others the locale
      // itself names its code set, so the converted bytes are what strcoll_l expects.
      std::string glibc_encoding = c.variant == Variant::kWide ? "WCHAR_T" : nl_langinfo_l(CODESET, l);
      for (const char* text : kTexts) {
        std::vector<std::string> utf8 = bench_support::ReadTextList(std::string(c.language) + "_" + text + ".txt");
        bench_support::EncodedText encoded =
            bench_support::EncodeTextList(utf8, {c.encoding, glibc_encoding, "UTF-16LE"});
        ShippedText& t = texts[std::string(c.locale) + "/" + text];
        // The results come back in the order the encodings were asked for: ours, glibc's, then
        // UTF-16LE for ICU.
        t.ours = encoded.encoded[0];
        t.glibc = encoded.encoded[1];
        for (const std::string& u : encoded.encoded[2]) t.utf16.push_back(bench_support::AsUtf16(u));
        if (c.variant == Variant::kWide) {
          for (const std::string& w : t.ours) t.ours_wide.push_back(bench_support::AsUtf16(w));
          for (const std::string& w : t.glibc) t.glibc_wide.push_back(bench_support::AsWide(w));
        }
      }
      // The "words" entry already exists from the loop above. Adding the new entry does not
      // disturb it, since std::map leaves existing elements in place.
      texts[std::string(c.locale) + "/" + kSortedWords] = SortedByGlibc(texts[std::string(c.locale) + "/words"], l);
    }
#ifdef QXW32_HAVE_ICU
    // A separate loop, so that a missing glibc locale does not also keep the collator from being
    // opened.
    for (const ShippedCase& c : kShipped) {
      UErrorCode status = U_ZERO_ERROR;
      UCollator* collator = ucol_open(c.icu, &status);
      if (U_SUCCESS(status)) icu[c.locale] = collator;
    }
#endif
  }
};

// Called when a benchmark runs, not when it is registered, so merely registering or listing the
// benchmarks compiles no locale and reads no text.
ShippedSetup& Shipped() {
  static ShippedSetup setup;
  return setup;
}

// Nothing when the case can run, else the reason to skip it.
const char* Missing(const ShippedCase& c, const std::string& text, bool needs_icu) {
  ShippedSetup& s = Shipped();
  if (s.locales.count(c.locale) == 0) return "the shipped locale did not compile";
  if (s.texts.count(std::string(c.locale) + "/" + text) == 0) return "no glibc peer locale";
#ifdef QXW32_HAVE_ICU
  if (needs_icu && s.icu.count(c.locale) == 0) return "no ICU collator";
#else
  if (needs_icu) return "built without ICU";
#endif
  return nullptr;
}

// Our text as the variant's unit.
template <class Unit>
std::vector<const Unit*> Pointers(const std::vector<std::string>& items) {
  std::vector<const Unit*> p;
  // The pointers refer into items, which must outlive them and stay unchanged. Unit appears only
  // in the return type, so callers have to name it.
  for (const std::string& s : items) p.push_back(reinterpret_cast<const Unit*>(s.c_str()));
  return p;
}
template <class Unit>
std::vector<const Unit*> Pointers(const std::vector<std::basic_string<Unit>>& items) {
  // Here Unit follows from the string type, so wide callers need no explicit template argument.
  std::vector<const Unit*> p;
  for (const auto& s : items) p.push_back(s.c_str());
  return p;
}

// Our compare and key through the variant's exported entry, on our text of one list.
struct OurCollation {
  HLOCALE h;
  Variant variant;
  std::vector<const char*> bytes;      // Narrow and Multibyte
  std::vector<const char16_t*> units;  // Wide

  // Fills only the vector that suits the variant and copies no text, so the ShippedText must
  // outlive the object. Texts held by Shipped() do.
  OurCollation(HLOCALE handle, Variant v, const ShippedText& text) : h(handle), variant(v) {
    if (v == Variant::kWide) {
      units = Pointers(text.ours_wide);
    } else {
      bytes = Pointers<char>(text.ours);
    }
  }
  size_t size() const { return variant == Variant::kWide ? units.size() : bytes.size(); }
  // Takes indices so that callers need not know the unit type. The choice of variant is made on
  // every call and is therefore part of the measured time.
  int Compare(size_t i, size_t j) const {
    switch (variant) {
      case Variant::kNarrow: return QXN_StrCollate(h, bytes[i], bytes[j]);
      case Variant::kMulti: return QXM_StrCollate(h, bytes[i], bytes[j]);
      default: return QXW_StrCollate(h, units[i], units[j]);
    }
  }
  // The key in key (room for kKeyUnits units of the variant and a terminator); its size in bytes
  // with the terminator, as strxfrm's and ICU's lengths count it.
  static constexpr uint16_t kKeyUnits = 4095;
  // The buffer is typed as 16-bit units so that it is aligned for every variant. The library
  // returns units without the terminator: a result of 10 is 11 bytes for Narrow and 22 for the
  // others. The largest key is 2 * 4096 = 8192 bytes.
  size_t Key(size_t i, uint16_t* key) const {
    switch (variant) {
      case Variant::kNarrow:
        return QXN_StrTransform(h, reinterpret_cast<char*>(key), bytes[i], kKeyUnits) + size_t{1};
      case Variant::kMulti:
        return 2 * (QXM_StrTransform(h, reinterpret_cast<char*>(key), bytes[i], kKeyUnits) + size_t{1});
      default:
        return 2 * (QXW_StrTransform(h, reinterpret_cast<char16_t*>(key), units[i], kKeyUnits) + size_t{1});
    }
  }
  // Keys order by their units: bytes for Narrow, 16-bit values for the others.
  bool KeyLess(const uint8_t* a, const uint8_t* b) const {
    if (variant == Variant::kNarrow) return std::strcmp(reinterpret_cast<const char*>(a), reinterpret_cast<const char*>(b)) < 0;
    // Stops at the first differing unit or at a shared terminator. A key that is a prefix of
    // another sorts first, because its 0 meets a larger unit. A byte compare would be wrong on a
    // little-endian host, where 0x0102 is stored as 02 01 and would sort after 0x0201, stored as
    // 01 02.
    for (size_t k = 0;; k += 2) {
      uint16_t ua, ub;
      // Copied out instead of read through a cast pointer, so neither alignment nor the aliasing
      // rules matter for keys kept in a byte arena.
      std::memcpy(&ua, a + k, 2);
      std::memcpy(&ub, b + k, 2);
      if (ua != ub || ua == 0) return ua < ub;
    }
  }
};

template <class Compare>
void CompareNeighbours(benchmark::State& state, size_t count, Compare compare) {
  size_t i = 0;
  for (auto _ : state) {
    // With three items the pairs are (0,1), (1,2) and (2,0). count must be at least 1.
    benchmark::DoNotOptimize(compare(i, i + 1 == count ? 0 : i + 1));
    if (++i == count) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}


// Every item's key made into one arena, then the items sorted by their keys; both are timed.
// Keys are terminated, so less needs only their starts.
template <class Key, class Less>
void SortByKeys(benchmark::State& state, size_t count, Key key, Less less) {
  // Aligned because the key functions write 16-bit or wchar_t units into it. A key function must
  // return no more than this size, as that many bytes are copied out.
  alignas(8) uint8_t buffer[16384];
  std::vector<uint8_t> arena;
  // Offsets and not pointers, since the arena may move while it grows. Keys of 5 and 3 bytes give
  // 0, 5 and 8.
  std::vector<size_t> at(count + 1);
  std::vector<uint32_t> order(count);
  for (auto _ : state) {
    arena.clear();
    for (size_t i = 0; i < count; ++i) {
      at[i] = arena.size();
      size_t n = key(i, buffer);
      arena.insert(arena.end(), buffer, buffer + n);
    }
    at[count] = arena.size();
    for (uint32_t i = 0; i < count; ++i) order[i] = i;
    // Taken only after the last insert, when the arena can no longer move during this iteration.
    const uint8_t* keys = arena.data();
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
      return less(keys + at[a], keys + at[b]);
    });
    benchmark::DoNotOptimize(order.data());
  }
  // Counts items and not sorts, so the rate is comparable between lists of different length.
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(count));
}

template <class Less>
void SortByCompare(benchmark::State& state, size_t count, Less less) {
  std::vector<uint32_t> order(count);
  for (auto _ : state) {
    // The reset is timed here, unlike in SortWith; it is a linear pass beside the sort itself.
    for (uint32_t i = 0; i < count; ++i) order[i] = i;
    std::sort(order.begin(), order.end(), less);
    benchmark::DoNotOptimize(order.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(count));
}

// Adds the benchmarks of one case and one list. Their bodies run long after this function has
// returned, so they capture copies, and they touch Shipped() only when called.
void RegisterShipped(const ShippedCase& c, const char* text, bool compares_only) {
  const std::string suffix = std::string(c.locale) + "/" + text;
  const std::string list = suffix;
  // Returns a reference into the map held by Shipped(), so the pointers taken from it stay good
  // for the whole run.
  auto text_of = [list]() -> const ShippedText& { return Shipped().texts.at(list); };
  auto ours = [c, text_of]() { return OurCollation(Shipped().locales.at(c.locale), c.variant, text_of()); };
  const bool wide = c.variant == Variant::kWide;

  benchmark::RegisterBenchmark(("Compare/" + suffix + "/qxw32").c_str(), [=](benchmark::State& state) {
    if (const char* why = Missing(c, text, false)) return state.SkipWithError(why);
    // Built ahead of the loop, so collecting the pointers is not timed.
    OurCollation collation = ours();
    CompareNeighbours(state, collation.size(), [&](size_t i, size_t j) { return collation.Compare(i, j); });
  });
  benchmark::RegisterBenchmark(("Compare/" + suffix + "/glibc").c_str(), [=](benchmark::State& state) {
    if (const char* why = Missing(c, text, false)) return state.SkipWithError(why);
    locale_t l = Shipped().glibc.at(c.locale);
    if (wide) {
      std::vector<const wchar_t*> p = Pointers(text_of().glibc_wide);
      CompareNeighbours(state, p.size(), [&](size_t i, size_t j) { return wcscoll_l(p[i], p[j], l); });
    } else {
      std::vector<const char*> p = Pointers<char>(text_of().glibc);
      CompareNeighbours(state, p.size(), [&](size_t i, size_t j) { return strcoll_l(p[i], p[j], l); });
    }
  });
#ifdef QXW32_HAVE_ICU
  benchmark::RegisterBenchmark(("Compare/" + suffix + "/icu").c_str(), [=](benchmark::State& state) {
    if (const char* why = Missing(c, text, true)) return state.SkipWithError(why);
    UCollator* collator = Shipped().icu.at(c.locale);
    const auto& u = text_of().utf16;
    CompareNeighbours(state, u.size(), [&](size_t i, size_t j) {
      return ucol_strcoll(collator, u[i].data(), static_cast<int32_t>(u[i].size()), u[j].data(),
                          static_cast<int32_t>(u[j].size()));
    });
  });
#endif
  // The sorted list stops here: its alike neighbours matter to a single compare, and sorting it
  // again would measure input already in order.
  if (compares_only) return;

  benchmark::RegisterBenchmark(("Key/" + suffix + "/qxw32").c_str(), [=](benchmark::State& state) {
    if (const char* why = Missing(c, text, false)) return state.SkipWithError(why);
    OurCollation collation = ours();
    // Static, so it takes no stack and the lambda below can use it without capturing it. It has
    // room for kKeyUnits units and the terminator.
    static uint16_t key[OurCollation::kKeyUnits + 1];
    KeysOf(state, collation.size(), [&](size_t i) { return collation.Key(i, key); });
  });
  benchmark::RegisterBenchmark(("Key/" + suffix + "/glibc").c_str(), [=](benchmark::State& state) {
    if (const char* why = Missing(c, text, false)) return state.SkipWithError(why);
    locale_t l = Shipped().glibc.at(c.locale);
    if (wide) {
      static wchar_t key[4096];
      std::vector<const wchar_t*> p = Pointers(text_of().glibc_wide);
      // wcsxfrm_l counts in wchar_t, so the size is scaled to bytes to match what the other
      // contenders report.
      KeysOf(state, p.size(), [&](size_t i) { return sizeof(wchar_t) * (wcsxfrm_l(key, p[i], 4096, l) + 1); });
    } else {
      static char key[16384];
      std::vector<const char*> p = Pointers<char>(text_of().glibc);
      KeysOf(state, p.size(), [&](size_t i) { return strxfrm_l(key, p[i], sizeof key, l) + 1; });
    }
  });
#ifdef QXW32_HAVE_ICU
  benchmark::RegisterBenchmark(("Key/" + suffix + "/icu").c_str(), [=](benchmark::State& state) {
    if (const char* why = Missing(c, text, true)) return state.SkipWithError(why);
    UCollator* collator = Shipped().icu.at(c.locale);
    const auto& u = text_of().utf16;
    static uint8_t key[16384];
    KeysOf(state, u.size(), [&](size_t i) {
      return static_cast<size_t>(ucol_getSortKey(collator, u[i].data(), static_cast<int32_t>(u[i].size()), key, sizeof key));
    });
  });
#endif

  benchmark::RegisterBenchmark(("SortByKeys/" + suffix + "/qxw32").c_str(), [=](benchmark::State& state) {
    if (const char* why = Missing(c, text, false)) return state.SkipWithError(why);
    // Its Key writes at most 8192 bytes, half of the buffer that SortByKeys offers.
    OurCollation collation = ours();
    SortByKeys(
        state, collation.size(),
        [&](size_t i, uint8_t* buffer) { return collation.Key(i, reinterpret_cast<uint16_t*>(buffer)); },
        [&](const uint8_t* a, const uint8_t* b) { return collation.KeyLess(a, b); });
  })->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("SortByKeys/" + suffix + "/glibc").c_str(), [=](benchmark::State& state) {
    if (const char* why = Missing(c, text, false)) return state.SkipWithError(why);
    locale_t l = Shipped().glibc.at(c.locale);
    if (wide) {
      std::vector<const wchar_t*> p = Pointers(text_of().glibc_wide);
      SortByKeys(
          state, p.size(),
          [&](size_t i, uint8_t* buffer) {
            return sizeof(wchar_t) * (wcsxfrm_l(reinterpret_cast<wchar_t*>(buffer), p[i], 4096, l) + 1);
          },
          [](const uint8_t* a, const uint8_t* b) {
            // The cast relies on every key taking a whole number of wchar_t, which keeps each
            // offset in the arena a multiple of that size.
            return wcscmp(reinterpret_cast<const wchar_t*>(a), reinterpret_cast<const wchar_t*>(b)) < 0;
          });
    } else {
      std::vector<const char*> p = Pointers<char>(text_of().glibc);
      SortByKeys(
          state, p.size(),
          [&](size_t i, uint8_t* buffer) { return strxfrm_l(reinterpret_cast<char*>(buffer), p[i], 16384, l) + 1; },
          [](const uint8_t* a, const uint8_t* b) {
            return std::strcmp(reinterpret_cast<const char*>(a), reinterpret_cast<const char*>(b)) < 0;
          });
    }
  })->Unit(benchmark::kMillisecond);
#ifdef QXW32_HAVE_ICU
  benchmark::RegisterBenchmark(("SortByKeys/" + suffix + "/icu").c_str(), [=](benchmark::State& state) {
    if (const char* why = Missing(c, text, true)) return state.SkipWithError(why);
    UCollator* collator = Shipped().icu.at(c.locale);
    const auto& u = text_of().utf16;
    SortByKeys(
        state, u.size(),
        [&](size_t i, uint8_t* buffer) {
          return static_cast<size_t>(
              ucol_getSortKey(collator, u[i].data(), static_cast<int32_t>(u[i].size()), buffer, 16384));
        },
        [](const uint8_t* a, const uint8_t* b) {
          // ICU's sort keys contain no 0 byte before the terminator, so strcmp sees them whole.
          return std::strcmp(reinterpret_cast<const char*>(a), reinterpret_cast<const char*>(b)) < 0;
        });
  })->Unit(benchmark::kMillisecond);
#endif

  benchmark::RegisterBenchmark(("SortByCompare/" + suffix + "/qxw32").c_str(), [=](benchmark::State& state) {
    if (const char* why = Missing(c, text, false)) return state.SkipWithError(why);
    OurCollation collation = ours();
    // The locale rules are applied again at every compare, whereas SortByKeys applies them once
    // per item and then compares plain units.
    SortByCompare(state, collation.size(), [&](uint32_t a, uint32_t b) { return collation.Compare(a, b) < 0; });
  })->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(("SortByCompare/" + suffix + "/glibc").c_str(), [=](benchmark::State& state) {
    if (const char* why = Missing(c, text, false)) return state.SkipWithError(why);
    locale_t l = Shipped().glibc.at(c.locale);
    if (wide) {
      std::vector<const wchar_t*> p = Pointers(text_of().glibc_wide);
      SortByCompare(state, p.size(), [&](uint32_t a, uint32_t b) { return wcscoll_l(p[a], p[b], l) < 0; });
    } else {
      std::vector<const char*> p = Pointers<char>(text_of().glibc);
      SortByCompare(state, p.size(), [&](uint32_t a, uint32_t b) { return strcoll_l(p[a], p[b], l) < 0; });
    }
  })->Unit(benchmark::kMillisecond);
}

// Exists for its initialiser, which registers the cases before main runs. A full list brings 11
// benchmarks with ICU and the sorted one 3, so each locale has 2 * 11 + 3 = 25 and the five
// together 125; without ICU it is 2 * 8 + 2 = 18 each.
const bool kShippedRegistered = [] {
  for (const ShippedCase& c : kShipped) {
    for (const char* text : kTexts) RegisterShipped(c, text, false);
    RegisterShipped(c, kSortedWords, true);
  }
  return true;
}();

}  // namespace
