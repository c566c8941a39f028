// Converting 1 MiB: WIN1252 -> DOS437 ("DEFAULT", "SUBLATIN"), WIN1250 -> DOS852, Unicode ->
// WIN1252, and each double-byte set (WIN932, WIN936, WIN949, WIN950) to Unicode and back, against
// glibc's iconv, ICU's ucnv_convert, a bare 256-entry table loop and memcpy on the same data. The
// sets beyond the built-in ones come from the shipped character-set library of the source tree.
#include <benchmark/benchmark.h>
#include <iconv.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <random>
#include <vector>

#include "qxw32.h"

#ifdef QXW32_HAVE_ICU
#include <unicode/ucnv.h>
#endif

namespace {

constexpr size_t kBytes = 1 << 20;
constexpr unsigned short kChunk = 16384;  // characters per call: room for SUBLATIN's doubling

// A double-byte set, its names for the peers, and the codes running text draws most from.
struct DoubleByteSet {
  const char* name;
  const char* iconv_name;
  const char* icu_name;
  uint16_t common_first, common_last;  // codes, with second bytes from common_trail on
  uint8_t common_trail;
};

constexpr DoubleByteSet kDoubleByteSets[] = {
    {"WIN932", "WINDOWS-31J", "windows-31j", 0x829F, 0x9872, 0x40},  // kana and JIS level 1
    {"WIN936", "GBK", "windows-936", 0xB0A1, 0xD7F9, 0xA1},          // GB2312 level 1
    {"WIN949", "CP949", "windows-949", 0xB0A1, 0xC8FE, 0xA1},        // KS X 1001 hangul
    {"WIN950", "BIG5", "windows-950", 0xA440, 0xC67E, 0x40},         // Big5's frequent hanzi
};

// 1 MiB of a double-byte set's text and the same as Unicode.
struct DoubleByteText {
  std::vector<uint8_t> bytes;
  std::vector<size_t> chunks;  // where each call's kChunk characters start, and the end
  size_t chars = 0;            // so the last call takes only those left
  std::vector<char16_t> wide;
};

struct Data {
  std::vector<uint8_t> latin;         // WIN1252 bytes that DOS437 has, so iconv never stops
  std::vector<uint8_t> latin_mixed;   // also letters DOS437 lacks, which SUBLATIN renders
  std::vector<uint8_t> central;       // WIN1250 bytes that DOS852 has
  std::vector<char16_t> wide;         // the same text as latin as Unicode, 1 MiB
  DoubleByteText double_byte[std::size(kDoubleByteSets)];
  uint8_t table[256];
  std::vector<uint8_t> out;
};

// The bytes from..to of the source set that convert under BREAKWITHERROR.
std::vector<uint8_t> ConvertibleBytes(const char* from, const char* to) {
  std::vector<uint8_t> bytes;
  HCONVERSION h = nullptr;
  QX_OpenConversion(&h, from, to, "BREAKWITHERROR");
  for (int b = 0xA0; b < 0x100; ++b) {
    char in[2] = {static_cast<char>(b), 0}, out[4] = {};
    if (QX_StrConvert(h, out, in, sizeof(out)) == QXERR_OK) bytes.push_back(static_cast<uint8_t>(b));
  }
  QX_CloseConversion(h);
  return bytes;
}

// The double-byte characters of the set that stand for one Unicode character.
std::vector<uint16_t> DoubleByteCodes(const char* set) {
  std::vector<uint16_t> pairs;
  HCONVERSION h = nullptr;
  QX_OpenConversion(&h, set, "Unicode", "BREAKWITHERROR");
  for (unsigned lead = 0x80; lead <= 0xFF; ++lead) {
    for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
      char in[3] = {static_cast<char>(lead), static_cast<char>(trail), 0};
      char16_t out[4] = {};
      if (QX_StrConvert(h, out, in, sizeof(out)) == QXERR_OK && out[0] != 0 && out[1] == 0) {
        pairs.push_back(static_cast<uint16_t>(lead << 8 | trail));
      }
    }
  }
  QX_CloseConversion(h);
  return pairs;
}

// The characters of call i: kChunk but in the last call.
size_t ChunkChars(const DoubleByteText& text, size_t i) { return std::min<size_t>(kChunk, text.chars - i * kChunk); }

