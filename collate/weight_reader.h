// How the collating engine reads text: each variant's character reader and key units, the
// level tables, and the weight reader that yields one level's weights of a string, applying
// contractions and expansions. The loaded data is trusted: the loader has checked every
// contraction group, and every directory entry of a paged table points at a page.
#pragma once

#include <cstdint>
#include <cstring>

#include "charset/navigation.h"
#include "collate/collate_data.h"
#include "locale/locale.h"

namespace qxw32 {

// The limit of a string the caller gave no count for.
constexpr uint32_t kCollateUnlimited = 0x7FFFFFFF;
constexpr uint16_t kCollateBlank = 0x20;
// A position level's marker in a key, and what a position element adds to the position.
constexpr uint16_t kKeyPositionMarker = 2;
constexpr uint16_t kKeyPositionBias = 0x0101;

// How each variant reads a character and stores key units. Read answers the character at p and
// steps past it; after answering 0 (the terminator) it must not be called again on that string.
// Stepping Narrow and Wide text without looking at the unit keeps the loaded byte off the
// pointer's dependency chain.
template <Variant V>
struct CollateText;

template <>
struct CollateText<Variant::kNarrow> {
  using Unit = char;
  // Narrow weights are bytes; a position element takes two of them.
  static constexpr size_t kPositionUnits = 2;
  static uint16_t Read(const CLocale*, const Unit*& p) { return static_cast<uint8_t>(*p++); }
  static uint16_t WeightOf(uint16_t entry) { return entry & 0xFF; }
  static void StoreKey(Unit* key, size_t i, uint16_t unit) { key[i] = static_cast<Unit>(unit); }
  static uint16_t LoadKey(const Unit* key, size_t i) { return static_cast<uint8_t>(key[i]); }
};

template <>
struct CollateText<Variant::kWide> {
  using Unit = char16_t;
  static constexpr size_t kPositionUnits = 1;
  static uint16_t Read(const CLocale*, const Unit*& p) { return *p++; }
  static uint16_t WeightOf(uint16_t entry) { return entry; }
  static void StoreKey(Unit* key, size_t i, uint16_t unit) { key[i] = unit; }
  static uint16_t LoadKey(const Unit* key, size_t i) { return key[i]; }
};

// Multibyte keys hold 16-bit units in host order in a char buffer that need not be aligned.
template <>
struct CollateText<Variant::kMulti> {
  using Unit = char;
  static constexpr size_t kPositionUnits = 1;
  static uint16_t Read(const CLocale* locale, const Unit*& p) {
    auto b = reinterpret_cast<const uint8_t*>(p);
    if (b[0] == 0) return 0;
    if (IsLeadByte(locale, b[0]) && b[1] != 0) {
      p += 2;
      return static_cast<uint16_t>(b[0] << 8 | b[1]);
    }
    p += 1;
    return b[0];
  }
  static uint16_t WeightOf(uint16_t entry) { return entry; }
  static void StoreKey(Unit* key, size_t i, uint16_t unit) { std::memcpy(key + 2 * i, &unit, 2); }
  static uint16_t LoadKey(const Unit* key, size_t i) {
    uint16_t unit;
    std::memcpy(&unit, key + 2 * i, 2);
    return unit;
  }
};

// One level's table, or the packed entries of the first levels: Narrow tables are flat, Wide and
// Multibyte tables a directory of pages.
template <Variant V, class Value = uint16_t>
struct LevelTable {
  static constexpr bool kPaged = false;
  const Value* flat;
  Value Entry(uint16_t c) const { return flat[c & 0xFF]; }
  // The 256 entries of c's page.
  const Value* PageOf(uint16_t) const { return flat; }
};
template <Variant V, class Value>
  requires(V != Variant::kNarrow)
struct LevelTable<V, Value> {
  static constexpr bool kPaged = true;
  LevelTable() = default;
  explicit LevelTable(const Value* const* pages) : directory(pages), first(pages[0]) {}
  const Value* const* directory = nullptr;
  // Most text lies in the first page, whose entries are then one load away instead of two.
  const Value* first = nullptr;
  Value Entry(uint16_t c) const { return c < kWeightPageEntries ? first[c] : directory[c >> 8][c & 0xFF]; }
  const Value* PageOf(uint16_t c) const { return directory[c >> 8]; }
};

// The packed entries of a collation that has them, as one table.
template <Variant V>
LevelTable<V, PackedEntry> PackedTable(const CollateData& data) {
  if constexpr (V == Variant::kNarrow) {
    return {static_cast<const PackedEntry*>(data.packed_entries)};
  } else {
    return LevelTable<V, PackedEntry>(static_cast<const PackedEntry* const*>(data.packed_entries));
  }
}

// What a reader needs to know of one level, and of the locale and data it belongs to.
template <Variant V>
struct CollateLevel {
  const CLocale* locale;
  const CollateData* data;
  LevelTable<V> table;
  size_t index;
  bool backward;
  bool position;
};

// Yields the nonzero weights of one level of a string, applying contractions and expansions.
template <Variant V>
class WeightReader {
 public:
  using Text = CollateText<V>;
  using Unit = typename Text::Unit;

