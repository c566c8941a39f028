// Opening a conversion: the three walks that decide every cell, then the substitution pairs.
#include <atomic>
#include <cstring>

#include "charset/conversion.h"
#include "qxw32/base.h"

namespace qxw32 {
namespace {

// What a source code without a target equivalent becomes under the class. The classes of
// kinds 0, 1 and 2 have no settled meaning; they drop such characters.
TConversionClass KindCell(const TConversionDefinition& definition, uint16_t code) {
  switch (definition.kind) {
    case kKindBreak: return {kBreak, 0};
    // QX_GetConversionInfo may store a replacement while other threads convert.
    case kKindReplace: {
      uint16_t& replacement = const_cast<uint16_t&>(definition.replacement);
      return {kReplace, std::atomic_ref<uint16_t>(replacement).load(std::memory_order_relaxed)};
    }
    case kKindEscape: return {kEscape, code};
    default: return {kDrop, 0};
  }
}

// The terminator maps to the terminator under every class, so that a counted buffer keeps its
// zeros.
bool SetMapping(TConversion& c, uint16_t source, uint16_t target) {
  TConversionClass cell = (target != 0 || source == 0) ? TConversionClass{kMapped, target} : KindCell(*c.definition, source);
  return c.cells.Set(source, cell);
}

bool BuildCells(TConversion& c) {
  TCharacterSet& source = *c.source;
  TCharacterSet& target = *c.target;
  if (source.IsSingleByte()) {
    for (int s = 0; s < 256; ++s) {
      uint16_t unicode = source.ToUnicode(static_cast<uint16_t>(s));
      uint16_t t = unicode != 0 ? target.FromUnicode(unicode) : 0;
      if (!SetMapping(c, static_cast<uint16_t>(s), t)) return false;
    }
  } else if (target.IsSingleByte() && source.Kind() == kUnicodeSet) {
    // Source codes no target byte reaches stay undecided until they are met. A multibyte
    // source takes the walk over its own codes instead: it may have several codes for one
    // character (WIN932 has the JIS 0x81BF and the NEC 0x879B for U+2229), and a target byte
    // reaches only the one the reverse map keeps, so the others would be dropped.
    if (!SetMapping(c, 0, 0)) return false;
    for (int t = 1; t < 256; ++t) {
      uint16_t unicode = target.ToUnicode(static_cast<uint16_t>(t));
      uint16_t s = unicode != 0 ? source.FromUnicode(unicode) : 0;
      if (s != 0 && !SetMapping(c, s, static_cast<uint16_t>(t))) return false;
    }
  } else {
    if (!SetMapping(c, 0, 0)) return false;
    for (uint32_t code = 1; code <= 0xFFFF; ++code) {
      uint16_t unicode = source.ToUnicode(static_cast<uint16_t>(code));
      if (unicode != 0 && !SetMapping(c, static_cast<uint16_t>(code), target.FromUnicode(unicode))) return false;
    }
  }
  return c.cells.ok() && source.reverse_ok() && target.reverse_ok();
}

// Encodes units (little-endian u16) into set codes; a unit the set lacks is left out but
// counted. The side ends where the next code would not fit in its 32 bytes.
void EncodeSide(TCharacterSet& set, const uint8_t* units, size_t n_units, uint8_t* out, uint8_t* n_bytes,
                uint8_t* n_chars) {
  size_t bytes = 0, chars = 0;
  for (size_t i = 0; i < n_units && chars < 0xFF; ++i) {
    uint16_t code = set.FromUnicode(charset_format::U16At(units, 2 * i));
    if (code != 0) {
      size_t written = set.WriteCode(code, out + bytes, kSubstitutionBytes - bytes);
      if (written == 0) break;
      bytes += written;
    }
    ++chars;
  }
  *n_bytes = static_cast<uint8_t>(bytes);
  *n_chars = static_cast<uint8_t>(chars);
}

bool ApplyPairs(TConversion& c) {
  const TConversionDefinition& definition = *c.definition;
  if (definition.pair_count == 0) return true;
  c.records = static_cast<SubstitutionRecord*>(AllocOrNull(sizeof(SubstitutionRecord) * definition.pair_count));
  if (c.records == nullptr) return false;
  return definition.ForEachPair([&](const uint8_t* source, size_t source_units, const uint8_t* target,
                                    size_t target_units) {
    if (source_units == 0) return true;
    uint16_t first = c.source->FromUnicode(charset_format::U16At(source, 0));
    if (first == 0) return true;
    SubstitutionRecord& record = c.records[c.record_count];
    record = SubstitutionRecord{};
    EncodeSide(*c.source, source, source_units, record.source, &record.source_bytes, &record.source_chars);
    EncodeSide(*c.target, target, target_units, record.target, &record.target_bytes, &record.target_chars);
    TConversionClass cell = c.cells.Get(first);
    if (cell.action == kChain) {
      record.previous = cell.value;
      record.saved = c.records[cell.value].saved;
    } else {
      record.previous = kNoRecord;
      record.saved = cell;
    }
    if (!c.cells.Set(first, TConversionClass{kChain, c.record_count})) return false;
    ++c.record_count;
    return true;
  });
}

// The pairs look their characters up in reverse maps that the cell walks may not have needed,
// so those maps are built only then; one that ran out of memory answers no code for anything,
// and would have left every pair out of a conversion that opens as if complete.
bool PairsSawBothSets(const TConversion& c) { return c.source->reverse_ok() && c.target->reverse_ok(); }

void CopyName(char* field, const char* name) {
  size_t n = strnlen(name, charset_format::kNameSize - 1);
  std::memcpy(field, name, n);
  field[n] = '\0';
}

// Fills direct_codes from the cells, for a multibyte source lead_bytes and lead_ranges, and
// chooses the block reader and code packer; false when the table cannot be allocated.
bool BuildDirectCodes(TConversion& c) {
  c.direct_codes = static_cast<uint16_t*>(AllocOrNull(65536 * sizeof(uint16_t)));
  if (c.direct_codes == nullptr) return false;
  for (uint32_t code = 0; code <= 0xFFFF; ++code) {
    TConversionClass cell = c.cells.Get(static_cast<uint16_t>(code));
    c.direct_codes[code] = cell.action == kMapped ? cell.value : 0;
  }
  if (c.source->Kind() == kMultiByteSet) {
    const auto* set = static_cast<const TMultiByte*>(c.source);
    for (int b = 1; b < 256; ++b) c.lead_bytes[b] = set->IsOneByte(static_cast<uint8_t>(b)) ? 0 : 1;
    c.lead_ranges = MakeLeadRanges(c.lead_bytes);
    if (c.lead_ranges.count != 0) c.read_block = ChooseBlockReader();
  }
  if (c.source->Kind() == kUnicodeSet && c.target->Kind() == kMultiByteSet) c.pack_codes = ChooseCodePacker();
  return true;
}

}  // namespace

TConversion::~TConversion() {
  delete source;
  delete target;
  delete definition;
  FreeIfNotNull(records);
  FreeIfNotNull(direct_codes);
}

TConversionClass TConversion::LateCell(uint16_t code) const { return KindCell(*definition, code); }

int32_t BuildConversion(const char* source, const char* target, const char* class_name, Client* client,
                        TConversion** result) {
  *result = nullptr;
  if (source == nullptr || target == nullptr || std::strlen(source) >= charset_format::kNameSize ||
      std::strlen(target) >= charset_format::kNameSize) {
    return QXERR_INVALID_CONVERSION;
  }
  auto* c = new (std::nothrow) TConversion();
  if (c == nullptr) return QXERR_INVALID_CONVERSION;
  CopyName(c->source_name, source);
  CopyName(c->target_name, target);
  c->source = CreateCharacterSet(source, client);
  c->target = CreateCharacterSet(target, client);
  c->definition = new (std::nothrow) TConversionDefinition();
  bool ok = c->source != nullptr && c->target != nullptr && c->definition != nullptr && c->source->IsValid() &&
            c->target->IsValid() && c->definition->Load(class_name) && BuildCells(*c) && ApplyPairs(*c) &&
            PairsSawBothSets(*c);
  if (!ok) {
    delete c;
    return QXERR_INVALID_CONVERSION;
  }
  // Converting never allocates: a page the build did not touch reads as undecided.
  c->cells.StopGrowing();
  if (!c->source->IsSingleByte() && !BuildDirectCodes(*c)) {
    delete c;
    return QXERR_INVALID_CONVERSION;
  }
  if (c->source->IsSingleByte() && c->target->IsSingleByte()) {
    // The terminator stays with the full loop, which knows the mode.
    c->direct[0] = TConversion::kNotDirect;
    for (int b = 1; b < 256; ++b) {
      TConversionClass cell = c->cells.Get(static_cast<uint16_t>(b));
      bool direct = cell.action == kMapped || cell.action == kReplace;
      c->direct[b] = direct ? static_cast<uint8_t>(cell.value) : TConversion::kNotDirect;
    }
  }
  c->engine = SelectEngine(c->source->Kind(), c->target->Kind());
  c->valid = true;
  *result = c;
  return QXERR_OK;
}

}  // namespace qxw32
