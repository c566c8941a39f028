/*
 * Checks a ctype plan and then writes it in one forward pass: class names, class table, auxiliary
 * records, the headers of all translations, and last each translation's table followed by its
 * mappings. Sequences are sorted once up front, because the indexes in a header and the records
 * written later must agree on their order. Offsets are noted in a layout as the parts are reached,
 * and the caller receives it only when the whole build succeeds.
 */
#include "library/writer/ctype_payload.h"

#include <algorithm>

namespace qxw32::writer {
namespace {

constexpr size_t kNameField = 16;
constexpr size_t kMaxClassNames = 32;
constexpr size_t kMaxTranslationCount = 8;
constexpr size_t kMaxAuxRecords = 0x7FFF;
constexpr size_t kMaxSequences = 0xFFFF;
constexpr size_t kMaxClassPageCount = 62;
// As a table entry this sends the character to the sequence mappings.
constexpr uint16_t kDefersToSequences = 0xFFFF;

// A name must be shorter than the field, so that 15 characters still leave a terminating zero. A
// zero byte inside a name would end it early for a reader.
bool NameFits(const std::string& name) {
  return !name.empty() && name.size() < kNameField && name.find('\0') == std::string::npos;
}

size_t MaxSequenceChars(Variant variant) { return variant == Variant::kNarrow ? 8 : 4; }

// An empty target is accepted, but an empty source is not: sorting, indexing and the table entries
// all read source[0] unchecked. Narrow values above 0xFF are refused because WriteChars would drop
// their high byte.
bool SequenceFits(Variant variant, const SequencePlan& s) {
  size_t max = MaxSequenceChars(variant);
  if (s.source.empty() || s.source.size() > max || s.target.size() > max) return false;
  if (variant != Variant::kNarrow) return true;
  auto wide = [](uint16_t ch) { return ch > 0xFF; };
  return std::none_of(s.source.begin(), s.source.end(), wide) && std::none_of(s.target.begin(), s.target.end(), wide);
}

// Runs before anything is written, so the narrowing casts of the counts further down cannot lose
// bits. Narrow keys of the tables are not checked here; a failing WriteCharTable ends the build
// instead.
bool PlanIsStorable(Variant variant, const CtypePlan& plan) {
  if (plan.class_names.size() > kMaxClassNames || plan.translations.size() > kMaxTranslationCount) return false;
  if (plan.aux_records.size() > kMaxAuxRecords) return false;
  if (variant != Variant::kNarrow && PageCount(plan.class_values) > kMaxClassPageCount) return false;
  if (!std::all_of(plan.class_names.begin(), plan.class_names.end(), NameFits)) return false;
  for (const TranslationPlan& t : plan.translations) {
    if (!NameFits(t.name) || t.sequences.size() > kMaxSequences) return false;
    for (const SequencePlan& s : t.sequences) {
      if (!SequenceFits(variant, s)) return false;
    }
  }
  return true;
}

// The first-sequence index of a mapping: its first character, or for Multibyte the character's
// first byte (the lead byte of a double-byte character).
uint16_t FirstKey(Variant variant, uint16_t ch) {
  return variant == Variant::kMulti && ch > 0xFF ? static_cast<uint16_t>(ch >> 8) : ch;
}

// The sort must be stable, since mappings with the same first character are tried in the order
// given. Ties on the key fall back to the whole character: in Multibyte 0x8140 and 0x8141 share
// key 0x81, yet each keeps its mappings together.
std::vector<SequencePlan> GroupByFirstCharacter(Variant variant, std::vector<SequencePlan> sequences) {
  std::stable_sort(sequences.begin(), sequences.end(), [variant](const SequencePlan& a, const SequencePlan& b) {
    uint16_t ka = FirstKey(variant, a.source[0]), kb = FirstKey(variant, b.source[0]);
    return ka != kb ? ka < kb : a.source[0] < b.source[0];
  });
  return sequences;
}

// Writes the count and then every slot, zero-filled, so the size never depends on the text: 1 + 8
// bytes Narrow and 1 + 4 * 2 otherwise, 9 either way.
void WriteChars(ByteWriter& out, Variant variant, const std::vector<uint16_t>& chars) {
  out.U8(static_cast<uint8_t>(chars.size()));
  size_t max = MaxSequenceChars(variant);
  for (size_t i = 0; i < max; ++i) {
    uint16_t ch = i < chars.size() ? chars[i] : 0;
    if (variant == Variant::kNarrow) {
      out.U8(static_cast<uint8_t>(ch));
    } else {
      out.U16(ch);
    }
  }
}

void WriteHeader(ByteWriter& out, Variant variant, const std::string& name, const std::vector<SequencePlan>& grouped) {
  out.Text(name, kNameField);
  out.U16(static_cast<uint16_t>(grouped.size()));
  // Each first byte indexes the first mapping whose key is not below it: the group's first
  // mapping where there is one, and where there is none a record no earlier group needs.
  size_t index = 0;
  // The index only moves forward, which relies on the sorted order. With keys 0x41, 0x41 and 0x61,
  // entries up to 0x41 hold 0, those from 0x42 to 0x61 hold 2, and the rest hold 3, the mapping
  // count. Wide characters above 0xFF sort last and get no entry of their own.
  for (size_t key = 0; key < 256; ++key) {
    while (index < grouped.size() && FirstKey(variant, grouped[index].source[0]) < key) ++index;
    out.U16(static_cast<uint16_t>(index));
  }
}

}  // namespace

// With duplicate names the first position wins.
uint32_t ClassValueOf(const std::vector<std::string>& class_names, const std::string& name) {
  for (size_t i = 0; i < class_names.size(); ++i) {
    if (class_names[i] == name) return ClassValueForPosition(static_cast<int>(i));
  }
  return 0;
}

std::vector<uint8_t> BuildCtypePayload(Variant variant, const CtypePlan& plan, CtypePayloadLayout* layout) {
  if (!PlanIsStorable(variant, plan)) return {};
  CtypePayloadLayout at;
  ByteWriter out;
  // All 32 name fields are written, unused ones as zeros, so the class table starts at the same
  // offset whatever the number of classes.
  for (size_t i = 0; i < kMaxClassNames; ++i) {
    out.Text(i < plan.class_names.size() ? plan.class_names[i] : "", kNameField);
  }
  at.class_table = out.size();
  if (!WriteCharTable(out, variant, plan.class_values, &at.class_pages)) return {};
  at.aux_count = out.size();
  out.U16(static_cast<uint16_t>(plan.aux_records.size()));
  for (const auto& record : plan.aux_records) out.Bytes(record.data(), record.size());

  std::vector<std::vector<SequencePlan>> grouped;
  for (const TranslationPlan& t : plan.translations) grouped.push_back(GroupByFirstCharacter(variant, t.sequences));
  at.translation_count = out.size();
  out.U16(static_cast<uint16_t>(plan.translations.size()));
  for (size_t t = 0; t < plan.translations.size(); ++t) {
    at.headers.push_back(out.size());
    WriteHeader(out, variant, plan.translations[t].name, grouped[t]);
  }
  for (size_t t = 0; t < plan.translations.size(); ++t) {
    std::map<uint16_t, uint16_t> entries = plan.translations[t].entries;
    // emplace leaves an existing entry alone, so an explicit mapping for the character wins over
    // deferring to its sequences.
    for (const SequencePlan& s : grouped[t]) entries.emplace(s.source[0], kDefersToSequences);
    at.tables.push_back(out.size());
    at.table_pages.emplace_back();
    if (!WriteCharTable(out, variant, entries, &at.table_pages.back())) return {};
    at.sequences.push_back(out.size());
    for (const SequencePlan& s : grouped[t]) {
      WriteChars(out, variant, s.source);
      WriteChars(out, variant, s.target);
    }
  }
  if (layout != nullptr) *layout = at;
  return std::move(out.bytes());
}

}  // namespace qxw32::writer