  // The reader starts after the first `skipped` characters of the string, which yield no
  // contraction; they count as consumed.
  WeightReader(const CollateData& data, const Unit* start, uint32_t limit, uint32_t skipped = 0)
      : start_(start + skipped), skipped_(skipped), limit_(limit), pending_(data.header, nullptr) {}

  void Restart() {
    p_ = start_;
    consumed_ = skipped_;
    pending_left_ = 0;
  }

  // The next weight, or 0 when the level's sequence has ended; *position is the position of
  // the first character of what produced it, from 1. A contraction's weights take the place of
  // its first character, so that a digraph does not move the positions it shares with a
  // single letter: hr_HR's nj and the comma of ",nj" both come first.
  [[gnu::always_inline]] uint16_t Next(const CollateLevel<V>& level, uint32_t* position) {
    for (;;) {
      if (pending_left_ != 0) {
        uint16_t w = pending_.Weight(level.index, pending_slot_++);
        --pending_left_;
        if (w == 0) continue;
        *position = element_at_;
        return w;
      }
      if (consumed_ >= limit_) return 0;
      uint16_t c = Text::Read(level.locale, p_);
      if (c == 0) {
        limit_ = consumed_;
        return 0;
      }
      element_at_ = ++consumed_;
      uint16_t entry = level.table.Entry(c);
      uint16_t w;
      if ((entry & kContractionGroup) == 0) {
        w = Text::WeightOf(entry);
      } else {
        GroupStep step = EnterGroup(level.locale, *level.data, level.index, entry, c, p_, consumed_, limit_);
        p_ = step.p;
        consumed_ = step.consumed;
        w = step.weight;
        if (step.matched) {
          pending_ = step.record;
          pending_slot_ = 0;
          pending_left_ = step.record.weight_count();
        }
      }
      if (w == 0) continue;
      *position = element_at_;
      return w;
    }
  }

  struct GroupStep {
    ContractionRecord<V> record;
    const Unit* p;
    uint32_t consumed;
    uint16_t weight;  // the character's own weight when no sequence matched
    bool matched;
  };

  // The first record of c's group whose sequence lies within the limit and matches the text
  // from c on (c, the first, consumed already at p), with the end of its characters in the
  // text; without one, the group's last record, which holds the character's own weights, and a
  // null end.
  struct GroupMatch {
    ContractionRecord<V> record;
    const Unit* end;
  };
  [[gnu::always_inline]] static GroupMatch MatchGroup(const CLocale* locale, const CollateData& data, uint16_t entry,
                                                      uint16_t c, const Unit* p, uint32_t consumed, uint32_t limit) {
    for (ContractionRecord<V> record = ContractionGroup<V>(data, entry);; record = record.Next()) {
      uint32_t k = record.char_count();
      if (k == 0) return {record, nullptr};
      if (record.Char(0) != c || consumed + (k - 1) > limit) continue;
      const Unit* q = p;
      uint32_t i = 1;
      for (; i < k; ++i) {
        uint16_t next = Text::Read(locale, q);
        if (next == 0 || next != record.Char(i)) break;
      }
      if (i == k) return {record, q};
    }
  }

  // Applies the first sequence of the group that matches and lies within the limit, consuming
  // its characters (c, the first, is consumed already); without one, the group's last record
  // holds the character's own weight. Kept out of line and off the reader's state, so that the
  // common path keeps that state in registers.
  [[gnu::noinline]] static GroupStep EnterGroup(const CLocale* locale, const CollateData& data, size_t level,
                                                uint16_t entry, uint16_t c, const Unit* p, uint32_t consumed,
                                                uint32_t limit) {
    GroupMatch match = MatchGroup(locale, data, entry, c, p, consumed, limit);
    if (match.end == nullptr) return {match.record, p, consumed, match.record.Weight(level, 0), false};
    return {match.record, match.end, consumed + (match.record.char_count() - 1u), 0, true};
  }

 private:
  const Unit* start_;
  uint32_t skipped_;
  uint32_t limit_;
  const Unit* p_ = nullptr;
  uint32_t consumed_ = 0;
  uint32_t element_at_ = 0;
  ContractionRecord<V> pending_;
  uint16_t pending_slot_ = 0;
  uint16_t pending_left_ = 0;
};

}  // namespace qxw32
