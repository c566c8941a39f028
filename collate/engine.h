// The collating engine: one weight reader per string and one frame of state serve the compare,
// the limited and buffer compares, the sort key and the norix compare of every variant. Nothing
// is allocated; the readers restart at the start of their strings for every level, so no
// intermediate weight arrays exist.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#include "collate/weight_reader.h"
#include "ctype/string_words.h"

namespace qxw32 {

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
    if (data_ == nullptr || data_->header.level_count == 0 || data_->level_tables[0] == nullptr) data_ = nullptr;
  }

  // False when the locale has no weight tables: the callers then compare by character code.
  bool has_tables() const { return data_ != nullptr; }
  // The levels in use. Worked out where needed, since most compares never need it.
  uint16_t levels() const {
    uint16_t stored = data_->header.level_count < kMaxCollationLevels ? data_->header.level_count
                                                                       : uint16_t{kMaxCollationLevels};
    uint16_t wanted = locale_->collation_info[0];
    // Level 0 is always compared.
    return wanted == 0 ? 1 : wanted < stored ? wanted : stored;
  }

  // String i ends at its terminator or after limit_i characters. Most compares end in the
  // inline start of the one-pass compare; everything else is out of line, so that the common
  // path sets up no frame.
  int16_t Compare(const Unit* s1, uint32_t limit1, const Unit* s2, uint32_t limit2) const {
    if ((flags_ & kCollateIgnoreTrailingBlanks) != 0 || !data_->groups_shared) {
      return CompareInFull(s1, limit1, s2, limit2);
    }
    if (limit1 == kCollateUnlimited && limit2 == kCollateUnlimited) return CompareQuickly<true>(s1, limit1, s2, limit2);
    return CompareQuickly<false>(s1, limit1, s2, limit2);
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
  // so far, and the answer is size. Narrow and Wide text is counted first: when the key has room
  // for every weight the text can have, it is written by TransformWithRoom. The common case
  // stays inline, so that the call costs no frame of the rest.
  uint16_t Transform(Unit* key, const Unit* source, uint32_t limit, uint16_t size) const {
    if constexpr (V != Variant::kMulti) {
      if ((flags_ & kCollateIgnoreTrailingBlanks) == 0 && size != 0 && data_->groups_shared) {
        const uint32_t length = TextLength(source, limit);
        const uint16_t levels = this->levels();
        const size_t most = MostWeights(length);
        if (HasRoom(levels, most, size)) return TransformWithRoom(key, source, length, levels, most);
      }
    }
    return TransformInFull(key, source, limit, size);
  }

  // Characters of s before its terminator, looking at no more than limit of them.
  static uint32_t TextLength(const Unit* s, uint32_t limit) {
    return static_cast<uint32_t>(limit == kCollateUnlimited ? UnitLength(s) : BoundedUnitLength(s, limit));
  }
  // The most weights `length` characters can give a level: max_expansion each.
  size_t MostWeights(uint32_t length) const {
    return size_t{length} * (data_->header.max_expansion > 1 ? data_->header.max_expansion : 1u);
  }
  // Whether a key of size units holds every level of `most` weights whole: a position level
  // takes an element of units per weight and its marker. Building stops once the key holds size
  // units, so the room must stay above the worst.
  static bool HasRoom(uint16_t levels, size_t most, uint16_t size) {
    return levels * (1 + most * (Text::kPositionUnits + 1)) < size;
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
  // Transform where the common case does not apply.
  [[gnu::noinline]] uint16_t TransformInFull(Unit* key, const Unit* source, uint32_t limit, uint16_t size) const {
    if ((flags_ & kCollateIgnoreTrailingBlanks) != 0) limit = LengthWithoutTrailingBlanks(source, limit);
    KeySink sink{key, size};
    if (size == 0) return sink.Cut();
    const uint16_t levels = this->levels();
    if constexpr (V != Variant::kMulti) {
      limit = TextLength(source, limit);
      if (data_->groups_shared) {
        const size_t most = MostWeights(limit);
        if (HasRoom(levels, most, size)) return TransformWithRoom(key, source, limit, levels, most);
      }
    }
    WeightReader<V> reader(*data_, source, limit);
    for (uint16_t l = 0; l < levels; ++l) {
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

  // The key of the first `length` characters of Narrow or Wide text, whose groups are the same at
  // every level, where the key has room for every weight they can have (at most `most` per
  // level): no store checks the room. Up to four neighbouring levels, position levels among
  // them, are written in one pass over the text.
  [[gnu::noinline]] uint16_t TransformWithRoom(Unit* key, const Unit* source, uint32_t length, uint16_t levels,
                                               size_t most) const {
    size_t n = 0;
    // Most compiled locales have four levels that one pass of packed entries writes, with
    // positions on the last alone or on none: that pass is written here, without a call.
    if (levels == kPackedLevels && data_->packed_entries != nullptr && most * (Text::kPositionUnits + 1) <= kStretchUnits &&
        !Level(0).position && !Level(1).position && !Level(2).position) {
      n = Level(3).position ? WriteLevels<kPackedLevels, true, Positions::kLast>(0, source, length, key, n)
                            : WriteLevels<kPackedLevels, true, Positions::kNone>(0, source, length, key, n);
      Text::StoreKey(key, n, 0);
      return static_cast<uint16_t>(n);
    }
    for (uint16_t l = 0; l < levels;) {
      // Neighbouring levels share a pass while their stretches hold what the text can weigh.
      // Levels without positions, and those whose last alone has positions (as most compiled
      // locales have it), take loops of their own that test no level for positions.
      uint16_t count = 1;
      unsigned position_levels = Level(l).position ? 1u : 0u;
      while (count < 4 && l + count < levels && most * UnitsPerWeight(l + count) <= kStretchUnits) {
        if (Level(l + count).position) position_levels |= 1u << count;
        ++count;
      }
      // The packed entries serve the first pass, which they cover.
      const auto pass = [&](auto packed) {
        if (position_levels == 0) return PutLevelsWithRoom<decltype(packed)::value, Positions::kNone>(count, l, source, length, key, n);
        if (position_levels == 1u << (count - 1)) {
          return PutLevelsWithRoom<decltype(packed)::value, Positions::kLast>(count, l, source, length, key, n);
        }
        return PutLevelsWithRoom<decltype(packed)::value, Positions::kAny>(count, l, source, length, key, n);
      };
      n = l == 0 && data_->packed_entries != nullptr ? pass(std::true_type()) : pass(std::false_type());
      l += count;
    }
    Text::StoreKey(key, n, 0);
    return static_cast<uint16_t>(n);
  }

  // The key units a weight of level l takes: a position level's element holds its position too.
  size_t UnitsPerWeight(uint16_t l) const { return Level(l).position ? Text::kPositionUnits + 1 : 1; }

  // Levels [first, first + kCount) in one pass: level first into the key from n on (after room
  // for its marker when it is a position level), each further level into a stretch of
  // kStretchUnits on the stack (at least `most` weights' units), every weight (or element)
  // stored and the stretch moving on past the nonzero ones, with no branch on a zero weight.
  // Then each stretch is copied after the one before, a position level's behind its marker
  // (none when it holds no element), and the backward levels reversed; nothing is written past
  // the key's end. Answers the key's new length.
  static constexpr size_t kStretchUnits = 256;
  // Which levels of a pass have positions.
  enum class Positions { kNone, kLast, kAny };
  // With kPacked, first is 0 and every character's entries come from its packed entry.
  template <bool kPacked, Positions kPositions>
  size_t PutLevelsWithRoom(uint16_t count, uint16_t first, const Unit* source, uint32_t length, Unit* key,
                           size_t n) const {
    switch (count) {
      case 1: return PutLevelsWithRoom<1, kPacked, kPositions>(first, source, length, key, n);
      case 2: return PutLevelsWithRoom<2, kPacked, kPositions>(first, source, length, key, n);
      case 3: return PutLevelsWithRoom<3, kPacked, kPositions>(first, source, length, key, n);
      default: return PutLevelsWithRoom<4, kPacked, kPositions>(first, source, length, key, n);
    }
  }
  template <uint16_t kCount, bool kPacked, Positions kPositions>
  [[gnu::noinline]] size_t PutLevelsWithRoom(uint16_t first, const Unit* source, uint32_t length, Unit* key, size_t n) const {
    return WriteLevels<kCount, kPacked, kPositions>(first, source, length, key, n);
  }
  template <uint16_t kCount, bool kPacked, Positions kPositions>
  [[gnu::always_inline]] size_t WriteLevels(uint16_t first, const Unit* source, uint32_t length, Unit* key, size_t n) const {
    static_assert(!kPacked || kCount <= kPackedLevels);
    // Every stretch is named by a constant index, so that all of them stay in registers.
    const auto each = [](auto&& f) { EachOf(f, std::make_integer_sequence<uint16_t, kCount>()); };
    constexpr size_t kElementUnits = Text::kPositionUnits + 1;
    LevelTable<V> tables[kCount];
    bool positioned[kCount], backward[kCount];
    // Each stretch starts after a unit of room for a marker, and the room past its last element
    // is for a zero weight stored and for the moves of the end, which may run kMoveBytes past
    // what they move.
    Unit stretches[kCount > 1 ? kCount - 1 : 1][1 + kStretchUnits + kElementUnits + kMoveBytes / sizeof(Unit)];
    Unit* starts[kCount];
    Unit* at[kCount];
    // The levels' pages of the page the last character lay in: text mostly stays in one.
    const uint16_t* pages[kCount];
    [[maybe_unused]] const LevelTable<V, PackedEntry> packed = kPacked ? PackedTable<V>(*data_) : LevelTable<V, PackedEntry>();
    [[maybe_unused]] const PackedEntry* packed_page = kPacked ? packed.PageOf(0) : nullptr;
    uint16_t page = 0;
    each([&](auto j) {
      const CollateLevel<V> level = Level(first + j);
      tables[j] = level.table;
      positioned[j] = level.position;
      backward[j] = level.backward;
      starts[j] = j == 0 ? key + n + (level.position ? 1 : 0) : stretches[j - 1] + 1;
      at[j] = starts[j];
      pages[j] = tables[j].PageOf(0);
    });
    const auto has_positions = [&](auto j) {
      return kPositions == Positions::kLast ? j == kCount - 1 : kPositions == Positions::kAny && positioned[j];
    };
    // A weight goes in as it is, or as a position element; a position level's branch is taken
    // the same way for the whole text.
    const auto put = [&](auto j, uint16_t w, uint32_t position) {
      if (has_positions(j)) {
        PutElement(at[j], 0, position, w);
        at[j] += w != 0 ? kElementUnits : 0;
      } else {
        Text::StoreKey(at[j], 0, w);
        at[j] += w != 0;
      }
    };
    const Unit* const end = source + length;
    for (const Unit* p = source; p != end;) {
      const uint16_t c = Text::Read(locale_, p);
      if constexpr (LevelTable<V>::kPaged) {
        if ((c >> 8) != page) [[unlikely]] {
          page = c >> 8;
          if constexpr (kPacked) {
            packed_page = packed.PageOf(c);
          } else {
            each([&](auto j) { pages[j] = tables[j].PageOf(c); });
          }
        }
      }
      const auto position = static_cast<uint32_t>(p - source);
      [[maybe_unused]] const PackedEntry entries = kPacked ? packed_page[c & 0xFF] : 0;
      uint16_t entry = kPacked ? static_cast<uint16_t>(entries) : pages[0][c & 0xFF];
      if ((entry & kContractionGroup) != 0) [[unlikely]] {
        if constexpr (kPacked && LevelTable<V>::kPaged) {
          // Packed as unpacked, or indexing a group: the level entries say which.
          entry = tables[0].Entry(c);
          if ((entry & kContractionGroup) == 0) {
            each([&](auto j) { put(j, Text::WeightOf(tables[j].Entry(c)), position); });
            continue;
          }
        }
        // The groups are the same at every level, so one match serves them all; a sequence's
        // weights stand at the position of its first character.
        typename WeightReader<V>::GroupMatch match =
            WeightReader<V>::MatchGroup(locale_, *data_, entry, c, p, position, length);
        const uint16_t count = match.end != nullptr ? match.record.weight_count() : 1;
        each([&](auto j) {
          for (uint16_t slot = 0; slot < count; ++slot) put(j, match.record.Weight(first + j, slot), position);
        });
        if (match.end != nullptr) p = match.end;
        continue;
      }
      each([&](auto j) {
        const uint16_t level_entry = kPacked ? static_cast<uint16_t>(entries >> (16 * j)) : j == 0 ? entry : pages[j][c & 0xFF];
        put(j, Text::WeightOf(level_entry), position);
      });
    }
    // The further levels are gathered behind each other from the first one on, where the moves
    // may run past their ends, and copied into the key at once: one copy of a size that varies
    // with the text instead of one per level. The first further level stays where it is, behind
    // its marker.
    Unit* const gathered = stretches[0] + (kCount > 1 && has_positions(std::integral_constant<uint16_t, 1>()) ? 0 : 1);
    size_t gathered_units = 0;
    each([&](auto j) {
      const auto units = static_cast<size_t>(at[j] - starts[j]);
      if (units == 0) return;
      const size_t width = has_positions(j) ? kElementUnits : 1;
      if constexpr (j == 0) {
        if (has_positions(j)) Text::StoreKey(key, n++, kKeyPositionMarker);
        if (backward[j]) Reverse(key, n, n + units, width);
        n += units;
      } else {
        // Each later stretch lies more than its marker's unit above where it goes.
        if (has_positions(j)) Text::StoreKey(gathered, gathered_units++, kKeyPositionMarker);
        if (j != 1) MoveDown(gathered + gathered_units, starts[j], units * sizeof(Unit));
        if (backward[j]) Reverse(gathered, gathered_units, gathered_units + units, width);
        gathered_units += units;
      }
    });
    if (kCount > 1 && gathered_units != 0) CopyStretch(key + n, gathered, gathered_units * sizeof(Unit));
    return n + gathered_units;
  }

  // Moves bytes from `from` down to `to` in steps of kMoveBytes, writing up to kMoveBytes - 1
  // bytes past their end: each step is read whole before it is written.
  static constexpr size_t kMoveBytes = 16;
  [[gnu::always_inline]] static void MoveDown(Unit* to, const Unit* from, size_t bytes) {
    auto* d = reinterpret_cast<char*>(to);
    const auto* s = reinterpret_cast<const char*>(from);
    for (size_t i = 0; i < bytes; i += kMoveBytes) {
      char step[kMoveBytes];
      std::memcpy(step, s + i, kMoveBytes);
      std::memcpy(d + i, step, kMoveBytes);
    }
  }

  // A stretch of a word's key is a few bytes: two overlapping moves of a fixed size copy it,
  // where a call to memcpy would cost more than the copy and make the caller reload its state.
  [[gnu::always_inline]] static void CopyStretch(Unit* to, const Unit* from, size_t bytes) {
    auto* d = reinterpret_cast<char*>(to);
    const auto* s = reinterpret_cast<const char*>(from);
    const auto pair = [&](auto width) {
      std::memcpy(d, s, width);
      std::memcpy(d + bytes - width, s + bytes - width, width);
    };
    if (bytes >= 16) {
      if (bytes > 32) {
        std::memcpy(d, s, bytes);
      } else {
        pair(std::integral_constant<size_t, 16>());
      }
    } else if (bytes >= 8) {
      pair(std::integral_constant<size_t, 8>());
    } else if (bytes >= 4) {
      pair(std::integral_constant<size_t, 4>());
    } else {
      for (size_t i = 0; i < bytes; ++i) d[i] = s[i];
    }
  }

  template <class F, uint16_t... kJ>
  static void EachOf(F& f, std::integer_sequence<uint16_t, kJ...>) {
    (f(std::integral_constant<uint16_t, kJ>()), ...);
  }

  // A position level's element for a weight: its biased position (Narrow: low byte first) and
  // the weight.
  static size_t PutElement(Unit* key, size_t n, uint32_t position, uint16_t w) {
    const uint16_t element = static_cast<uint16_t>(position + kKeyPositionBias);
    if constexpr (Text::kPositionUnits == 2) {
      Text::StoreKey(key, n, element & 0xFF);
      Text::StoreKey(key, n + 1, element >> 8);
    } else {
      Text::StoreKey(key, n, element);
    }
    Text::StoreKey(key, n + Text::kPositionUnits, w);
    return n + Text::kPositionUnits + 1;
  }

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
      level.table = LevelTable<V>(static_cast<const uint16_t* const*>(data_->level_tables[l]));
    }
    level.index = l;
    uint8_t option = data_->header.level_flags[l];
    level.backward = (option & kLevelBackward) != 0;
    level.position = (option & kLevelPosition) != 0;
    return level;
  }

  // The level outcome of the collating compare: in one pass over both strings while they stay
  // aligned, else level by level.
  CollateOutcome Outcome(const Unit* s1, uint32_t limit1, const Unit* s2, uint32_t limit2) const {
    if (!data_->groups_shared) return CompareAllLevels(s1, limit1, s2, limit2);
    if (limit1 == kCollateUnlimited && limit2 == kCollateUnlimited) return AlignedOutcome<true>(s1, limit1, s2, limit2);
    return AlignedOutcome<false>(s1, limit1, s2, limit2);
  }

  template <bool kUnlimited>
  CollateOutcome AlignedOutcome(const Unit* s1, uint32_t limit1, const Unit* s2, uint32_t limit2) const {
    AlignedStep start = AlignedStart<kUnlimited>(s1, limit1, s2, limit2);
    if (start.decided) return {start.order, start.s2_ended};
    return CompareAlignedFrom<kUnlimited>(s1, limit1, s2, limit2, start.skipped, start.level0_equal);
  }

  [[gnu::noinline]] int16_t CompareInFull(const Unit* s1, uint32_t limit1, const Unit* s2, uint32_t limit2) const {
    LowerLimits(s1, &limit1, s2, &limit2);
    return WithTieBreak(Outcome(s1, limit1, s2, limit2).order, s1, limit1, s2, limit2);
  }

  template <bool kUnlimited>
  int16_t CompareQuickly(const Unit* s1, uint32_t limit1, const Unit* s2, uint32_t limit2) const {
    AlignedStep start = AlignedStart<kUnlimited>(s1, limit1, s2, limit2);
    if (start.decided) return start.order;
    return CompareFrom<kUnlimited>(s1, limit1, s2, limit2, start.skipped, start.level0_equal);
  }

  template <bool kUnlimited>
  [[gnu::noinline]] int16_t CompareFrom(const Unit* s1, uint32_t limit1, const Unit* s2, uint32_t limit2,
                                        uint32_t skipped, bool level0_equal) const {
    return WithTieBreak(CompareAlignedFrom<kUnlimited>(s1, limit1, s2, limit2, skipped, level0_equal).order, s1,
                        limit1, s2, limit2);
  }

  int16_t WithTieBreak(int16_t order, const Unit* s1, uint32_t limit1, const Unit* s2, uint32_t limit2) const {
    if (order == 0 && (flags_ & kCollateTieBreak) != 0) order = TieBreak(s1, limit1, s2, limit2);
    return order;
  }

  // Where the one-pass compare's start ended: with the order, or after `skipped` characters,
  // perhaps with level 0 known to be equal.
  struct AlignedStep {
    bool decided;
    int16_t order;
    uint32_t skipped;
    bool level0_equal;
    bool s2_ended = false;
  };

  // The one-pass compare's common start, kept small and inline: level 0 while the strings stay
  // aligned there through characters that begin no group. A level-0 difference between
  // characters of weights of their own on a forward level 0 decides at once. A shared character
  // that begins a group is passed when the next max_contraction - 1 characters are shared too:
  // any sequence of its group then applies alike in both strings. Strings equal throughout are
  // equal at every level, also to the tie-break. Anything else goes on in CompareAlignedFrom
  // from the last point that no sequence spans: where the strings first differ, or the first of
  // a run of passed group characters whose sequences may reach where the start ended. Multibyte
  // text, whose characters take one or two bytes, goes there at once.
  template <bool kUnlimited>
  [[gnu::always_inline]] AlignedStep AlignedStart(const Unit* s1, uint32_t limit1, const Unit* s2,
                                                  uint32_t limit2) const {
    uint32_t i = 0;
    if constexpr (V != Variant::kMulti) {
      const LevelTable<V> table = Level(0).table;
      const bool forward = (data_->header.level_flags[0] & kLevelBackward) == 0;
      constexpr uint32_t kNone = UINT32_MAX;
      uint32_t first_difference = kNone;
      // The run of passed group characters: where it starts and how far its sequences may reach.
      uint32_t run_start = 0, reach = 0;
      for (;; ++i) {
        uint16_t c1 = kUnlimited || i < limit1 ? static_cast<uint16_t>(s1[i]) : 0;
        uint16_t c2 = kUnlimited || i < limit2 ? static_cast<uint16_t>(s2[i]) : 0;
        if (c1 == c2) {
          if (c1 == 0) return first_difference == kNone ? AlignedStep{true, 0, i, false} : AlignedStep{false, 0, first_difference, true};
          if ((table.Entry(c1) & kContractionGroup) != 0) {
            if (!kUnlimited || !SharedAhead(s1 + i, s2 + i)) {
              return {false, 0, first_difference != kNone ? first_difference : i >= reach ? i : run_start, false};
            }
            if (i >= reach) run_start = i;
            reach = i + data_->header.max_contraction;
          }
          continue;
        }
        uint16_t e1 = table.Entry(c1), e2 = table.Entry(c2);
        if (((e1 | e2) & kContractionGroup) != 0) break;
        uint16_t w1 = c1 == 0 ? 0 : Text::WeightOf(e1), w2 = c2 == 0 ? 0 : Text::WeightOf(e2);
        if (w1 != w2) {
          // Where one string ends, the other's next level-0 weight decides on any level 0.
          if (c1 == 0 || c2 == 0) {
            if (w1 == 0 && w2 == 0) break;
            return {true, static_cast<int16_t>(c1 == 0 ? -1 : 1), i, false, c2 == 0};
          }
          if (w1 != 0 && w2 != 0 && forward) return {true, static_cast<int16_t>(w1 > w2 ? 1 : -1), i, false};
          break;
        }
        if (c1 == 0 || c2 == 0) break;
        // Alike at level 0 (the same weight, or none): level 0 goes on; the other levels will
        // have to look from here.
        if (first_difference == kNone) first_difference = i;
      }
      // A first difference lies beyond every passed sequence's reach.
      if (first_difference != kNone) i = first_difference;
    }
    return {false, 0, i, false};
  }

  // Whether the max_contraction - 1 units after the shared ones at a and b are shared too, up to
  // the strings' common end.
  bool SharedAhead(const Unit* a, const Unit* b) const {
    for (uint32_t k = 1; k < data_->header.max_contraction; ++k) {
      if (a[k] != b[k]) return false;
      if (a[k] == 0) return true;
    }
    return true;
  }

  // The compare from the first `skipped` characters on, which both strings share and which
  // begin no group. Most pairs differ at level 0, so level 0 is settled on its own first (unless
  // known to be equal), in one pass while the strings stay aligned there, else by the level-0
  // reader; then the other levels in one pass, else level by level.
  template <bool kUnlimited>
  [[gnu::noinline]] CollateOutcome CompareAlignedFrom(const Unit* s1, uint32_t limit1, const Unit* s2, uint32_t limit2,
                                                      uint32_t skipped, bool level0_equal) const {
    const AlignedText t1{s1 + skipped, skipped, limit1}, t2{s2 + skipped, skipped, limit2};
    const uint16_t levels = this->levels();
    uint16_t first = level0_equal ? 1 : 0;
    CollateOutcome outcome;
    if (first == 1 && levels == 1) return outcome;
    if (first == 0 && levels > 1 && !Backward(0)) {
      if (!CompareAligned<kUnlimited>(t1, t2, 0, 1, &outcome)) outcome = CompareLevels(s1, limit1, s2, limit2, 0, 1, skipped);
      if (outcome.order != 0) return outcome;
      first = 1;
    }
    if (CompareAligned<kUnlimited>(t1, t2, first, levels, &outcome)) return outcome;
    return CompareLevels(s1, limit1, s2, limit2, first, levels, skipped);
  }

  // One string's side of the one-pass compare: where it is and what it has consumed.
  struct AlignedText {
    const Unit* p;
    uint32_t consumed;
    uint32_t limit;

    // The next character, or 0 at the end; not called again after answering 0.
    template <bool kUnlimited>
    uint16_t Read(const CLocale* locale) {
      if (!kUnlimited && consumed >= limit) return 0;
      uint16_t c = Text::Read(locale, p);
      if (!kUnlimited) consumed += c != 0;
      return c;
    }
  };

  // A character of the one-pass compare with its level-0 entry and, when it begins a group, the
  // group's last record, which holds its own weights.
  struct AlignedChar {
    uint16_t c;
    uint16_t entry;
    const uint8_t* own;
  };

  // False when a sequence of c's group applies at t (c just read there): c is then no character
  // on its own. The groups are shared, so the level-0 group speaks for every level.
  template <bool kUnlimited>
  bool StandsAlone(AlignedChar& ch, const AlignedText& t) const {
    if ((ch.entry & kContractionGroup) == 0) return true;
    ch.own = LoneRecord(ch.entry, ch.c, t.p, kUnlimited ? 0 : t.consumed, t.limit);
    return ch.own != nullptr;
  }

  // The last record of c's group when none of its sequences applies at p, else null.
  [[gnu::noinline]] const uint8_t* LoneRecord(uint16_t entry, uint16_t c, const Unit* p, uint32_t consumed,
                                              uint32_t limit) const {
    typename WeightReader<V>::GroupMatch match = WeightReader<V>::MatchGroup(locale_, *data_, entry, c, p, consumed, limit);
    return match.end == nullptr ? match.record.bytes() : nullptr;
  }

  uint16_t AlignedWeight(const AlignedChar& ch, uint16_t level) const {
    if ((ch.entry & kContractionGroup) != 0) return ContractionRecord<V>(data_->header, ch.own).Weight(level, 0);
    return Text::WeightOf(WeightEntry<V>(*data_, level, ch.c));
  }

  bool Backward(uint16_t level) const { return (data_->header.level_flags[level] & kLevelBackward) != 0; }

  // The compare of levels [first, end) in one pass, valid while the strings stay aligned: where
  // their characters differ, both stand alone (no sequence of a group applies) and have weights
  // at the same levels still open. Then every level's i-th weights of both strings belong to
  // their i-th characters, at the same positions, and equal characters give equal weights at
  // every level, so that only characters that differ are looked up. The lowest level with a
  // difference decides: a forward level by its first, a backward one by its last. False when the
  // strings part: the level-by-level compare then decides.
  template <bool kUnlimited>
  bool CompareAligned(AlignedText t1, AlignedText t2, uint16_t first, uint16_t end, CollateOutcome* outcome) const {
    // The lowest level found to differ (end while none) and which string's weight was greater.
    uint16_t decided = end;
    int16_t sign = 0;
    for (;;) {
      AlignedChar a{t1.template Read<kUnlimited>(locale_), 0, nullptr};
      AlignedChar b{t2.template Read<kUnlimited>(locale_), 0, nullptr};
      if (a.c == b.c) {
        if (a.c == 0) break;
        a.entry = WeightEntry<V>(*data_, 0, a.c);
        b.entry = a.entry;
        if (!StandsAlone<kUnlimited>(a, t1) || !StandsAlone<kUnlimited>(b, t2)) return false;
        continue;
      }
      if (a.c == 0 || b.c == 0) {
        return a.c == 0 ? CompareRest<kUnlimited>(b, t2, first, end, decided, sign, false, outcome)
                        : CompareRest<kUnlimited>(a, t1, first, end, decided, sign, true, outcome);
      }
      a.entry = WeightEntry<V>(*data_, 0, a.c);
      b.entry = WeightEntry<V>(*data_, 0, b.c);
      if (!StandsAlone<kUnlimited>(a, t1) || !StandsAlone<kUnlimited>(b, t2)) return false;
      const uint16_t open = decided < end && Backward(decided) ? decided + 1 : decided;
      for (uint16_t level = first; level < open; ++level) {
        uint16_t w1 = AlignedWeight(a, level), w2 = AlignedWeight(b, level);
        if ((w1 == 0) != (w2 == 0)) return false;
        if (w1 == w2) continue;
        sign = w1 > w2 ? 1 : -1;
        decided = level;
        // Nothing outranks the first level when it is forward.
        if (level == first && !Backward(first)) {
          *outcome = {static_cast<int16_t>(sign * (first + 1)), false};
          return true;
        }
        break;
      }
    }
    *outcome = {static_cast<int16_t>(decided < end ? sign * (decided + 1) : 0), false};
    return true;
  }

  // The one-pass compare after one string ended where the other goes on with c: at the lowest
  // level still open where the rest has a weight, the string that ended orders first.
  // longer_is_s1 says which string goes on.
  template <bool kUnlimited>
  [[gnu::noinline]] bool CompareRest(AlignedChar c, AlignedText t, uint16_t first, uint16_t end, uint16_t decided,
                                     int16_t sign, bool longer_is_s1, CollateOutcome* outcome) const {
    const uint16_t open = decided < end && Backward(decided) ? decided + 1 : decided;
    uint16_t first_weighted = open;
    for (; c.c != 0 && first_weighted != first; c = {t.template Read<kUnlimited>(locale_), 0, nullptr}) {
      c.entry = WeightEntry<V>(*data_, 0, c.c);
      if ((c.entry & kContractionGroup) == 0) {
        for (uint16_t level = first; level < first_weighted; ++level) {
          if (Text::WeightOf(WeightEntry<V>(*data_, level, c.c)) != 0) first_weighted = level;
        }
        continue;
      }
      // A sequence that applies here weighs with all its weights and takes its characters.
      typename WeightReader<V>::GroupStep step = WeightReader<V>::EnterGroup(
          locale_, *data_, 0, c.entry, c.c, t.p, kUnlimited ? 0 : t.consumed, t.limit);
      uint16_t slots = step.matched ? step.record.weight_count() : 1;
      for (uint16_t level = first; level < first_weighted; ++level) {
        for (uint16_t slot = 0; slot < slots; ++slot) {
          if (step.record.Weight(level, slot) != 0) {
            first_weighted = level;
            break;
          }
        }
      }
      t.p = step.p;
      if (!kUnlimited) t.consumed = step.consumed;
    }
    if (first_weighted < open) {
      const int16_t step = static_cast<int16_t>(first_weighted + 1);
      *outcome = longer_is_s1 ? CollateOutcome{step, true} : CollateOutcome{static_cast<int16_t>(-step), false};
    } else {
      *outcome = {static_cast<int16_t>(decided < end ? sign * (decided + 1) : 0), false};
    }
    return true;
  }

  void LowerLimits(const Unit* s1, uint32_t* limit1, const Unit* s2, uint32_t* limit2) const {
    if ((flags_ & kCollateIgnoreTrailingBlanks) == 0) return;
    *limit1 = LengthWithoutTrailingBlanks(s1, *limit1);
    *limit2 = LengthWithoutTrailingBlanks(s2, *limit2);
  }

  // The levels [first, end) by the readers, which start after the first `skipped` characters;
  // the levels before first are known to be equal.
  [[gnu::noinline]] CollateOutcome CompareLevels(const Unit* s1, uint32_t limit1, const Unit* s2, uint32_t limit2,
                                                 uint16_t first, uint16_t end, uint32_t skipped) const {
    WeightReader<V> r1(*data_, s1, limit1, skipped);
    WeightReader<V> r2(*data_, s2, limit2, skipped);
    for (uint16_t l = first; l < end; ++l) {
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

  // Every level by the readers, after the characters both strings start with that begin no group.
  CollateOutcome CompareAllLevels(const Unit* s1, uint32_t limit1, const Unit* s2, uint32_t limit2) const {
    uint32_t skipped = 0;
    if constexpr (V != Variant::kMulti) skipped = CommonPrefix(s1, s2, limit1 < limit2 ? limit1 : limit2);
    return CompareLevels(s1, limit1, s2, limit2, 0, levels(), skipped);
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
    for (uint16_t l = 0, levels = this->levels(); l < levels; ++l) {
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
    const int16_t step = static_cast<int16_t>(levels() + 1);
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
  uint16_t flags_ = 0;
};

}  // namespace qxw32