// East Asian text runs: phrases of double-byte characters (its punctuation is double-byte too)
// between short runs of ASCII, such as numbers and Latin words. Nine characters in ten are of
// the set's common ones, as in running text, the others of all its double-byte characters.
void MakeDoubleByteText(const DoubleByteSet& set, DoubleByteText& text) {
  std::vector<uint16_t> pairs = DoubleByteCodes(set.name), common;
  for (uint16_t pair : pairs) {
    if (pair >= set.common_first && pair <= set.common_last && (pair & 0xFF) >= set.common_trail) {
      common.push_back(pair);
    }
  }
  std::mt19937 random(42);
  size_t run_left = 0;
  bool ascii_run = false;
  for (; text.bytes.size() < kBytes; ++text.chars) {
    if (text.chars % kChunk == 0) text.chunks.push_back(text.bytes.size());
    if (run_left == 0) {
      ascii_run = !ascii_run;
      run_left = ascii_run ? 1 + random() % 8 : 4 + random() % 24;
    }
    --run_left;
    if (ascii_run) {
      text.bytes.push_back(static_cast<uint8_t>(0x20 + random() % 95));
    } else {
      uint16_t pair = random() % 10 != 0 ? common[random() % common.size()] : pairs[random() % pairs.size()];
      text.bytes.push_back(static_cast<uint8_t>(pair >> 8));
      text.bytes.push_back(static_cast<uint8_t>(pair));
    }
  }
  text.chunks.push_back(text.bytes.size());
  HCONVERSION h = nullptr;
  QX_OpenConversion(&h, set.name, "Unicode", "BREAKWITHERROR");
  for (size_t i = 0; i + 1 < text.chunks.size(); ++i) {
    unsigned short count = static_cast<unsigned short>(ChunkChars(text, i));
    size_t at = text.wide.size();
    text.wide.resize(at + kChunk);
    QX_BufferConvert(h, text.wide.data() + at, 2 * kChunk, text.bytes.data() + text.chunks[i], &count);
    text.wide.resize(at + count);
  }
  QX_CloseConversion(h);
}

Data& Shared() {
  static Data* data = [] {
    auto* d = new Data();
    _QX_InitClient(1, 1, 1);
    QX_SetLocaleLibrary(QXW32_SOURCE_DATA_DIR "/charsets.qxl", 1);
    std::vector<uint8_t> convertible = ConvertibleBytes("WIN1252", "DOS437");
    std::vector<uint8_t> central = ConvertibleBytes("WIN1250", "DOS852");
    std::vector<uint8_t> any;
    for (int b = 0xA0; b < 0x100; ++b) any.push_back(static_cast<uint8_t>(b));
    std::mt19937 random(42);
    for (size_t i = 0; i < kBytes; ++i) {
      // Mostly ASCII, as text is.
      bool ascii = random() % 4 != 0;
      uint8_t letter = static_cast<uint8_t>(0x20 + random() % 95);
      d->latin.push_back(ascii ? letter : convertible[random() % convertible.size()]);
      d->latin_mixed.push_back(ascii ? letter : any[random() % any.size()]);
      d->central.push_back(ascii ? letter : central[random() % central.size()]);
    }
    // From 0xA0 on a WIN1252 byte is its own Unicode value.
    for (size_t i = 0; i < kBytes / 2; ++i) d->wide.push_back(d->latin[i]);
    for (size_t i = 0; i < std::size(kDoubleByteSets); ++i) MakeDoubleByteText(kDoubleByteSets[i], d->double_byte[i]);
    for (int b = 0; b < 256; ++b) d->table[b] = static_cast<uint8_t>(b ^ 0x80);
    d->out.resize(4 * kBytes);
    return d;
  }();
  return *data;
}

enum class Text { kLatin, kLatinMixed, kCentral, kWide, kWin932, kWin936, kWin949, kWin950 };
constexpr int kFirstDoubleByte = static_cast<int>(Text::kWin932);

// A text as the calls read it.
struct Source {
  const uint8_t* bytes;
  size_t size;                        // bytes
  size_t unit;                        // bytes per character; 0 when calls cut at chunks
  const DoubleByteText* chunked;      // multibyte text only: the calls cut at its chunks
};

// as_unicode: a double-byte text's Unicode form.
Source SourceOf(Data& d, Text text, bool as_unicode = false) {
  switch (text) {
    case Text::kLatin: return {d.latin.data(), kBytes, 1, nullptr};
    case Text::kLatinMixed: return {d.latin_mixed.data(), kBytes, 1, nullptr};
    case Text::kCentral: return {d.central.data(), kBytes, 1, nullptr};
    case Text::kWide: return {reinterpret_cast<const uint8_t*>(d.wide.data()), kBytes, 2, nullptr};
    default: break;
  }
  DoubleByteText& t = d.double_byte[static_cast<int>(text) - kFirstDoubleByte];
  if (as_unicode) return {reinterpret_cast<const uint8_t*>(t.wide.data()), 2 * t.wide.size(), 2, nullptr};
  return {t.bytes.data(), t.bytes.size(), 0, &t};
}

const DoubleByteSet& SetOf(Text text) { return kDoubleByteSets[static_cast<int>(text) - kFirstDoubleByte]; }

