// Two readers of a block: one on SSE2 (or plain words elsewhere), which lists the positions of
// the characters and copies their codes one by one; one on AVX2, which packs the codes of eight
// positions at a time with one byte shuffle. (AVX-512, packing 32 at a time with one
// compression, measured no faster than AVX2.)
#include "charset/character_starts.h"

#include <array>
#include <cstring>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace qxw32 {
namespace {

// For each byte value, the positions of its set bits in order, one a byte, and their number.
struct BitPositions {
  std::array<uint64_t, 256> positions{};
  std::array<uint8_t, 256> counts{};
};

constexpr BitPositions MakeBitPositions() {
  BitPositions table;
  for (int value = 0; value < 256; ++value) {
    int n = 0;
    for (int bit = 0; bit < 8; ++bit) {
      if ((value >> bit & 1) != 0) table.positions[value] |= static_cast<uint64_t>(bit) << (8 * n++);
    }
    table.counts[value] = static_cast<uint8_t>(n);
  }
  return table;
}

constexpr BitPositions kBitPositions = MakeBitPositions();

// The positions of the set bits of bits, in order; eight are written at a time, so positions
// has room for 72. Answers their number.
size_t SetBitPositions(uint64_t bits, uint8_t* positions) {
  size_t n = 0;
  for (unsigned k = 0; k < 8; ++k) {
    const unsigned byte = static_cast<unsigned>(bits >> (8 * k)) & 0xFF;
    const uint64_t entry = kBitPositions.positions[byte] + 0x0808080808080808ull * k;
    std::memcpy(positions + n, &entry, sizeof(entry));
    n += kBitPositions.counts[byte];
  }
  return n;
}

#if defined(__SSE2__)

uint64_t LeadByteMask(const uint8_t* p, const LeadRanges& ranges) {
  __m128i hits[4];
  const __m128i first0 = _mm_set1_epi8(static_cast<char>(ranges.first[0]));
  const __m128i span0 = _mm_set1_epi8(static_cast<char>(ranges.span[0]));
  const __m128i first1 = _mm_set1_epi8(static_cast<char>(ranges.first[1]));
  const __m128i span1 = _mm_set1_epi8(static_cast<char>(ranges.span[1]));
  uint64_t mask = 0;
  for (unsigned part = 0; part < 4; ++part) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * part));
    // first <= b <= first + span, unsigned, as min(b - first, span) == b - first.
    const __m128i offset0 = _mm_sub_epi8(bytes, first0);
    const __m128i offset1 = _mm_sub_epi8(bytes, first1);
    hits[part] = _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(offset0, span0), offset0),
                              _mm_cmpeq_epi8(_mm_min_epu8(offset1, span1), offset1));
    mask |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(hits[part]))) << (16 * part);
  }
  return mask;
}

// The code of the character that would start at each of the 64 positions.
void PositionCodes(const uint8_t* p, uint64_t pairs, uint16_t* codes) {
  const __m128i bit_of_byte = _mm_set_epi8(-128, 64, 32, 16, 8, 4, 2, 1, -128, 64, 32, 16, 8, 4, 2, 1);
  for (unsigned part = 0; part < 4; ++part) {
    const __m128i first = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * part));
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * part + 1));
    const uint64_t bits = pairs >> (16 * part);
    const __m128i spread = _mm_set_epi64x(static_cast<int64_t>((bits >> 8 & 0xFF) * 0x0101010101010101ull),
                                          static_cast<int64_t>((bits & 0xFF) * 0x0101010101010101ull));
    const __m128i is_pair = _mm_cmpeq_epi8(_mm_and_si128(spread, bit_of_byte), bit_of_byte);
    const __m128i low = _mm_or_si128(_mm_and_si128(is_pair, next), _mm_andnot_si128(is_pair, first));
    const __m128i high = _mm_and_si128(is_pair, first);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(codes + 16 * part), _mm_unpacklo_epi8(low, high));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(codes + 16 * part + 8), _mm_unpackhi_epi8(low, high));
  }
}

#else

uint64_t LeadByteMask(const uint8_t* p, const LeadRanges& ranges) {
  uint64_t mask = 0;
  for (unsigned i = 0; i < 64; ++i) {
    for (size_t r = 0; r < LeadRanges::kMaxLeadRanges; ++r) {
      if (static_cast<uint8_t>(p[i] - ranges.first[r]) <= ranges.span[r]) mask |= uint64_t{1} << i;
    }
  }
  return mask;
}

void PositionCodes(const uint8_t* p, uint64_t pairs, uint16_t* codes) {
  for (unsigned i = 0; i < 64; ++i) {
    codes[i] = static_cast<uint16_t>((pairs >> i & 1) != 0 ? p[i] << 8 | p[i + 1] : p[i]);
  }
}

#endif

BlockCharacters ReadBlock(const uint8_t* p, const LeadRanges& ranges, uint64_t carry, uint16_t* codes) {
  const uint64_t pairs = PairStarts(LeadByteMask(p, ranges) & ~carry);
  const uint64_t starts = ~(pairs << 1) & ~carry;
  uint16_t at_positions[64];
  PositionCodes(p, pairs, at_positions);
  uint8_t positions[72];
  const size_t n = SetBitPositions(starts, positions);
  for (size_t j = 0; j < n; ++j) codes[j] = at_positions[positions[j]];
  return {n, starts, pairs >> 63};
}

#if defined(__x86_64__)

// For each set of kept positions among eight 16-bit codes, the byte shuffle that packs the kept
// codes to the front.
struct PackShuffles {
  std::array<std::array<uint8_t, 16>, 256> shuffles{};
};

