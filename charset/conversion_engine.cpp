// The converting loop, written once over how the source is read and how the target is written;
// one instance per pair of set kinds, chosen at open.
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
  explicit MultiByteSource(const TConversion& c)
      : set(static_cast<const TMultiByte*>(c.source)),
        cells(c.cells),
        page0(c.direct_pages[0]),
        lead_pages(c.lead_pages) {}
  // As TMultiByte::ReadChar reads, without a virtual call per character.
  uint16_t Read(const uint8_t* p, size_t* n_bytes) const {
    if (set->IsOneByte(p[0]) || p[0] == 0 || p[1] == 0) {
      *n_bytes = 1;
      return p[0];
    }
    *n_bytes = 2;
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
  }
  TConversionClass Cell(uint16_t code) const { return cells.Get(code); }
  // The target code of the character at p when its cell maps it straight to one, with its
  // bytes in *n_bytes; else 0. A pair's second byte of 0 finds 0 too, since no code has it.
  uint16_t Direct(const uint8_t* p, size_t* n_bytes) const {
    const uint16_t* page = lead_pages[p[0]];
    if (page == nullptr) {
      *n_bytes = 1;
      return page0[p[0]];
    }
    *n_bytes = 2;
    return page[p[1]];
  }
  const TMultiByte* set;
  const THugeArray<TConversionClass>& cells;
  const uint16_t* page0;
  const uint16_t* const* lead_pages;
};

struct SingleByteTarget {
  static constexpr size_t kEscapeBytes = 0;
  static size_t Size(uint16_t) { return 1; }
  static void Put(uint16_t code, uint8_t* p) { p[0] = static_cast<uint8_t>(code); }
  static void PutEscape(uint16_t, uint8_t*) {}
};

struct UnicodeTarget {
  static constexpr size_t kEscapeBytes = 4;
  static size_t Size(uint16_t) { return 2; }
  static void Put(uint16_t code, uint8_t* p) { std::memcpy(p, &code, 2); }
  static void PutEscape(uint16_t code, uint8_t* p) {
    const uint16_t units[2] = {0x005C, code};
    std::memcpy(p, units, 4);
  }
};

struct MultiByteTarget {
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

template <class Source, class Target>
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
    if constexpr (std::is_same_v<Source, SingleByteSource> && std::is_same_v<Target, SingleByteTarget>) {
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
    if constexpr (std::is_same_v<Source, MultiByteSource>) {
      // Characters that map straight to a target code, in a loop of their own; whatever else
      // comes (a zero, a chain, an undecided code, a full destination) goes the full way.
      // No code takes more than two bytes, so this many characters fit whatever they are.
      size_t run = (size - out_at) / 2;
      if (counted && limit - consumed < run) run = limit - consumed;
      size_t i = 0;
      for (; i < run; ++i) {
        size_t n;
        // The terminator's code 0 has no direct target, so a zero ends the loop here too.
        const uint16_t target = in.Direct(source + in_at, &n);
        if (target == 0) break;
        Target::Put(target, out + out_at);
        out_at += Target::Size(target);
        in_at += n;
      }
      consumed += static_cast<uint32_t>(i);
      if (i != 0) continue;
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

template <class Source>
ConvertEngine ForTarget(CharacterSetKind target) {
  switch (target) {
    case kUnicodeSet: return Run<Source, UnicodeTarget>;
    case kMultiByteSet: return Run<Source, MultiByteTarget>;
    default: return Run<Source, SingleByteTarget>;
  }
}

}  // namespace

ConvertEngine SelectEngine(CharacterSetKind source, CharacterSetKind target) {
  switch (source) {
    case kUnicodeSet: return ForTarget<UnicodeSource>(target);
    case kMultiByteSet: return ForTarget<MultiByteSource>(target);
    default: return ForTarget<SingleByteSource>(target);
  }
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
