// On SSSE3: the byte shuffle for the group's pattern of one-byte and two-byte codes comes from
// a table.
#include "charset/code_packer.h"

#include <array>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace qxw32 {
namespace {

#if defined(__x86_64__)

// For each set of two-byte codes among eight 16-bit codes held low byte first, the byte
// shuffle that writes each code's high byte (when it has one) and then its low byte.
struct CodeShuffles {
  std::array<std::array<uint8_t, 16>, 256> shuffles{};
};

constexpr CodeShuffles MakeCodeShuffles() {
  CodeShuffles table;
  for (int two_byte = 0; two_byte < 256; ++two_byte) {
    int n = 0;
    for (int lane = 0; lane < 8; ++lane) {
      if ((two_byte >> lane & 1) != 0) table.shuffles[two_byte][n++] = static_cast<uint8_t>(2 * lane + 1);
      table.shuffles[two_byte][n++] = static_cast<uint8_t>(2 * lane);
    }
    for (; n < 16; ++n) table.shuffles[two_byte][n] = 0x80;
  }
  return table;
}

constexpr CodeShuffles kCodeShuffles = MakeCodeShuffles();

__attribute__((target("ssse3,popcnt"))) size_t PackCodesSsse3(CodeGroup codes, uint8_t* out) {
  // Word by word into the vector, not through memory, whose two stores one load cannot take.
  const __m128i group = _mm_unpacklo_epi64(_mm_cvtsi64_si128(static_cast<int64_t>(codes.low)),
                                           _mm_cvtsi64_si128(static_cast<int64_t>(codes.high)));
  const __m128i one_byte = _mm_cmpeq_epi16(_mm_srli_epi16(group, 8), _mm_setzero_si128());
  const unsigned two_byte = ~static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(one_byte, one_byte))) & 0xFF;
  const __m128i shuffle = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kCodeShuffles.shuffles[two_byte].data()));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_shuffle_epi8(group, shuffle));
  return kPackedCodes + static_cast<size_t>(__builtin_popcount(two_byte));
}

bool HasSsse3() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("ssse3") && __builtin_cpu_supports("popcnt");
}

#endif

}  // namespace

CodePacker ChooseCodePacker() {
#if defined(__x86_64__)
  if (HasSsse3()) return PackCodesSsse3;
#endif
  return nullptr;
}

}  // namespace qxw32