// Calls of kChunk characters each into a destination of 0xFFFF bytes, as a caller of the
// u16-sized interface converts a long text.
void Qxw32(benchmark::State& state, const char* from, const char* to, const char* class_name, Text text,
           bool as_unicode = false) {
  Data& d = Shared();
  HCONVERSION h = nullptr;
  if (QX_OpenConversion(&h, from, to, class_name) != QXERR_OK) {
    state.SkipWithError("open failed");
    return;
  }
  const Source source = SourceOf(d, text, as_unicode);
  bool stopped = false;
  for (auto _ : state) {
    uint8_t* out = d.out.data();
    auto call = [&](size_t at, size_t chars) {
      unsigned short count = static_cast<unsigned short>(chars);
      stopped |= QX_BufferConvert(h, out, 0xFFFF, source.bytes + at, &count) != QXERR_OK || count != chars;
      out += 0xFFFF;
      if (out > d.out.data() + d.out.size() - 0x10000) out = d.out.data();
    };
    if (source.chunked != nullptr) {
      for (size_t i = 0; i + 1 < source.chunked->chunks.size(); ++i) {
        call(source.chunked->chunks[i], ChunkChars(*source.chunked, i));
      }
    } else {
      for (size_t at = 0; at < source.size; at += kChunk * source.unit) {
        call(at, std::min<size_t>(kChunk, (source.size - at) / source.unit));
      }
    }
    benchmark::DoNotOptimize(d.out.data());
    benchmark::ClobberMemory();
  }
  if (stopped) state.SkipWithError("a conversion stopped");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * source.size));
  QX_CloseConversion(h);
}

void BM_Qxw32_Win1252ToDos437_Default(benchmark::State& state) {
  Qxw32(state, "WIN1252", "DOS437", "DEFAULT", Text::kLatin);
}
void BM_Qxw32_Win1252ToDos437_SubLatin(benchmark::State& state) {
  Qxw32(state, "WIN1252", "DOS437", "SUBLATIN", Text::kLatinMixed);
}
void BM_Qxw32_Win1250ToDos852_Default(benchmark::State& state) {
  Qxw32(state, "WIN1250", "DOS852", "DEFAULT", Text::kCentral);
}
void BM_Qxw32_UnicodeToWin1252_Default(benchmark::State& state) {
  Qxw32(state, "Unicode", "WIN1252", "DEFAULT", Text::kWide);
}
void DoubleByteToUnicode(benchmark::State& state, Text text) {
  Qxw32(state, SetOf(text).name, "Unicode", "DEFAULT", text);
}
void UnicodeToDoubleByte(benchmark::State& state, Text text) {
  Qxw32(state, "Unicode", SetOf(text).name, "DEFAULT", text, true);
}
BENCHMARK_CAPTURE(DoubleByteToUnicode, Qxw32_Win936ToUnicode, Text::kWin936);
BENCHMARK_CAPTURE(DoubleByteToUnicode, Qxw32_Win932ToUnicode, Text::kWin932);
BENCHMARK_CAPTURE(DoubleByteToUnicode, Qxw32_Win949ToUnicode, Text::kWin949);
BENCHMARK_CAPTURE(DoubleByteToUnicode, Qxw32_Win950ToUnicode, Text::kWin950);
BENCHMARK_CAPTURE(UnicodeToDoubleByte, Qxw32_UnicodeToWin936, Text::kWin936);
BENCHMARK_CAPTURE(UnicodeToDoubleByte, Qxw32_UnicodeToWin932, Text::kWin932);
BENCHMARK_CAPTURE(UnicodeToDoubleByte, Qxw32_UnicodeToWin949, Text::kWin949);
BENCHMARK_CAPTURE(UnicodeToDoubleByte, Qxw32_UnicodeToWin950, Text::kWin950);

// One call over the whole text into one destination, iconv's best case.
void Iconv(benchmark::State& state, const char* to, const char* from, Text text, bool as_unicode = false) {
  Data& d = Shared();
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    state.SkipWithError("iconv_open failed");
    return;
  }
  const Source source = SourceOf(d, text, as_unicode);
  for (auto _ : state) {
    char* in = reinterpret_cast<char*>(const_cast<uint8_t*>(source.bytes));
    size_t in_left = source.size;
    char* out = reinterpret_cast<char*>(d.out.data());
    size_t out_left = d.out.size();
    iconv(cd, &in, &in_left, &out, &out_left);
    if (in_left != 0) state.SkipWithError("iconv stopped");
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * source.size));
  iconv_close(cd);
}

