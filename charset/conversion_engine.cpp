// The converting loop, written once over how the source is read and how the target is written;
// one instance per pair of set kinds, chosen at open.
#include <algorithm>
#include <cstring>
#include <type_traits>

#include "charset/conversion.h"
#include "qxw32/base.h"

namespace qxw32 {
namespace {

struct SingleByteSource {
  static constexpr size_t kUnitBytes = 1;
  // Walk 1 sets all 256 codes, so page 0 exists.
  explicit SingleByteSource(const TConversion& c) : page0(c.cells.Page(0)) {}
  uint16_t Read(const uint8_t* p, size_t* n_bytes) const {
    *n_bytes = 1;
    return p[0];
  }
  TConversionClass Cell(uint16_t code) const { return page0[code]; }
  const TConversionClass* page0;
};

struct UnicodeSource {
  static constexpr size_t kUnitBytes = 2;
  explicit UnicodeSource(const TConversion& c) : cells(c.cells) {}
  uint16_t Read(const uint8_t* p, size_t* n_bytes) const {
    uint16_t unit;
    std::memcpy(&unit, p, sizeof(unit));
    *n_bytes = 2;
    return unit;
  }
  TConversionClass Cell(uint16_t code) const { return cells.Get(code); }
  const THugeArray<TConversionClass>& cells;
};

struct MultiByteSource {
  static constexpr size_t kUnitBytes = 1;
  explicit MultiByteSource(const TConversion& c) : cells(c.cells), lead_bytes(c.lead_bytes) {}
  // As TMultiByte::ReadChar reads, without a virtual call per character.
  uint16_t Read(const uint8_t* p, size_t* n_bytes) const {
    if (lead_bytes[p[0]] == 0 || p[1] == 0) {
      *n_bytes = 1;
      return p[0];
    }
    *n_bytes = 2;
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
  }
  TConversionClass Cell(uint16_t code) const { return cells.Get(code); }
  const THugeArray<TConversionClass>& cells;
  const uint8_t* lead_bytes;
};

// kFixedBytes: the bytes every code takes, or 0 when they vary.
struct SingleByteTarget {
  static constexpr size_t kFixedBytes = 1;
  static constexpr size_t kEscapeBytes = 0;
  static size_t Size(uint16_t) { return 1; }
  static void Put(uint16_t code, uint8_t* p) { p[0] = static_cast<uint8_t>(code); }
  static void PutEscape(uint16_t, uint8_t*) {}
};

struct UnicodeTarget {
  static constexpr size_t kFixedBytes = 2;
  static constexpr size_t kEscapeBytes = 4;
  static size_t Size(uint16_t) { return 2; }
  static void Put(uint16_t code, uint8_t* p) { std::memcpy(p, &code, 2); }
  static void PutEscape(uint16_t code, uint8_t* p) {
    const uint16_t units[2] = {0x005C, code};
    std::memcpy(p, units, 4);
  }
};

struct MultiByteTarget {
  static constexpr size_t kFixedBytes = 0;
  static constexpr size_t kEscapeBytes = 0;
  static size_t Size(uint16_t code) { return code < 256 ? 1 : 2; }
  static void Put(uint16_t code, uint8_t* p) {
    if (code < 256) {
      p[0] = static_cast<uint8_t>(code);
    } else {
      p[0] = static_cast<uint8_t>(code >> 8);
      p[1] = static_cast<uint8_t>(code);
    }
  }
  // Two bytes: the code's, and after a one-byte code one more that the caller writes over;
  // answers the code's size. Arithmetic rather than a comparison, so that no branch follows
  // where text switches between one-byte and two-byte characters.
  static size_t PutOver(uint16_t code, uint8_t* p) {
    const unsigned two = (code + 0xFF00u) >> 16;
    p[0] = static_cast<uint8_t>(code >> (8 * two));
    p[1] = static_cast<uint8_t>(code);
    return 1 + two;
  }
  static void PutEscape(uint16_t, uint8_t*) {}
};

// Whether the record's source equals the text at p, compared unit by unit. Record units are
// never 0, so the comparison stops at a terminator and reads nothing past it.
template <size_t kUnitBytes>
bool SourceMatches(const SubstitutionRecord& record, const uint8_t* p) {
  for (size_t i = 0; i < record.source_bytes; i += kUnitBytes) {
    if (std::memcmp(record.source + i, p + i, kUnitBytes) != 0) return false;
  }
  return true;
}

// The first record of the chain that applies here, or null.
template <class Source>
const SubstitutionRecord* FindRecord(const TConversion& c, uint16_t index, const uint8_t* p, uint32_t chars_left,
                                     size_t room) {
  while (index != kNoRecord && index < c.record_count) {
    const SubstitutionRecord& record = c.records[index];
    if (record.source_chars <= chars_left && record.target_bytes <= room &&
        SourceMatches<Source::kUnitBytes>(record, p)) {
      return &record;
    }
    index = record.previous;
  }
  return nullptr;
}

// What a run of directly mapped characters did: characters converted, bytes read and written.
struct DirectRun {
  size_t chars = 0;
  size_t in = 0;
  size_t out = 0;
};

// Converts kBlocks blocks of 64 bytes from the character at from + run.in, as far as their
// characters map straight to a target code; false when one does not, where the run stops. The
// blocks' codes are looked up in one loop, so that its one hard-to-predict end is shared by them.
template <class Target, size_t kBlocks>
bool ConvertBlocks(const TConversion& c, const uint8_t* from, uint8_t* to, DirectRun& run) {
  uint16_t codes[(kBlocks - 1) * 64 + kBlockCodes];
  size_t first_code[kBlocks];
  uint64_t starts[kBlocks];
  size_t n = 0;
  uint64_t carry = 0;
  for (size_t b = 0; b < kBlocks; ++b) {
    const BlockCharacters block = c.read_block(from + run.in + 64 * b, c.lead_ranges, carry, codes + n);
    first_code[b] = n;
    starts[b] = block.starts;
    n += block.count;
    carry = block.carry;
  }
  const uint16_t* direct = c.direct_codes;
  uint8_t* out = to + run.out;
#pragma GCC unroll 4
  for (size_t j = 0; j < n; ++j) {
    const uint16_t target = direct[codes[j]];
    if (target == 0) {
      size_t b = kBlocks - 1;
      while (first_code[b] > j) --b;
      run.chars += j;
      run.in += 64 * b + NthStart(starts[b], j - first_code[b]);
      run.out = Target::kFixedBytes != 0 ? run.out + j * Target::kFixedBytes : static_cast<size_t>(out - to);
      return false;
    }
    if constexpr (Target::kFixedBytes != 0) {
      Target::Put(target, out + j * Target::kFixedBytes);
    } else {
      Target::Put(target, out);
      out += Target::Size(target);
    }
  }
  run.chars += n;
  run.in += 64 * kBlocks + carry;
  run.out = Target::kFixedBytes != 0 ? run.out + n * Target::kFixedBytes : static_cast<size_t>(out - to);
  return true;
}

// From the character at from, the characters whose targets direct_codes holds, at most
// max_chars; the destination has room for two bytes each. Whole blocks of 64 bytes are taken
// only where the bytes they read (and the one after them) are known to be there: those of the
// readable_chars characters still counted, each of at least one byte, or the readable_bytes
// before the terminator. Else characters are read one at a time, each as the full path reads.
template <class Target>
DirectRun DirectFromMultiByte(const TConversion& c, const uint8_t* from, size_t max_chars, size_t readable_chars,
                              size_t readable_bytes, uint8_t* to) {
  DirectRun run;
  auto blocks_fit = [&](size_t blocks) {
    return run.chars + 64 * blocks <= max_chars &&
           (run.chars + 64 * blocks + 1 <= readable_chars || run.in + 64 * blocks + 1 <= readable_bytes);
  };
  if (c.read_block != nullptr) {
    constexpr size_t kGroup = 8;
    while (blocks_fit(kGroup)) {
      if (!ConvertBlocks<Target, kGroup>(c, from, to, run)) return run;
    }
    while (blocks_fit(1)) {
      if (!ConvertBlocks<Target, 1>(c, from, to, run)) return run;
    }
  }
  const uint16_t* direct = c.direct_codes;
  for (; run.chars < max_chars; ++run.chars) {
    const uint8_t* p = from + run.in;
    const uint8_t lead = c.lead_bytes[p[0]];
    const uint16_t target = direct[lead != 0 ? p[0] << 8 | p[1] : p[0]];
    if (target == 0) break;
    Target::Put(target, to + run.out);
    run.out += Target::Size(target);
    run.in += 1 + lead;
  }
  return run;
}

// From the unit at from, the units whose targets direct_codes holds, at most max_chars; the
// destination has room for two bytes each.
template <class Target>
DirectRun DirectFromUnicode(const TConversion& c, const uint8_t* from, size_t max_chars, uint8_t* to) {
  auto target_at = [direct = c.direct_codes, from](size_t i) {
    uint16_t unit;
    std::memcpy(&unit, from + 2 * i, sizeof(unit));
    return direct[unit];
  };
  DirectRun run;
  if constexpr (Target::kFixedBytes != 0) {
    for (; run.chars < max_chars; ++run.chars) {
      const uint16_t target = target_at(run.chars);
      if (target == 0) break;
      Target::Put(target, to + run.chars * Target::kFixedBytes);
    }
    run.out = run.chars * Target::kFixedBytes;
  } else {
    uint8_t* out = to;
    size_t i = 0;
    // Groups are written once the next group is known to map too, whose bytes then write over
    // what the packer left past the group's end. A group's units are read one after another
    // up to the first that does not map, so that nothing past a terminator is read.
    if (c.pack_codes != nullptr) {
      // Four units' targets as one word, false at the first that does not map.
      auto look_up_four = [&](size_t at, uint64_t& word) {
        word = 0;
#pragma GCC unroll 4
        for (size_t j = 0; j < 4; ++j) {
          const uint16_t target = target_at(at + j);
          if (target == 0) return false;
          word |= static_cast<uint64_t>(target) << (16 * j);
        }
        return true;
      };
      auto look_up = [&](size_t at, CodeGroup& group) {
        return look_up_four(at, group.low) && look_up_four(at + 4, group.high);
      };
      CodeGroup group, next;
      if (2 * kPackedCodes <= max_chars && look_up(0, group)) {
        for (; i + 2 * kPackedCodes <= max_chars && look_up(i + kPackedCodes, next); i += kPackedCodes) {
          out += c.pack_codes(group, out);
          group = next;
        }
      }
    }
    if (i < max_chars && target_at(i) != 0) {
      // Codes of one byte and of two alternate without a branch between them: PutOver writes
      // two bytes whatever the code, the second of which, after a one-byte code, the next
      // character writes over. So every character but the last is written so, once the next
      // is known.
      uint16_t target = target_at(i);
#pragma GCC unroll 4
      for (; i + 1 < max_chars; ++i) {
        const uint16_t next = target_at(i + 1);
        if (next == 0) break;
        out += Target::PutOver(target, out);
        target = next;
      }
      Target::Put(target, out);
      out += Target::Size(target);
      ++i;
    }
    run.chars = i;
    run.out = static_cast<size_t>(out - to);
  }
  run.in = 2 * run.chars;
  return run;
}

// With kDirectRuns false, every character takes its cell: the loop as the direct runs must
// agree with it.
template <class Source, class Target, bool kDirectRuns>
int32_t Run(TConversion& c, const ConvertRequest& r) {
  const Source in(c);
  const uint8_t* source = r.source;
  uint8_t* out = r.destination;
  const size_t size = r.size;
  const bool counted = r.mode != ConvertMode::kString;
  const bool stops_at_zero = r.mode != ConvertMode::kBuffer;
  const uint32_t limit = counted ? *r.count : 0;
  size_t in_at = 0, out_at = 0;
  uint32_t consumed = 0;
  // How far the source is known to reach, where it ends at a terminator.
  size_t known_end = 0;
  bool end_found = false;
  int32_t status = QXERR_OK;
  for (;;) {
    if (counted && consumed >= limit) {
      if (r.mode == ConvertMode::kCounted && Target::Size(0) <= size - out_at) Target::Put(0, out + out_at);
      break;
    }
    if (out_at >= size) {
      status = QXERR_CONVERSION_OVERFLOW;
      break;
    }
    if constexpr (kDirectRuns && std::is_same_v<Source, SingleByteSource> && std::is_same_v<Target, SingleByteTarget>) {
      size_t run = size - out_at;
      if (counted && limit - consumed < run) run = limit - consumed;
      const uint8_t* from = source + in_at;
      uint8_t* to = out + out_at;
      const uint16_t* direct = c.direct;
      size_t i = 0;
      for (; i < run; ++i) {
        uint16_t byte = direct[from[i]];
        if (byte == TConversion::kNotDirect) break;
        to[i] = static_cast<uint8_t>(byte);
      }
      in_at += i;
      out_at += i;
      consumed += static_cast<uint32_t>(i);
      if (i == run) continue;
    }
    if constexpr (kDirectRuns && !std::is_same_v<Source, SingleByteSource>) {
      // Characters that map straight to a target code, in a loop of their own; whatever else
      // comes (a zero, a chain, an undecided code, a full destination) goes the full way.
      // No code takes more than two bytes, so this many characters fit whatever they are.
      size_t run = (size - out_at) / 2;
      if (counted && limit - consumed < run) run = limit - consumed;
      DirectRun done;
      if constexpr (std::is_same_v<Source, MultiByteSource>) {
        size_t readable_chars = 0, readable_bytes = 0;
        if (!stops_at_zero) {
          readable_chars = limit - consumed;
        } else if (run >= 64) {
          // The terminator is looked for only as far as this run could read, and each byte once.
          size_t want = in_at + 2 * run + 1;
          if (counted) want = std::min(want, in_at + (limit - consumed));
          if (!end_found && known_end < want) {
            const void* zero = std::memchr(source + known_end, 0, want - known_end);
            end_found = zero != nullptr;
            known_end = end_found ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - source) + 1 : want;
          }
          readable_bytes = known_end > in_at ? known_end - in_at : 0;
        }
        done = DirectFromMultiByte<Target>(c, source + in_at, run, readable_chars, readable_bytes, out + out_at);
      } else {
        done = DirectFromUnicode<Target>(c, source + in_at, run, out + out_at);
      }
      in_at += done.in;
      out_at += done.out;
      consumed += static_cast<uint32_t>(done.chars);
      if (done.chars != 0) continue;
    }
    size_t n_bytes;
    uint16_t code = in.Read(source + in_at, &n_bytes);
    if (code == 0 && stops_at_zero) {
      if (Target::Size(0) > size - out_at) {
        status = QXERR_CONVERSION_OVERFLOW;
      } else {
        Target::Put(0, out + out_at);
      }
      break;
    }
    TConversionClass cell = in.Cell(code);
    if (cell.action == kChain) {
      uint32_t chars_left = counted ? limit - consumed : 0xFFFFFFFFu;
      const SubstitutionRecord* record = FindRecord<Source>(c, cell.value, source + in_at, chars_left, size - out_at);
      if (record != nullptr) {
        std::memcpy(out + out_at, record->target, record->target_bytes);
        out_at += record->target_bytes;
        in_at += record->source_bytes;
        consumed += record->source_chars;
        continue;
      }
      cell = cell.value < c.record_count ? c.records[cell.value].saved : TConversionClass{kDrop, 0};
    }
    if (cell.action == kUndecided) cell = c.LateCell(code);
    if (cell.action == kMapped || cell.action == kReplace) {
      size_t need = Target::Size(cell.value);
      if (need > size - out_at) {
        status = QXERR_CONVERSION_OVERFLOW;
        break;
      }
      Target::Put(cell.value, out + out_at);
      out_at += need;
    } else if (cell.action == kEscape && Target::kEscapeBytes != 0) {
      if (Target::kEscapeBytes > size - out_at) {
        status = QXERR_CONVERSION_OVERFLOW;
        break;
      }
      Target::PutEscape(cell.value, out + out_at);
      out_at += Target::kEscapeBytes;
    } else if (cell.action == kBreak) {
      status = QXERR_CONVERSION_BREAK;
      break;
    }
    in_at += n_bytes;
    ++consumed;
  }
  if (counted) *r.count = static_cast<uint16_t>(consumed);
  return status;
}

template <class Source, bool kDirectRuns>
ConvertEngine ForTarget(CharacterSetKind target) {
  switch (target) {
    case kUnicodeSet: return Run<Source, UnicodeTarget, kDirectRuns>;
    case kMultiByteSet: return Run<Source, MultiByteTarget, kDirectRuns>;
    default: return Run<Source, SingleByteTarget, kDirectRuns>;
  }
}

template <bool kDirectRuns>
ConvertEngine ForSource(CharacterSetKind source, CharacterSetKind target) {
  switch (source) {
    case kUnicodeSet: return ForTarget<UnicodeSource, kDirectRuns>(target);
    case kMultiByteSet: return ForTarget<MultiByteSource, kDirectRuns>(target);
    default: return ForTarget<SingleByteSource, kDirectRuns>(target);
  }
}

}  // namespace

ConvertEngine SelectEngine(CharacterSetKind source, CharacterSetKind target) {
  return ForSource<true>(source, target);
}

ConvertEngine SelectPlainEngine(CharacterSetKind source, CharacterSetKind target) {
  return ForSource<false>(source, target);
}

int32_t ConvertInPlace(const TConversion& c, uint8_t* text, long length) {
  const TConversionClass* page0 = c.cells.Page(0);
  if (page0 == nullptr) return QXERR_CONVERSION_NOT_SINGLE_BYTE;
  bool incomplete = false;
  for (long i = 0; length < 0 ? text[i] != 0 : i < length; ++i) {
    TConversionClass cell = page0[text[i]];
    // Substitutions change lengths, so in place only their saved cell counts.
    if (cell.action == kChain) cell = cell.value < c.record_count ? c.records[cell.value].saved : TConversionClass{};
    if (cell.action == kMapped || cell.action == kReplace) {
      text[i] = static_cast<uint8_t>(cell.value);
    } else {
      incomplete = true;
    }
  }
  return incomplete ? QXERR_CONVERSION_INCOMPLETE : QXERR_OK;
}

}  // namespace qxw32
