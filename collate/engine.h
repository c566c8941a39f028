// The collating engine: one weight reader per string and one frame of state serve the compare,
// the limited and buffer compares, the sort key and the norix compare of every variant. Nothing
// is allocated; the readers restart at the start of their strings for every level, so no
// intermediate weight arrays exist. The loaded data is trusted: the loader has checked every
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

// One level's table: Narrow tables are flat, Wide and Multibyte tables a directory of pages.
template <Variant V>
struct LevelTable {
  const uint16_t* flat;
  uint16_t Entry(uint16_t c) const { return flat[c & 0xFF]; }
};
template <Variant V>
  requires(V != Variant::kNarrow)
struct LevelTable<V> {
  const uint16_t* const* directory;
  uint16_t Entry(uint16_t c) const { return directory[c >> 8][c & 0xFF]; }
};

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

  // Applies the first sequence of the group that matches and lies within the limit, consuming
  // its characters (c, the first, is consumed already); without one, the group's last record
  // holds the character's own weight. Kept out of line and off the reader's state, so that the
  // common path keeps that state in registers.
  [[gnu::noinline]] static GroupStep EnterGroup(const CLocale* locale, const CollateData& data, size_t level,
                                                uint16_t entry, uint16_t c, const Unit* p, uint32_t consumed,
                                                uint32_t limit) {
    for (ContractionRecord<V> record = ContractionGroup<V>(data, entry);; record = record.Next()) {
      uint32_t k = record.char_count();
      if (k == 0) return {record, p, consumed, record.Weight(level, 0), false};
      if (record.Char(0) != c || consumed + (k - 1) > limit) continue;
      const Unit* q = p;
      uint32_t i = 1;
      for (; i < k; ++i) {
        uint16_t next = Text::Read(locale, q);
        if (next == 0 || next != record.Char(i)) break;
      }
      if (i == k) return {record, q, consumed + (k - 1), 0, true};
    }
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

// How a level difference came about, for the norix compare's prefix rule.
struct CollateOutcome {
  int16_t order = 0;
  bool s2_ended = false;  // string 2's sequence ended while string 1's went on
};

// The engine over a locale's current collation settings. A level that is both backward and
// position keeps the last position difference and the last weight difference at equal positions
// apart and reports a position difference first; its key keeps the marker first and reverses
// whole position-and-weight elements.
template <Variant V>
class CollatingEngine {
 public:
  using Text = CollateText<V>;
  using Unit = typename Text::Unit;

  explicit CollatingEngine(const CLocale* locale)
      : locale_(locale), data_(static_cast<const CollateData*>(locale->category_data[kCollate])) {
    flags_ = locale->collation_info[1];
    if (data_ == nullptr || data_->header.level_count == 0 || data_->level_tables[0] == nullptr) {
      data_ = nullptr;
      return;
    }
    uint16_t stored = data_->header.level_count < kMaxCollationLevels ? data_->header.level_count
                                                                       : uint16_t{kMaxCollationLevels};
    uint16_t wanted = locale->collation_info[0];
    // Level 0 is always compared.
    levels_ = wanted == 0 ? 1 : wanted < stored ? wanted : stored;
  }

  // False when the locale has no weight tables: the callers then compare by character code.
  bool has_tables() const { return data_ != nullptr; }
  uint16_t levels() const { return levels_; }

  // String i ends at its terminator or after limit_i characters.
  int16_t Compare(const Unit* s1, uint32_t limit1, const Unit* s2, uint32_t limit2) const {
    LowerLimits(s1, &limit1, s2, &limit2);
    int16_t order = Outcome(s1, limit1, s2, limit2).order;
    if (order == 0 && (flags_ & kCollateTieBreak) != 0) order = TieBreak(s1, limit1, s2, limit2);
    return order;
  }

  // The compare with the prefix and exactness rules of the norix compare.
  int16_t Norix(const Unit* s1, uint32_t limit1, const Unit* s2, uint32_t limit2, uint8_t exact) const {
    LowerLimits(s1, &limit1, s2, &limit2);
    CollateOutcome outcome = Outcome(s1, limit1, s2, limit2);
    if (outcome.order == 0) {
      return (flags_ & kCollateTieBreak) != 0 ? TieBreak(s1, limit1, s2, limit2) : 0;
    }
    if (exact == 1) return outcome.order;
    if (outcome.order >= 2 || outcome.s2_ended) return 0;
    return outcome.order;
  }

  // Writes the key of source into key, which holds size + 1 units, and answers its length in
  // units without the terminator. Once size units are written the key is cut there, as written
  // so far, and the answer is size.
  uint16_t Transform(Unit* key, const Unit* source, uint32_t limit, uint16_t size) const {
    if ((flags_ & kCollateIgnoreTrailingBlanks) != 0) limit = LengthWithoutTrailingBlanks(source, limit);
    WeightReader<V> reader(*data_, source, limit);
    KeySink sink{key, size};
    if (size == 0) return sink.Cut();
    for (uint16_t l = 0; l < levels_; ++l) {
      CollateLevel<V> level = Level(l);
      reader.Restart();
      size_t level_start = sink.n;
      uint32_t position = 0;
      if (level.position) {
        if (!sink.Put(kKeyPositionMarker)) return sink.Cut();
        size_t elements = sink.n;
        while (uint16_t w = reader.Next(level, &position)) {
          uint16_t element = static_cast<uint16_t>(position + kKeyPositionBias);
          bool fits = Text::kPositionUnits == 2 ? sink.Put(element & 0xFF) && sink.Put(element >> 8) : sink.Put(element);
          if (!fits || !sink.Put(w)) return sink.Cut();
        }
        if (sink.n == elements) {
          sink.n = level_start;
        } else if (level.backward) {
          Reverse(key, elements, sink.n, Text::kPositionUnits + 1);
        }
      } else {
        if (!PutLevelWeights(level, source, limit, sink)) return sink.Cut();
        if (level.backward) Reverse(key, level_start, sink.n, 1);
      }
    }
    Text::StoreKey(key, sink.n, 0);
    return static_cast<uint16_t>(sink.n);
  }

  // Characters of s before its terminator, looking at no more than limit of them, without its
  // trailing blanks.
  uint32_t LengthWithoutTrailingBlanks(const Unit* s, uint32_t limit) const {
    uint32_t count = 0, kept = 0;
    while (count < limit) {
      uint16_t c = Text::Read(locale_, s);
      if (c == 0) break;
      ++count;
      if (c != kCollateBlank) kept = count;
    }
    return kept;
  }

 private:
  struct KeySink {
    Unit* key;
    size_t size;
    size_t n = 0;
    // Building stops as soon as the key holds size units, also when the key would have ended
    // there: the level being written is then neither reversed nor rid of an empty marker. So
    // n < size on every call (Transform refuses size 0 before the first).
    bool Put(uint16_t unit) {
      Text::StoreKey(key, n++, unit);
      return n < size;
    }
    uint16_t Cut() {
      Text::StoreKey(key, size, 0);
      return static_cast<uint16_t>(size);
    }
  };

  // The weights of a level without positions, in one pass with the reader's state and the
  // key's length in locals: keys walk every character of every level, so this loop is what a
  // key costs, and Narrow key stores through a char pointer would otherwise force every field
  // reached through a reference back to memory. False once the key is full.
  [[gnu::always_inline]] bool PutLevelWeights(const CollateLevel<V>& level, const Unit* p, uint32_t limit,
                                              KeySink& sink) const {
    return limit == kCollateUnlimited ? PutLevelWeights<true>(level, p, limit, sink)
                                      : PutLevelWeights<false>(level, p, limit, sink);
  }

  // Unlimited texts end only at their terminator and every contraction lies within their
  // limit, so their loop counts no characters.
  template <bool kUnlimited>
  [[gnu::always_inline]] bool PutLevelWeights(const CollateLevel<V>& level, const Unit* p, uint32_t limit,
                                              KeySink& sink) const {
    Unit* const key = sink.key;
    const size_t size = sink.size;
    size_t n = sink.n;
    uint32_t consumed = 0;
    for (;;) {
      if (!kUnlimited && consumed >= limit) break;
      uint16_t c = Text::Read(locale_, p);
      if (c == 0) break;
      if (!kUnlimited) ++consumed;
      uint16_t entry = level.table.Entry(c);
      if ((entry & kContractionGroup) == 0) {
        uint16_t w = Text::WeightOf(entry);
        if (w == 0) continue;
        Text::StoreKey(key, n, w);
        if (++n == size) break;
        continue;
      }
      typename WeightReader<V>::GroupStep step =
          WeightReader<V>::EnterGroup(locale_, *data_, level.index, entry, c, p, consumed, limit);
      p = step.p;
      consumed = step.consumed;
      uint16_t count = step.matched ? step.record.weight_count() : 1;
      for (uint16_t slot = 0; slot < count && n < size; ++slot) {
        uint16_t w = step.matched ? step.record.Weight(level.index, slot) : step.weight;
        if (w != 0) Text::StoreKey(key, n++, w);
      }
      if (n == size) break;
    }
    sink.n = n;
    return n < size;
  }

  CollateLevel<V> Level(uint16_t l) const {
    CollateLevel<V> level;
    level.locale = locale_;
    level.data = data_;
    if constexpr (V == Variant::kNarrow) {
      level.table.flat = static_cast<const uint16_t*>(data_->level_tables[l]);
    } else {
      level.table.directory = static_cast<const uint16_t* const*>(data_->level_tables[l]);
    }
    level.index = l;
    uint8_t option = data_->header.level_flags[l];
    level.backward = (option & kLevelBackward) != 0;
    level.position = (option & kLevelPosition) != 0;
    return level;
  }

  // The level outcome of the collating compare. Narrow and Wide strings are first compared at
  // a forward level 0 character by character, as long as both characters have a weight of their
  // own there (no contraction group, not ignorable): then the i-th weights of both sequences
  // belong to the i-th characters, and most differences are found without a reader.
  [[gnu::always_inline]] CollateOutcome Outcome(const Unit* s1, uint32_t limit1, const Unit* s2,
                                                uint32_t limit2) const {
    uint16_t first = 0;
    if constexpr (V != Variant::kMulti) {
      uint8_t option = data_->header.level_flags[0];
      if ((option & (kLevelBackward | kLevelPosition)) == 0) {
        const LevelTable<V> table = Level(0).table;
        for (uint32_t i = 0;; ++i) {
          uint16_t c1 = i < limit1 ? static_cast<uint16_t>(s1[i]) : 0;
          uint16_t c2 = i < limit2 ? static_cast<uint16_t>(s2[i]) : 0;
          uint16_t e1 = table.Entry(c1), e2 = table.Entry(c2);
          uint16_t w1 = (e1 & kContractionGroup) != 0 || c1 == 0 ? 0 : Text::WeightOf(e1);
          uint16_t w2 = (e2 & kContractionGroup) != 0 || c2 == 0 ? 0 : Text::WeightOf(e2);
          if (w1 != 0 && w2 != 0) {
            if (w1 != w2) return {static_cast<int16_t>(w1 > w2 ? 1 : -1), false};
            continue;
          }
          if (c1 == 0 && c2 == 0) {
            first = 1;
          } else if (c1 == 0 && w2 != 0) {
            return {-1, false};
          } else if (c2 == 0 && w1 != 0) {
            return {1, true};
          }
          break;
        }
      }
    }
    return CompareLevels(s1, limit1, s2, limit2, first);
  }

  void LowerLimits(const Unit* s1, uint32_t* limit1, const Unit* s2, uint32_t* limit2) const {
    if ((flags_ & kCollateIgnoreTrailingBlanks) == 0) return;
    *limit1 = LengthWithoutTrailingBlanks(s1, *limit1);
    *limit2 = LengthWithoutTrailingBlanks(s2, *limit2);
  }

  // The levels from `first` on (the levels before it are known to be equal).
  [[gnu::noinline]] CollateOutcome CompareLevels(const Unit* s1, uint32_t limit1, const Unit* s2, uint32_t limit2,
                                                 uint16_t first) const {
    uint32_t skipped = 0;
    if constexpr (V != Variant::kMulti) skipped = CommonPrefix(s1, s2, limit1 < limit2 ? limit1 : limit2);
    WeightReader<V> r1(*data_, s1, limit1, skipped);
    WeightReader<V> r2(*data_, s2, limit2, skipped);
    for (uint16_t l = first; l < levels_; ++l) {
      CollateLevel<V> level = Level(l);
      const int16_t step = static_cast<int16_t>(l + 1);
      r1.Restart();
      r2.Restart();
      CollateOutcome outcome;
      if (level.backward) {
        outcome = level.position ? CompareLevel<true, true>(r1, r2, level, step)
                                 : CompareLevel<true, false>(r1, r2, level, step);
      } else {
        outcome = level.position ? CompareLevel<false, true>(r1, r2, level, step)
                                 : CompareLevel<false, false>(r1, r2, level, step);
      }
      if (outcome.order != 0) return outcome;
    }
    return {};
  }

  // One level; an order of 0 means equal at this level. On a backward level the last
  // difference wins; position differences outrank weight differences.
  template <bool kBackward, bool kPosition>
  [[gnu::always_inline]] static CollateOutcome CompareLevel(WeightReader<V>& r1, WeightReader<V>& r2,
                                                            const CollateLevel<V>& level, int16_t step) {
    int16_t position_difference = 0, weight_difference = 0;
    for (;;) {
      uint32_t p1 = 0, p2 = 0;
      uint16_t w1 = r1.Next(level, &p1);
      uint16_t w2 = r2.Next(level, &p2);
      if (w1 == 0 || w2 == 0) {
        if (w1 != 0) return {step, true};
        if (w2 != 0) return {static_cast<int16_t>(-step), false};
        break;
      }
      if (kPosition && p1 != p2) {
        int16_t d = p1 > p2 ? step : static_cast<int16_t>(-step);
        if (!kBackward) return {d, false};
        position_difference = d;
      } else if (w1 != w2) {
        int16_t d = w1 > w2 ? step : static_cast<int16_t>(-step);
        if (!kBackward) return {d, false};
        weight_difference = d;
      }
    }
    if (position_difference != 0) return {position_difference, false};
    return {weight_difference, false};
  }

  // The characters both strings start with that begin no contraction group at any level in
  // use. Each of them yields the same weights, at the same positions, in both strings at every
  // level, and no contraction can reach from them into what follows, so no level can differ
  // there: the readers start after them. (The tie-break reads from the start itself.) Multibyte
  // text is not skipped: an equal byte may be the lead of characters that differ.
  uint32_t CommonPrefix(const Unit* s1, const Unit* s2, uint32_t limit) const {
    uint32_t n = 0;
    while (n < limit) {
      uint16_t c = static_cast<uint16_t>(Text::Read(locale_, s1));
      if (c != static_cast<uint16_t>(Text::Read(locale_, s2)) || c == 0 || BeginsGroup(c)) break;
      ++n;
    }
    return n;
  }

  bool BeginsGroup(uint16_t c) const {
    for (uint16_t l = 0; l < levels_; ++l) {
      if ((WeightEntry<V>(*data_, l, c) & kContractionGroup) != 0) return true;
    }
    return false;
  }

  bool Defined(uint16_t c) const {
    const uint8_t* map = locale_->defined_char_map;
    return map != nullptr && ((map[c >> 3] >> (c & 7)) & 1) != 0;
  }

  // The next character that the locale does not define, or 0 at the end.
  uint16_t NextUndefined(const Unit*& p, uint32_t* count, uint32_t limit) const {
    while (*count < limit) {
      uint16_t c = Text::Read(locale_, p);
      if (c == 0) return 0;
      ++*count;
      if (!Defined(c)) return c;
    }
    return 0;
  }

  int16_t TieBreak(const Unit* s1, uint32_t limit1, const Unit* s2, uint32_t limit2) const {
    const int16_t step = static_cast<int16_t>(levels_ + 1);
    uint32_t n1 = 0, n2 = 0;
    for (;;) {
      uint16_t c1 = NextUndefined(s1, &n1, limit1);
      uint16_t c2 = NextUndefined(s2, &n2, limit2);
      if (c1 != c2) return c1 > c2 ? step : static_cast<int16_t>(-step);
      if (c1 == 0) return 0;
    }
  }

  // Reverses the elements of `width` units in key units [from, to).
  static void Reverse(Unit* key, size_t from, size_t to, size_t width) {
    if (to - from < 2 * width) return;
    for (size_t lo = from, hi = to - width; lo < hi; lo += width, hi -= width) {
      for (size_t u = 0; u < width; ++u) {
        uint16_t a = Text::LoadKey(key, lo + u), b = Text::LoadKey(key, hi + u);
        Text::StoreKey(key, lo + u, b);
        Text::StoreKey(key, hi + u, a);
      }
    }
  }

  const CLocale* locale_;
  const CollateData* data_;
  uint16_t levels_ = 0;
  uint16_t flags_ = 0;
};

}  // namespace qxw32
