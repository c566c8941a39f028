// Length, copy and fill of Narrow and Wide text, whole words at a time, and the vector part of
// the quick Narrow match.
//
// The scans work on 32-byte vectors (the compiler's generic vectors: two SSE2 registers, or one
// AVX2 register in the copy compiled for processors that have it, chosen once at the first
// call). Aligned blocks may hold bytes after the terminator; an aligned block never straddles a
// page, so reading it cannot fault, and those bytes are never used or stored. An unaligned
// vector is read only where it does not cross into another page. The address sanitizer cannot
// know that, so the scanning functions are not instrumented; every byte they store lies within
// the copy.
#include "ctype/string_words.h"

#include <atomic>

#include "ctype/string_ops.h"
#include "platform/host.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

// The helpers pass vectors by value only when inlined, so no call between them depends on the
// vector ABI that this warning is about.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace qxw32 {
namespace {

typedef uint64_t __attribute__((may_alias, aligned(1))) UnalignedWord;
typedef uint8_t Block __attribute__((vector_size(kVectorBytes), aligned(kVectorBytes), may_alias));
typedef uint8_t UnalignedBlock __attribute__((vector_size(kVectorBytes), aligned(1), may_alias));
typedef uint8_t UnalignedHalf __attribute__((vector_size(16), aligned(1), may_alias));
typedef uint16_t Block16 __attribute__((vector_size(kVectorBytes)));
typedef int8_t SignedBlock __attribute__((vector_size(kVectorBytes)));

namespace scan_base {

QXW32_SCAN_HELPER uint32_t BitMask(Block m) {
#if defined(__SSE2__)
  __m128i low, high;
  __builtin_memcpy(&low, &m, 16);
  __builtin_memcpy(&high, reinterpret_cast<const char*>(&m) + 16, 16);
  return static_cast<uint32_t>(_mm_movemask_epi8(low)) | static_cast<uint32_t>(_mm_movemask_epi8(high)) << 16;
#else
  uint32_t bits = 0;
  for (size_t i = 0; i < kVectorBytes; ++i) bits |= static_cast<uint32_t>(m[i] >> 7) << i;
  return bits;
#endif
}

#include "ctype/string_scan.inc"

}  // namespace scan_base

#if defined(__x86_64__)
#if defined(__clang__)
#pragma clang attribute push(__attribute__((target("avx2"))), apply_to = function)
#else
#pragma GCC push_options
#pragma GCC target("avx2")
#endif
namespace scan_avx2 {

QXW32_SCAN_HELPER uint32_t BitMask(Block m) {
  return static_cast<uint32_t>(_mm256_movemask_epi8(reinterpret_cast<__m256i>(m)));
}

#include "ctype/string_scan.inc"

}  // namespace scan_avx2
#if defined(__clang__)
#pragma clang attribute pop
#else
#pragma GCC pop_options
#endif
#endif

// One unit at a time, reading nothing after the terminator: what a memory checker that knows
// the ends of heap blocks (valgrind) can follow, where the vector scans' reads of the rest of an
// aligned block would be reported although they cannot fault.
namespace scan_scalar {

template <class Unit>
size_t Length(const Unit* s) {
  size_t n = 0;
  while (s[n] != 0) ++n;
  return n;
}

template <class Unit>
Unit* Copy(Unit* dst, const Unit* src) {
  size_t n = 0;
  for (; src[n] != 0; ++n) dst[n] = src[n];
  dst[n] = 0;
  return dst + n;
}

size_t Length8(const char* s) { return Length(s); }
size_t Length16(const char16_t* s) { return Length(s); }
char* Copy8(char* dst, const char* src) { return Copy(dst, src); }
char16_t* Copy16(char16_t* dst, const char16_t* src) { return Copy(dst, src); }

int16_t QuickMatch8(const uint16_t* upper, bool, const char* a, const char* b, size_t limit) {
  for (size_t i = 0; i < limit; ++i) {
    uint16_t ca = static_cast<uint8_t>(a[i]), cb = static_cast<uint8_t>(b[i]);
    if (ca == 0 || cb == 0) return static_cast<int16_t>(ca - cb);
    ca = QuickUpperNarrow(upper, ca);
    cb = QuickUpperNarrow(upper, cb);
    if (ca != cb) return static_cast<int16_t>(ca - cb);
  }
  return 0;
}

}  // namespace scan_scalar

struct ScanFns {
  size_t (*length8)(const char*);
  size_t (*length16)(const char16_t*);
  char* (*copy8)(char*, const char*);
  char16_t* (*copy16)(char16_t*, const char16_t*);
  int16_t (*quick8)(const uint16_t*, bool, const char*, const char*, size_t);
};

constexpr ScanFns kScalarScans{scan_scalar::Length8, scan_scalar::Length16, scan_scalar::Copy8, scan_scalar::Copy16,
                               scan_scalar::QuickMatch8};
constexpr ScanFns kBaseScans{scan_base::Length8, scan_base::Length16, scan_base::Copy8, scan_base::Copy16,
                             scan_base::QuickMatch8};
#if defined(__x86_64__)
constexpr ScanFns kAvx2Scans{scan_avx2::Length8, scan_avx2::Length16, scan_avx2::Copy8, scan_avx2::Copy16,
                             scan_avx2::QuickMatch8};
#endif

// Chosen at the first call rather than by a static initialiser, which another unit's
// initialiser could precede; the tables are constants, so a relaxed pointer serves every
// thread, and a race only chooses twice alike.
std::atomic<const ScanFns*> chosen_scans{nullptr};

__attribute__((noinline)) const ScanFns* ChooseScans() {
  const ScanFns* fns = &kBaseScans;
#if defined(__x86_64__)
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) fns = &kAvx2Scans;
#endif
  if (host::RunningUnderMemoryChecker()) fns = &kScalarScans;
  chosen_scans.store(fns, std::memory_order_relaxed);
  return fns;
}

