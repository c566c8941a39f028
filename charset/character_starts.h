// The characters of double-byte text, 64 bytes at a time. Reading a character at a time makes
// each position wait for the byte before it; from which bytes are lead-byte values alone, the
// pairs of a whole block follow in a few word operations, and the block's characters can then
// be looked up independently of one another.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qxw32 {

// The lead bytes of a set as at most kMaxLeadRanges ranges, first .. first + span, which the
// vector comparisons test (an unused range repeats the first); count 0 when they take more
// ranges than that, or none.
struct LeadRanges {
  static constexpr size_t kMaxLeadRanges = 2;
  uint8_t count = 0;
  uint8_t first[kMaxLeadRanges] = {};
  uint8_t span[kMaxLeadRanges] = {};
};

// The ranges of the bytes b with is_lead[b] nonzero.
LeadRanges MakeLeadRanges(const uint8_t is_lead[256]);

// Of 64 bytes starting at a character, with lead-byte values at the bits of lead_values: bit i
// set when byte i is the first of a pair. (A block whose first byte ends a pair passes its
// lead_values without bit 0, which then starts nothing.) A run of lead-byte values that starts a character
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

// The characters of a block: how many, the bit of each one's first byte, and 1 when the last
// is a pair whose second byte is the next block's first, else 0.
struct BlockCharacters {
  size_t count;
  uint64_t starts;
  uint64_t carry;
};

// Reads the characters that start in the 64 bytes at p, writing their codes in order (a pair's
// lead byte * 256 + second byte, a one-byte character's byte) to codes, which has room for
// kBlockCodes. carry is 1 when the first byte is the second of a pair begun before the block,
// else 0 (the block starts a character). Reads the byte after the block too. Blocks at fixed
// steps with the carry passed on depend on one another by that bit alone, so that a processor
// can read several at once.
constexpr size_t kBlockCodes = 72;
using BlockReader = BlockCharacters (*)(const uint8_t* p, const LeadRanges& ranges, uint64_t carry, uint16_t* codes);

// The reader for this processor: with the widest vectors it has.
BlockReader ChooseBlockReader();
// Every reader this processor can run, the plainest first; they read alike.
std::vector<BlockReader> AvailableBlockReaders();

// The position of the character the index-th bit of starts stands for.
inline size_t NthStart(uint64_t starts, size_t index) {
  for (; index != 0; --index) starts &= starts - 1;
  return static_cast<size_t>(__builtin_ctzll(starts));
}

}  // namespace qxw32