constexpr PackShuffles MakePackShuffles() {
  PackShuffles table;
  for (int kept = 0; kept < 256; ++kept) {
    int n = 0;
    for (int lane = 0; lane < 8; ++lane) {
      if ((kept >> lane & 1) == 0) continue;
      table.shuffles[kept][2 * n] = static_cast<uint8_t>(2 * lane);
      table.shuffles[kept][2 * n + 1] = static_cast<uint8_t>(2 * lane + 1);
      ++n;
    }
    for (int i = 2 * n; i < 16; ++i) table.shuffles[kept][i] = 0x80;
  }
  return table;
}

constexpr PackShuffles kPackShuffles = MakePackShuffles();

__attribute__((target("avx2,popcnt"))) BlockCharacters ReadBlockAvx2(const uint8_t* p, const LeadRanges& ranges,
                                                                      uint64_t carry, uint16_t* codes) {
  const __m256i first0 = _mm256_set1_epi8(static_cast<char>(ranges.first[0]));
  const __m256i span0 = _mm256_set1_epi8(static_cast<char>(ranges.span[0]));
  const __m256i first1 = _mm256_set1_epi8(static_cast<char>(ranges.first[1]));
  const __m256i span1 = _mm256_set1_epi8(static_cast<char>(ranges.span[1]));
  __m256i bytes[2];
  uint64_t lead_values = 0;
  for (unsigned half = 0; half < 2; ++half) {
    bytes[half] = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * half));
    const __m256i offset0 = _mm256_sub_epi8(bytes[half], first0);
    const __m256i offset1 = _mm256_sub_epi8(bytes[half], first1);
    const __m256i hits = _mm256_or_si256(_mm256_cmpeq_epi8(_mm256_min_epu8(offset0, span0), offset0),
                                         _mm256_cmpeq_epi8(_mm256_min_epu8(offset1, span1), offset1));
    lead_values |= static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(hits))) << (32 * half);
  }
  const uint64_t pairs = PairStarts(lead_values & ~carry);
  const uint64_t starts = ~(pairs << 1) & ~carry;
  // Byte i of each half takes bit i of the half's 32 pair bits: each 128-bit lane spreads two of
  // the four bytes over its sixteen.
  const __m256i spread_bytes = _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2, 2,
                                                2, 3, 3, 3, 3, 3, 3, 3, 3);
  const __m256i bit_of_byte = _mm256_set1_epi64x(static_cast<int64_t>(0x8040201008040201ull));
  size_t n = 0;
  for (unsigned half = 0; half < 2; ++half) {
    const __m256i next = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32 * half + 1));
    const __m256i bits = _mm256_set1_epi32(static_cast<int>(static_cast<uint32_t>(pairs >> (32 * half))));
    const __m256i is_pair =
        _mm256_cmpeq_epi8(_mm256_and_si256(_mm256_shuffle_epi8(bits, spread_bytes), bit_of_byte), bit_of_byte);
    const __m256i low = _mm256_blendv_epi8(bytes[half], next, is_pair);
    const __m256i high = _mm256_and_si256(is_pair, bytes[half]);
    // The unpacks work within 128-bit lanes: codes 0-7 and 16-23, then 8-15 and 24-31.
    const __m256i lanes_low = _mm256_unpacklo_epi8(low, high);
    const __m256i lanes_high = _mm256_unpackhi_epi8(low, high);
    const __m128i groups[4] = {_mm256_castsi256_si128(lanes_low), _mm256_castsi256_si128(lanes_high),
                               _mm256_extracti128_si256(lanes_low, 1), _mm256_extracti128_si256(lanes_high, 1)};
    for (unsigned g = 0; g < 4; ++g) {
      const unsigned kept = static_cast<unsigned>(starts >> (32 * half + 8 * g)) & 0xFF;
      const __m128i shuffle = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kPackShuffles.shuffles[kept].data()));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(codes + n), _mm_shuffle_epi8(groups[g], shuffle));
      n += static_cast<size_t>(__builtin_popcount(kept));
    }
  }
  return {n, starts, pairs >> 63};
}

bool HasAvx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
}

#endif

}  // namespace

LeadRanges MakeLeadRanges(const uint8_t is_lead[256]) {
  LeadRanges ranges;
  for (int b = 0; b < 256;) {
    if (is_lead[b] == 0) {
      ++b;
      continue;
    }
    int last = b;
    while (last + 1 < 256 && is_lead[last + 1] != 0) ++last;
    if (ranges.count == LeadRanges::kMaxLeadRanges) return LeadRanges{};
    ranges.first[ranges.count] = static_cast<uint8_t>(b);
    ranges.span[ranges.count] = static_cast<uint8_t>(last - b);
    ++ranges.count;
    b = last + 1;
  }
  for (size_t r = ranges.count; r < LeadRanges::kMaxLeadRanges; ++r) {
    ranges.first[r] = ranges.first[0];
    ranges.span[r] = ranges.span[0];
  }
  return ranges;
}

std::vector<BlockReader> AvailableBlockReaders() {
  std::vector<BlockReader> readers{ReadBlock};
#if defined(__x86_64__)
  if (HasAvx2()) readers.push_back(ReadBlockAvx2);
#endif
  return readers;
}

BlockReader ChooseBlockReader() {
#if defined(__x86_64__)
  if (HasAvx2()) return ReadBlockAvx2;
#endif
  return ReadBlock;
}

}  // namespace qxw32
