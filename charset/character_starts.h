// Where the characters of double-byte text start, 64 bytes at a time. Reading a character at a
// time makes each position wait for the byte before it; from which bytes are lead-byte values
// alone, the pairs of a whole block follow in a few word operations, and the block's characters
// can then be looked up independently of one another.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qxw32 {

// The lead bytes of a set as at most kMaxLeadRanges ranges, first .. first + span, which the
// vector comparisons test; count 0 when they take more ranges than that.
struct LeadRanges {
  static constexpr size_t kMaxLeadRanges = 4;
  uint8_t count = 0;
  uint8_t first[kMaxLeadRanges] = {};
  uint8_t span[kMaxLeadRanges] = {};
};

// The ranges of the bytes b with is_lead[b] nonzero; count 0 when there are none or too many.
LeadRanges MakeLeadRanges(const uint8_t is_lead[256]);

// Bit i set when byte i of the 64 at p has a lead-byte value, whatever its position.
inline uint64_t LeadByteMask(const uint8_t* p, const LeadRanges& ranges) {
  uint64_t mask = 0;
#if defined(__SSE2__)
  __m128i bytes[4], hits[4];
  for (unsigned part = 0; part < 4; ++part) {
    bytes[part] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * part));
    hits[part] = _mm_setzero_si128();
  }
  for (size_t r = 0; r < ranges.count; ++r) {
    // first <= b <= first + span, unsigned, as min(b - first, span) == b - first.
    const __m128i first = _mm_set1_epi8(static_cast<char>(ranges.first[r]));
    const __m128i span = _mm_set1_epi8(static_cast<char>(ranges.span[r]));
    for (unsigned part = 0; part < 4; ++part) {
      const __m128i offset = _mm_sub_epi8(bytes[part], first);
      hits[part] = _mm_or_si128(hits[part], _mm_cmpeq_epi8(_mm_min_epu8(offset, span), offset));
    }
  }
  for (unsigned part = 0; part < 4; ++part) {
    mask |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(hits[part]))) << (16 * part);
  }
#else
  for (unsigned i = 0; i < 64; ++i) {
    for (size_t r = 0; r < ranges.count; ++r) {
      if (static_cast<uint8_t>(p[i] - ranges.first[r]) <= ranges.span[r]) mask |= uint64_t{1} << i;
    }
  }
#endif
  return mask;
}

// Of 64 bytes starting at a character, with lead-byte values at the bits of lead_values: bit i
// set when byte i is the first of a pair. A run of lead-byte values that starts a character
// alternates lead and second byte from its first byte on, whatever the values (a second byte
// may have a lead byte's value); the run's first byte starts a character, because the byte
// before it, having no lead-byte value, ends one. So within each run, the bits at an even
// distance from its start. The byte after the block is a second byte when bit 63 is set.
inline uint64_t PairStarts(uint64_t lead_values) {
  constexpr uint64_t kEvenBits = 0x5555555555555555ull;
  const uint64_t run_starts = lead_values & ~(lead_values << 1);
  // Adding a run's first bit to it clears the runs that start at an even bit and leaves the
  // others set, so the sum's bit says the parity of the run's start at every bit of a run.
  const uint64_t odd_started = lead_values + (run_starts & kEvenBits);
  return lead_values & (odd_started ^ kEvenBits);
}

namespace character_starts_detail {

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

inline constexpr BitPositions kBitPositions = MakeBitPositions();

}  // namespace character_starts_detail

// The positions of the set bits of bits, in order, written to positions (which has room for
// 72: eight are written at a time); answers their number. With the positions listed, the
// characters of a block are taken in a loop of known length, with no bit search between them.
inline size_t SetBitPositions(uint64_t bits, uint8_t* positions) {
  const auto& table = character_starts_detail::kBitPositions;
  size_t n = 0;
  for (unsigned k = 0; k < 8; ++k) {
    const unsigned byte = static_cast<unsigned>(bits >> (8 * k)) & 0xFF;
    const uint64_t entry = table.positions[byte] + 0x0808080808080808ull * k;
    std::memcpy(positions + n, &entry, sizeof(entry));
    n += table.counts[byte];
  }
  return n;
}

}  // namespace qxw32