inline const ScanFns& Scans() {
  const ScanFns* fns = chosen_scans.load(std::memory_order_relaxed);
  if (__builtin_expect(fns == nullptr, 0)) fns = ChooseScans();
  return *fns;
}

// Moves count units forwards, eight bytes at a time; dst may overlap src from below.
template <class Unit>
void MoveForward(Unit* dst, const Unit* src, size_t count) {
  auto* d = reinterpret_cast<char*>(dst);
  const auto* s = reinterpret_cast<const char*>(src);
  size_t n_bytes = count * sizeof(Unit);
  size_t i = 0;
  for (; i + 8 <= n_bytes; i += 8) {
    uint64_t word = *reinterpret_cast<const UnalignedWord*>(s + i);
    *reinterpret_cast<UnalignedWord*>(d + i) = word;
  }
  for (; i < n_bytes; ++i) d[i] = s[i];
}

// A 16-bit unit at an odd address cannot be read as a unit; such text is taken through byte
// moves.
bool IsUnitAligned(const void* p) { return (reinterpret_cast<uintptr_t>(p) & 1) == 0; }

char16_t UnitAt(const char16_t* p) {
  char16_t unit;
  __builtin_memcpy(&unit, p, sizeof unit);
  return unit;
}

}  // namespace

size_t UnitLength(const char* s) { return Scans().length8(s); }

size_t UnitLength(const char16_t* s) {
  if (IsUnitAligned(s)) return Scans().length16(s);
  size_t n = 0;
  while (UnitAt(s + n) != 0) ++n;
  return n;
}

char* CopyUnits(char* dst, const char* src) { return Scans().copy8(dst, src); }

char16_t* CopyUnits(char16_t* dst, const char16_t* src) {
  if (IsUnitAligned(src) && IsUnitAligned(dst)) return Scans().copy16(dst, src);
  size_t length = UnitLength(src);
  MoveForward(dst, src, length + 1);
  return dst + length;
}

int16_t QuickMatchNarrow(const uint16_t* upper, bool builtin_upper, const char* a, const char* b, size_t limit) {
  return Scans().quick8(upper, builtin_upper, a, b, limit);
}

template <class Unit>
size_t BoundedUnitLength(const Unit* s, size_t max_units) {
  size_t n = 0;
  while (n < max_units && s[n] != 0) ++n;
  return n;
}

template <class Unit>
Unit* FindUnit(const Unit* s, Unit ch, size_t max_units) {
  for (size_t n = 0; n < max_units && s[n] != 0; ++n) {
    if (s[n] == ch) return const_cast<Unit*>(s + n);
  }
  return nullptr;
}

template <class Unit>
void FillUnits(Unit* dst, Unit value, size_t count) {
  uint64_t pattern = sizeof(Unit) == 1 ? 0x0101010101010101ull * static_cast<uint8_t>(value)
                                       : 0x0001000100010001ull * static_cast<uint16_t>(value);
  auto* out = reinterpret_cast<char*>(dst);
  size_t n_bytes = count * sizeof(Unit);
  size_t i = 0;
  for (; i + 8 <= n_bytes; i += 8) *reinterpret_cast<UnalignedWord*>(out + i) = pattern;
  for (; i < n_bytes; i += sizeof(Unit)) __builtin_memcpy(out + i, &value, sizeof(Unit));
}

template <class Unit>
void CopyPadded(Unit* dst, const Unit* src, size_t n) {
  size_t length = BoundedUnitLength(src, n);
  MoveForward(dst, src, length);
  FillUnits(dst + length, Unit{0}, n - length);
}

template <class Unit>
void MoveUnitsDown(Unit* dst, const Unit* src, size_t count) {
  MoveForward(dst, src, count);
}

template size_t BoundedUnitLength<char>(const char*, size_t);
template size_t BoundedUnitLength<char16_t>(const char16_t*, size_t);
template char* FindUnit<char>(const char*, char, size_t);
template char16_t* FindUnit<char16_t>(const char16_t*, char16_t, size_t);
template void FillUnits<char>(char*, char, size_t);
template void FillUnits<char16_t>(char16_t*, char16_t, size_t);
template void CopyPadded<char>(char*, const char*, size_t);
template void CopyPadded<char16_t>(char16_t*, const char16_t*, size_t);
template void MoveUnitsDown<char>(char*, const char*, size_t);
template void MoveUnitsDown<char16_t>(char16_t*, const char16_t*, size_t);

}  // namespace qxw32