void BM_Iconv_Win1252ToDos437(benchmark::State& state) { Iconv(state, "CP437", "CP1252", Text::kLatin); }
void BM_Iconv_Win1250ToDos852(benchmark::State& state) { Iconv(state, "IBM852", "CP1250", Text::kCentral); }
void BM_Iconv_UnicodeToWin1252(benchmark::State& state) { Iconv(state, "CP1252", "UTF-16LE", Text::kWide); }
void IconvDoubleByteToUnicode(benchmark::State& state, Text text) {
  Iconv(state, "UTF-16LE", SetOf(text).iconv_name, text);
}
void IconvUnicodeToDoubleByte(benchmark::State& state, Text text) {
  Iconv(state, SetOf(text).iconv_name, "UTF-16LE", text, true);
}
BENCHMARK_CAPTURE(IconvDoubleByteToUnicode, Iconv_Win936ToUnicode, Text::kWin936);
BENCHMARK_CAPTURE(IconvDoubleByteToUnicode, Iconv_Win932ToUnicode, Text::kWin932);
BENCHMARK_CAPTURE(IconvDoubleByteToUnicode, Iconv_Win949ToUnicode, Text::kWin949);
BENCHMARK_CAPTURE(IconvDoubleByteToUnicode, Iconv_Win950ToUnicode, Text::kWin950);
BENCHMARK_CAPTURE(IconvUnicodeToDoubleByte, Iconv_UnicodeToWin936, Text::kWin936);
BENCHMARK_CAPTURE(IconvUnicodeToDoubleByte, Iconv_UnicodeToWin932, Text::kWin932);
BENCHMARK_CAPTURE(IconvUnicodeToDoubleByte, Iconv_UnicodeToWin949, Text::kWin949);
BENCHMARK_CAPTURE(IconvUnicodeToDoubleByte, Iconv_UnicodeToWin950, Text::kWin950);

#ifdef QXW32_HAVE_ICU
void Icu(benchmark::State& state, const char* to, const char* from, Text text, bool as_unicode = false) {
  Data& d = Shared();
  const Source source = SourceOf(d, text, as_unicode);
  for (auto _ : state) {
    UErrorCode error = U_ZERO_ERROR;
    int32_t n = ucnv_convert(to, from, reinterpret_cast<char*>(d.out.data()), static_cast<int32_t>(d.out.size()),
                             reinterpret_cast<const char*>(source.bytes), static_cast<int32_t>(source.size), &error);
    if (U_FAILURE(error)) state.SkipWithError("ucnv_convert failed");
    benchmark::DoNotOptimize(n);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * source.size));
}
void BM_Icu_Win1252ToDos437(benchmark::State& state) { Icu(state, "ibm-437", "windows-1252", Text::kLatin); }
void BM_Icu_Win1250ToDos852(benchmark::State& state) { Icu(state, "ibm-852", "windows-1250", Text::kCentral); }
void BM_Icu_UnicodeToWin1252(benchmark::State& state) { Icu(state, "windows-1252", "UTF-16LE", Text::kWide); }
void IcuDoubleByteToUnicode(benchmark::State& state, Text text) { Icu(state, "UTF-16LE", SetOf(text).icu_name, text); }
void IcuUnicodeToDoubleByte(benchmark::State& state, Text text) {
  Icu(state, SetOf(text).icu_name, "UTF-16LE", text, true);
}
BENCHMARK(BM_Icu_Win1252ToDos437);
BENCHMARK(BM_Icu_Win1250ToDos852);
BENCHMARK(BM_Icu_UnicodeToWin1252);
BENCHMARK_CAPTURE(IcuDoubleByteToUnicode, Icu_Win936ToUnicode, Text::kWin936);
BENCHMARK_CAPTURE(IcuDoubleByteToUnicode, Icu_Win932ToUnicode, Text::kWin932);
BENCHMARK_CAPTURE(IcuDoubleByteToUnicode, Icu_Win949ToUnicode, Text::kWin949);
BENCHMARK_CAPTURE(IcuDoubleByteToUnicode, Icu_Win950ToUnicode, Text::kWin950);
BENCHMARK_CAPTURE(IcuUnicodeToDoubleByte, Icu_UnicodeToWin936, Text::kWin936);
BENCHMARK_CAPTURE(IcuUnicodeToDoubleByte, Icu_UnicodeToWin932, Text::kWin932);
BENCHMARK_CAPTURE(IcuUnicodeToDoubleByte, Icu_UnicodeToWin949, Text::kWin949);
BENCHMARK_CAPTURE(IcuUnicodeToDoubleByte, Icu_UnicodeToWin950, Text::kWin950);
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
BENCHMARK(BM_Qxw32_Win1250ToDos852_Default);
BENCHMARK(BM_Qxw32_UnicodeToWin1252_Default);
BENCHMARK(BM_Iconv_Win1252ToDos437);
BENCHMARK(BM_Iconv_Win1250ToDos852);
BENCHMARK(BM_Iconv_UnicodeToWin1252);
BENCHMARK(BM_BareTable);
BENCHMARK(BM_Memcpy);

}  // namespace
