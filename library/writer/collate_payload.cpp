/*
 * Builds the payload of a collate record from a plan: a header, then either a module record or the
 * level tables followed by the contraction table. The plan is checked first, so that the later
 * narrowing casts lose nothing. Contractions are written to a buffer of their own before the
 * header, because the header needs their size and the level tables need the index of each group.
 */
#include "library/writer/collate_payload.h"

#include <map>

namespace qxw32::writer {
namespace {

// The header has exactly eight flag bytes and eight fill words, whatever the number of levels in
// use.
constexpr size_t kMaxLevels = 8;
constexpr size_t kMaxContractionBytes = 0xFFFF;
constexpr size_t kMaxGroupIndex = 0x7FFF;
// Set in a level table entry, this bit says the low 15 bits are a contraction record index and not
// a weight. Hence weights must stay below 0x8000 and indexes must not exceed 0x7FFF.
constexpr uint16_t kGroupBit = 0x8000;

bool FitsVariant(Variant variant, uint16_t value) { return variant != Variant::kNarrow || value <= 0xFF; }

// Contractions need levels, and a module name excludes them, since the module record takes the
// place of the tables.
bool PlanIsStorable(Variant variant, const CollatePlan& plan) {
  if (plan.levels.size() > kMaxLevels) return false;
  if (plan.levels.empty() && !plan.contractions.empty()) return false;
  if (!plan.extension_module.empty() &&
      (!plan.levels.empty() || plan.extension_module.size() > kMaxExtensionModuleName ||
       plan.extension_module.find('\0') != std::string::npos)) {
    return false;
  }
  for (const CollateLevelPlan& level : plan.levels) {
    for (const auto& [ch, weight] : level.weights) {
      if (weight >= kGroupBit || !FitsVariant(variant, ch) || !FitsVariant(variant, weight)) return false;
    }
  }
  for (const ContractionPlan& c : plan.contractions) {
    // Both lengths are stored in one byte of the record head. A contraction without characters is
    // refused because its first character selects the group and a count of zero marks the group's
    // last record.
    if (c.chars.empty() || c.chars.size() > 0xFF || c.weights.size() > plan.levels.size()) return false;
    for (uint16_t ch : c.chars) {
      if (!FitsVariant(variant, ch)) return false;
    }
    for (const std::vector<uint16_t>& weights : c.weights) {
      if (weights.size() > 0xFF) return false;
      for (uint16_t w : weights) {
        if (w >= kGroupBit || !FitsVariant(variant, w)) return false;
      }
    }
  }
  return true;
}

struct Geometry {
  size_t unit = 1;
  size_t max_contraction = 0;
  size_t max_expansion = 0;
  size_t record_size = 0;
};

Geometry MeasureRecords(Variant variant, const CollatePlan& plan) {
  Geometry g;
  g.unit = variant == Variant::kNarrow ? 1 : 2;
  if (plan.contractions.empty()) return g;
  g.max_expansion = 1;  // the group's last record holds the character's own weight
  for (const ContractionPlan& c : plan.contractions) {
    if (c.chars.size() > g.max_contraction) g.max_contraction = c.chars.size();
    for (const std::vector<uint16_t>& weights : c.weights) {
      if (weights.size() > g.max_expansion) g.max_expansion = weights.size();
    }
  }
  // All records share one size, so a reader can find one by index. With 2 levels, 3 characters and
  // 2 weights at most, a Wide record takes 2 + (3 + 2 * 2) * 2 = 16 bytes and a Narrow one 9.
  g.record_size = 2 + (g.max_contraction + plan.levels.size() * g.max_expansion) * g.unit;
  return g;
}

void WriteUnit(ByteWriter& out, size_t unit, uint16_t value) {
  if (unit == 1) {
    out.U8(static_cast<uint8_t>(value));
  } else {
    out.U16(value);
  }
}

// chars empty: the group's last record, whose first slot per level is the character's weight.
void WriteRecord(ByteWriter& out, const Geometry& g, const std::vector<uint16_t>& chars,
                 const std::vector<std::vector<uint16_t>>& weights, size_t level_count) {
  // The stored count is the longest weight list of any level, and at least 1. Shorter lists and
  // unused character slots are filled with zeros up to the common record size.
  size_t weight_count = 1;
  for (const std::vector<uint16_t>& level : weights) {
    if (level.size() > weight_count) weight_count = level.size();
  }
  out.U8(static_cast<uint8_t>(chars.size()));
  out.U8(static_cast<uint8_t>(weight_count));
  for (size_t i = 0; i < g.max_contraction; ++i) WriteUnit(out, g.unit, i < chars.size() ? chars[i] : 0);
  for (size_t level = 0; level < level_count; ++level) {
    for (size_t slot = 0; slot < g.max_expansion; ++slot) {
      bool given = level < weights.size() && slot < weights[level].size();
      WriteUnit(out, g.unit, given ? weights[level][slot] : 0);
    }
  }
}

// The contraction table, and per group's first character the index of its first record.
bool WriteContractions(ByteWriter& out, const Geometry& g, const CollatePlan& plan,
                       std::map<uint16_t, uint16_t>* group_starts) {
  // The map puts groups in ascending order of first character, while members of a group keep the
  // plan's order.
  std::map<uint16_t, std::vector<const ContractionPlan*>> groups;
  for (const ContractionPlan& c : plan.contractions) groups[c.chars[0]].push_back(&c);
  size_t index = 0;
  for (const auto& [first, members] : groups) {
    // Tested before the cast, as the start must fit beside the group bit. A first group with 2
    // members takes 3 records, so the second group starts at index 3.
    if (index > kMaxGroupIndex) return false;
    (*group_starts)[first] = static_cast<uint16_t>(index);
    for (const ContractionPlan* c : members) WriteRecord(out, g, c->chars, c->weights, plan.levels.size());
    std::vector<std::vector<uint16_t>> own(plan.levels.size());
    for (size_t level = 0; level < plan.levels.size(); ++level) {
      auto it = plan.levels[level].weights.find(first);
      // The character's own weights are kept here because BuildCollatePayload overwrites its entry
      // in every level table with the group index.
      own[level].push_back(it != plan.levels[level].weights.end() ? it->second : 0);
    }
    WriteRecord(out, g, {}, own, plan.levels.size());
    index += members.size() + 1;
  }
  return index * g.record_size <= kMaxContractionBytes;
}

void WriteHeader(ByteWriter& out, Variant variant, const CollatePlan& plan, const Geometry& g,
                 size_t contraction_size) {
  out.U16(plan.reserved);
  out.U16(static_cast<uint16_t>(plan.levels.size()));
  for (size_t level = 0; level < kMaxLevels; ++level) out.U8(level < plan.levels.size() ? plan.levels[level].flags : 0);
  for (size_t level = 0; level < kMaxLevels; ++level) out.U16(level < plan.levels.size() ? plan.levels[level].fill : 0);
  out.U16(plan.first_char);
  // A negative last_char stands for the highest character of the variant.
  out.U16(plan.last_char >= 0 ? static_cast<uint16_t>(plan.last_char) : variant == Variant::kNarrow ? 0xFF : 0xFFFF);
  out.U8(static_cast<uint8_t>(g.max_expansion));
  out.U8(static_cast<uint8_t>(g.max_contraction));
  out.U32(static_cast<uint32_t>(contraction_size));
  out.U16(static_cast<uint16_t>(g.record_size));
}

// One module-name entry: its length, its kind and the zero-terminated file name.
void WriteModuleRecord(ByteWriter& out, const std::string& module_file) {
  // The same number is written twice, first as the size of the list and then as the length of its
  // only entry. For a five-letter file name it is 4 + 5 + 1 = 10.
  const size_t entry_size = library_format::kModuleEntryHeadSize + module_file.size() + 1;
  out.U16(1);
  out.U16(static_cast<uint16_t>(entry_size));
  out.U16(static_cast<uint16_t>(entry_size));
  out.U16(library_format::kModuleNameEntry);
  out.Bytes(module_file.data(), module_file.size());
  out.U8(0);
}

}  // namespace

// Table entries are two bytes wide in every variant. Character 0x0141 lies in page 1, 130 bytes
// after the page's first entry. A payload without levels has no pages and gives kAbsentPage.
size_t CollatePayloadLayout::EntryOffset(size_t level, uint16_t ch) const {
  if (level >= pages.size()) return kAbsentPage;
  size_t page = pages[level][ch >> 8];
  return page == kAbsentPage ? kAbsentPage : page + 2 * (ch & 0xFF);
}

// An empty vector means the plan was refused, and *layout is then left untouched.
std::vector<uint8_t> BuildCollatePayload(Variant variant, const CollatePlan& plan, CollatePayloadLayout* layout) {
  if (!PlanIsStorable(variant, plan)) return {};
  Geometry g = MeasureRecords(variant, plan);
  ByteWriter contractions;
  std::map<uint16_t, uint16_t> group_starts;
  if (!WriteContractions(contractions, g, plan, &group_starts)) return {};

  ByteWriter out;
  WriteHeader(out, variant, plan, g, contractions.size());
  CollatePayloadLayout at;
  if (plan.levels.empty() && plan.extension_module.empty()) {
    out.U16(0);  // a module record without entries
    out.U16(0);
  } else if (plan.levels.empty()) {
    WriteModuleRecord(out, plan.extension_module);
  } else {
    at.pages.resize(plan.levels.size());
    std::vector<std::map<uint16_t, uint16_t>> tables;
    for (const CollateLevelPlan& level : plan.levels) {
      std::map<uint16_t, uint16_t> entries = level.weights;
      // The first character of a group gets an entry in each level, even where it has no weight,
      // so its page is always stored. Group index 3 becomes 0x8003.
      for (const auto& [first, index] : group_starts) entries[first] = static_cast<uint16_t>(kGroupBit | index);
      tables.push_back(std::move(entries));
    }
    if (variant == Variant::kNarrow) {
      for (size_t level = 0; level < tables.size(); ++level) {
        WriteCharTable(out, variant, tables[level], &at.pages[level]);
      }
    } else {
      // Every level's page map comes before the first level's pages.
      constexpr size_t kMap = library_format::kPageMapSize;
      // Each table is written whole into its own buffer, then split into map and pages, so that
      // WriteCharTable can be used unchanged.
      std::vector<ByteWriter> whole(tables.size());
      std::vector<PageOffsets> offsets(tables.size());
      for (size_t level = 0; level < tables.size(); ++level) {
        WriteCharTable(whole[level], variant, tables[level], &offsets[level]);
        out.Bytes(whole[level].bytes().data(), kMap);
      }
      for (size_t level = 0; level < tables.size(); ++level) {
        // Offsets in the level's own buffer include its 34-byte map, which now lies elsewhere.
        // With two levels, the first pages start at 40 + 2 * 34 = 108, so shift is 74 and offset
        // 34 becomes 108.
        size_t shift = out.size() - kMap;
        for (size_t page = 0; page < kCharTablePages; ++page) {
          size_t offset = offsets[level][page];
          at.pages[level][page] = offset == kAbsentPage ? kAbsentPage : offset + shift;
        }
        out.Bytes(whole[level].bytes().data() + kMap, whole[level].size() - kMap);
      }
    }
    at.contraction_table = out.size();
    at.contraction_size = contractions.size();
    at.record_size = g.record_size;
    out.Bytes(contractions.bytes());
  }
  if (layout != nullptr) *layout = at;
  return std::move(out.bytes());
}

}  // namespace qxw32::writer
