// The Narrow and Wide length and copy primitives against glibc and a plain char16_t loop, and the
// quick case-insensitive match against strcasecmp_l, on the same strings in the same run.
#include <benchmark/benchmark.h>

#include <clocale>
#include <cstring>
#include <locale.h>
#include <string>
#include <strings.h>
#include <vector>

#include "bench_support.h"
#include "qxw32.h"

namespace {

using bench_support::CLocale;
using bench_support::NarrowSystemLocale;

// Since 7 and 26 share no factor, the text runs through all 26 letters before repeating: a, h, o,
// v, c and so on. It holds lower-case letters only and no NUL, so its measured length is the
// length asked for.
std::string Text(size_t length) {
  std::string text(length, ' ');
  for (size_t i = 0; i < length; ++i) text[i] = static_cast<char>('a' + i * 7 % 26);
  return text;
}

// The units run from 0x3041 to 0x3090, so none is zero and each needs both of its bytes.
std::u16string WideText(size_t length) {
  std::u16string text(length, u' ');
  for (size_t i = 0; i < length; ++i) text[i] = static_cast<char16_t>(0x3041 + i * 7 % 80);
  return text;
}

// Counts 16-bit units, not bytes, and leaves out the terminator.
size_t Char16Length(const char16_t* s) {
  size_t n = 0;
  while (s[n] != 0) ++n;
  return n;
}

// The size argument counts the terminator, so 64 gives 63 letters and a NUL, and the byte rate
// covers the whole buffer.
void BM_QXN_StrLen(benchmark::State& state) {
  std::string text = Text(state.range(0) - 1);
  const char* p = text.c_str();
  for (auto _ : state) {
    // Makes the pointer opaque to the compiler in each pass; otherwise the length of an unchanging
    // string could be computed once and reused.
    benchmark::DoNotOptimize(p);
    benchmark::DoNotOptimize(QXN_StrLen(p));
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_glibc_strlen(benchmark::State& state) {
  std::string text = Text(state.range(0) - 1);
  const char* p = text.c_str();
  for (auto _ : state) {
    benchmark::DoNotOptimize(p);
    benchmark::DoNotOptimize(std::strlen(p));
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_QXN_StrCpy(benchmark::State& state) {
  std::string text = Text(state.range(0) - 1);
  // Exactly large enough: size - 1 letters and the NUL.
  std::vector<char> target(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(QXN_StrCpy(target.data(), text.c_str()));
    // Forces the copied bytes to count as used, so the stores cannot be dropped as dead.
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_glibc_strcpy(benchmark::State& state) {
  std::string text = Text(state.range(0) - 1);
  std::vector<char> target(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::strcpy(target.data(), text.c_str()));
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

// range(0) is the size in bytes, terminator included.
void BM_QXW_StrLen(benchmark::State& state) {
  // Halving turns bytes into units: 64 bytes give 31 characters and a two-byte terminator.
  std::u16string text = WideText(state.range(0) / 2 - 1);
  const QXWCHAR* p = text.c_str();
  for (auto _ : state) {
    benchmark::DoNotOptimize(p);
    benchmark::DoNotOptimize(QXW_StrLen(p));
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_char16_loop(benchmark::State& state) {
  std::u16string text = WideText(state.range(0) / 2 - 1);
  const char16_t* p = text.c_str();
  for (auto _ : state) {
    benchmark::DoNotOptimize(p);
    benchmark::DoNotOptimize(Char16Length(p));
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

// Pairs equal up to their last character; range(1) 1 makes the second string upper case.
struct Pair {
  std::string s1, s2;
};
// Both strings have the same length, and the difference in the last place makes a match read all
// the way through. The size must be at least 2, because back() needs a character.
Pair EqualPrefixPair(const benchmark::State& state) {
  Pair pair{Text(state.range(0) - 1), Text(state.range(0) - 1)};
  if (state.range(1) != 0) {
    // Plain arithmetic is enough because Text yields nothing but 'a' to 'z'.
    for (char& c : pair.s2) c = static_cast<char>(c - 'a' + 'A');
  }
  // The replacement must differ even when case is ignored. For size 64 the last letter is 's' or
  // 'S' and becomes 'z'; a 'z' in either case would become 'b'.
  pair.s2.back() = pair.s2.back() == 'z' || pair.s2.back() == 'Z' ? 'b' : 'z';
  return pair;
}

void BM_QXN_QStrMatchi(benchmark::State& state) {
  HLOCALE h = NarrowSystemLocale();
  Pair pair = EqualPrefixPair(state);
  const char* s1 = pair.s1.c_str();
  for (auto _ : state) {
    benchmark::DoNotOptimize(s1);
    benchmark::DoNotOptimize(QXN_QStrMatchi(h, s1, pair.s2.c_str()));
  }
  // Counts the bytes of one string, not of both; the strcasecmp_l peer counts the same way, so the
  // rates compare directly.
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_glibc_strcasecmp_l(benchmark::State& state) {
  locale_t c = CLocale();
  Pair pair = EqualPrefixPair(state);
  const char* s1 = pair.s1.c_str();
  for (auto _ : state) {
    benchmark::DoNotOptimize(s1);
    benchmark::DoNotOptimize(strcasecmp_l(s1, pair.s2.c_str(), c));
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}

BENCHMARK(BM_QXN_StrLen)->Arg(64)->Arg(4096);
BENCHMARK(BM_glibc_strlen)->Arg(64)->Arg(4096);
BENCHMARK(BM_QXN_StrCpy)->Arg(64)->Arg(4096);
BENCHMARK(BM_glibc_strcpy)->Arg(64)->Arg(4096);
BENCHMARK(BM_QXW_StrLen)->Arg(64)->Arg(4096);
BENCHMARK(BM_char16_loop)->Arg(64)->Arg(4096);
// Four runs: each size with the second string in lower case, then in upper case.
BENCHMARK(BM_QXN_QStrMatchi)->ArgsProduct({{64, 4096}, {0, 1}});
BENCHMARK(BM_glibc_strcasecmp_l)->ArgsProduct({{64, 4096}, {0, 1}});

}  // namespace
