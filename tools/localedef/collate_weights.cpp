#include "tools/localedef/collate_weights.h"

#include <algorithm>
#include <climits>
#include <string>
#include <unordered_set>

namespace qxw32::localedef {
namespace {

// CJK ideographs, Yi and Hangul syllables: thousands of neighbours in the order, where a
// merged pair costs least among a locale's foreign scripts.
bool InLargeRepertoire(char32_t c) {
  return (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA48F) ||
         (c >= 0xAC00 && c <= 0xD7A3) || (c >= 0xF900 && c <= 0xFAFF);
}

struct ValueUse {
  char32_t lowest = UINT32_MAX;
  char32_t highest = 0;
  // Every user weighs with this one value alone at the level and is not ignorable at level 1:
  // then only users that are equal at all lower levels can be told apart by this level.
  bool alone = true;
  std::vector<uint64_t> lower;  // per user, a digest of its lower levels
  bool own = false;             // a user is of the locale's own scripts
  bool undefined = true;        // every user weighs where UNDEFINED stands
};

// The values one level uses and how they are grouped; a group becomes one weight.
struct LevelValues {
  std::vector<int32_t> index;  // per place: its value from 1 on; 0 for places the level does not use
  std::vector<ValueUse> uses;  // per value
  std::vector<bool> starts;    // per value: it begins a group

  size_t groups() const { return static_cast<size_t>(std::count(starts.begin(), starts.end(), true)); }
};

uint64_t LowerLevels(const CollateWeighed& item, size_t level) {
  uint64_t digest = 1469598103934665603ull;
  for (size_t l = 0; l < level; ++l) {
    for (int32_t value : item.ranks[l]) digest = (digest ^ static_cast<uint64_t>(value)) * 1099511628211ull;
    digest = (digest ^ 0xFFFFFFFFull) * 1099511628211ull;
  }
  return digest;
}

LevelValues CollectValues(const std::vector<CollateWeighed>& weighed, size_t level, int32_t highest_rank,
                          const LocaleScripts& scripts) {
  LevelValues values;
  values.index.assign(static_cast<size_t>(highest_rank) + 2, 0);
  for (const CollateWeighed& item : weighed) {
    for (int32_t rank : item.ranks[level]) values.index[rank] = 1;
  }
  int32_t used = 0;
  for (int32_t& v : values.index) {
    if (v != 0) v = ++used;
  }
  values.uses.resize(used);
  values.starts.assign(used, true);
  for (const CollateWeighed& item : weighed) {
    const std::vector<int32_t>& ranks = item.ranks[level];
    bool alone = ranks.size() == 1 && !item.ranks[0].empty() && level > 0;
    uint64_t lower = alone ? LowerLevels(item, level) : 0;
    char32_t c = item.entry->first_character();
    bool own = scripts.Own(c);
    for (int32_t rank : ranks) {
      ValueUse& use = values.uses[values.index[rank] - 1];
      use.lowest = std::min(use.lowest, c);
      use.highest = std::max(use.highest, c);
      use.alone = use.alone && alone;
      use.own = use.own || own;
      use.undefined = use.undefined && item.entry->undefined;
      if (alone) use.lower.push_back(lower);
    }
  }
  return values;
}

// Joins up to `wanted` neighbours whose users all differ at a lower level; answers how many.
size_t MergeLossless(LevelValues& values, size_t wanted) {
  size_t merged = 0;
  std::unordered_set<uint64_t> group;
  bool open = false;
  for (size_t i = 0; i < values.uses.size() && merged < wanted; ++i) {
    const ValueUse& use = values.uses[i];
    if (!values.starts[i]) {
      if (use.alone) group.insert(use.lower.begin(), use.lower.end());
      continue;
    }
    bool fits = open && use.alone;
    for (size_t k = 0; fits && k < use.lower.size(); ++k) fits = group.count(use.lower[k]) == 0;
    if (fits) {
      values.starts[i] = false;
      ++merged;
    } else {
      group.clear();
      open = use.alone;
    }
    if (use.alone) group.insert(use.lower.begin(), use.lower.end());
  }
  return merged;
}

// What a merge of two neighbouring groups costs, cheapest first.
enum MergeCost { kUndefinedPair = 0, kForeignPair = 1, kOwnPair = 2, kMergeCosts = 3 };

// Joins `wanted` pairs of neighbouring groups, the cheapest first; counts them per cost.
void MergeLossy(LevelValues& values, size_t wanted, size_t (&by_cost)[kMergeCosts]) {
  struct Group {
    size_t first;
    char32_t lowest;
    char32_t highest;
    bool own;
    bool undefined;
  };
  std::vector<Group> groups;
  for (size_t i = 0; i < values.uses.size(); ++i) {
    const ValueUse& use = values.uses[i];
    if (values.starts[i]) {
      groups.push_back({i, use.lowest, use.highest, use.own, use.undefined});
      continue;
    }
    Group& g = groups.back();
    g.lowest = std::min(g.lowest, use.lowest);
    g.highest = std::max(g.highest, use.highest);
    g.own = g.own || use.own;
    g.undefined = g.undefined && use.undefined;
  }
  struct Boundary {
    size_t value;  // the first value of the later group
    MergeCost cost;
    bool large;
    char32_t lowest;
  };
  std::vector<Boundary> boundaries;
  for (size_t g = 1; g < groups.size(); ++g) {
    const Group& a = groups[g - 1];
    const Group& b = groups[g];
    MergeCost cost = a.undefined && b.undefined ? kUndefinedPair : !a.own && !b.own ? kForeignPair : kOwnPair;
    bool large = InLargeRepertoire(a.lowest) && InLargeRepertoire(a.highest) && InLargeRepertoire(b.lowest) &&
                 InLargeRepertoire(b.highest);
    boundaries.push_back({b.first, cost, large, std::min(a.lowest, b.lowest)});
  }
  // Within a cost, large repertoires and high codes first: a script's common letters are
  // among its low codes.
  std::sort(boundaries.begin(), boundaries.end(), [](const Boundary& x, const Boundary& y) {
    if (x.cost != y.cost) return x.cost < y.cost;
    if (x.large != y.large) return x.large;
    return x.lowest > y.lowest;
  });
  for (size_t k = 0; k < wanted && k < boundaries.size(); ++k) {
    values.starts[boundaries[k].value] = false;
    ++by_cost[boundaries[k].cost];
  }
}

std::string MergeWarning(size_t level, size_t most, const size_t (&by_cost)[kMergeCosts], bool shared) {
  static const char* const kWhat[kMergeCosts] = {"of characters the source leaves undefined",
                                                 "of scripts the locale does not write", "of its own scripts"};
  std::string parts;
  for (int cost = 0; cost < kMergeCosts; ++cost) {
    if (by_cost[cost] == 0) continue;
    if (!parts.empty()) parts += ", ";
    parts += std::to_string(by_cost[cost]) + " " + kWhat[cost];
  }
  return "LC_COLLATE: level " + std::to_string(level + 1) + " has more weights than the " + std::to_string(most) +
         (shared ? " the target holds for all levels together" : " the target can hold") +
         "; neighbouring weights are merged: " + parts;
}

}  // namespace

bool RenumberWeights(Variant variant, const std::vector<uint8_t>& level_flags, int32_t highest_rank,
                     std::vector<CollateWeighed>& weighed, const LocaleScripts& scripts, Diagnostics& diagnostics,
                     const SourcePosition& at) {
  const size_t most = variant == Variant::kNarrow ? 0xFF : 0x7FFF;
  const size_t levels = level_flags.size();
  if (levels == 0) return true;
  std::vector<LevelValues> values;
  for (size_t level = 0; level < levels; ++level) values.push_back(CollectValues(weighed, level, highest_rank, scripts));

  // A key's position level writes a marker of 2 before its elements: the level before it
  // starts above that. A position level with levels after it would put its elements, which
  // hold positions from 0x0101 on, beside their weights: such locales are not stacked.
  const size_t last = levels - 1;
  const bool position_last = (level_flags[last] & kCollatePosition) != 0;
  bool stackable = true;
  for (size_t level = 0; level < last; ++level) stackable = stackable && (level_flags[level] & kCollatePosition) == 0;
  auto needed = [&]() {
    size_t total = position_last ? std::max<size_t>(values[last].groups(), 2) : values[last].groups();
    for (size_t level = 0; level < last; ++level) total += values[level].groups();
    return total;
  };

  if (stackable && levels > 1) {
    for (size_t level = last; level >= 1 && needed() > most; --level) MergeLossless(values[level], needed() - most);
    // Narrow keys of several levels stack only where nothing is lost.
    if (variant != Variant::kNarrow) {
      // The first level, then the last ones up: lower levels tell apart only what the first
      // level already found equal.
      std::vector<size_t> order = {0};
      for (size_t level = last; level >= 1; --level) order.push_back(level);
      for (size_t level : order) {
        size_t groups = values[level].groups();
        if (needed() <= most || groups < 2) continue;
        size_t by_cost[kMergeCosts] = {};
        MergeLossy(values[level], std::min(needed() - most, groups - 1), by_cost);
        diagnostics.Warning(at, MergeWarning(level, most, by_cost, true));
      }
    }
  }
  const bool stacked = stackable && (levels == 1 || needed() <= most);
  if (!stacked) {
    diagnostics.Warning(at, "LC_COLLATE: the " + std::to_string(levels) + " levels have " +
                                std::to_string(needed()) + " weights together, more than the " + std::to_string(most) +
                                " of the target: each level numbers its own, so sort keys, whose levels follow "
                                "one another, may order strings otherwise than the compare");
  }
  for (size_t level = 0; level < levels; ++level) {
    LevelValues& v = values[level];
    if (!stacked || levels == 1) {
      if (v.groups() > most && level > 0) MergeLossless(v, v.groups() - most);
      if (v.groups() > most) {
        size_t by_cost[kMergeCosts] = {};
        MergeLossy(v, v.groups() - most, by_cost);
        diagnostics.Warning(at, MergeWarning(level, most, by_cost, false));
      }
    }
  }

  // Stacked: the last level takes 1..n, each level before it the values above the next.
  std::vector<int32_t> base(levels, 0);
  if (stacked) {
    size_t top = 0;
    for (size_t level = last + 1; level-- > 0;) {
      base[level] = static_cast<int32_t>(top);
      top += values[level].groups();
      if (level == last && position_last) top = std::max<size_t>(top, 2);
    }
  }
  for (size_t level = 0; level < levels; ++level) {
    const LevelValues& v = values[level];
    std::vector<int32_t> merged(v.uses.size());
    int32_t group = 0;
    for (size_t i = 0; i < v.uses.size(); ++i) merged[i] = group += v.starts[i] ? 1 : 0;
    for (CollateWeighed& item : weighed) {
      for (int32_t& rank : item.ranks[level]) rank = base[level] + merged[v.index[rank] - 1];
    }
  }
  return stacked;
}

int32_t FoldLowerLevelSequences(size_t levels, int32_t highest_rank, std::vector<CollateWeighed>& weighed) {
  if (levels < 2) return highest_rank;
  // The weight that starts the second-level sequences of letters: the lowest that starts the
  // sequence of a character with a first-level weight.
  int32_t start = INT32_MAX;
  for (const CollateWeighed& item : weighed) {
    if (!item.entry->undefined && !item.ranks[0].empty() && !item.ranks[1].empty())
      start = std::min(start, item.ranks[1][0]);
  }
  // A folded run orders before a longer one it begins, as the unfolded weights do only if
  // whatever may follow the shorter run weighs less than the longer one's next weight: hu_HU
  // weighs its digraphs (ty) <compound> at the second level, after its accents, so í's
  // (BASE, AIGUT) stays unfolded there and "íty" orders before "ity".
  // Characters placed by UNDEFINED weigh as themselves at every level and are left aside.
  int32_t highest_start = start;
  for (const CollateWeighed& item : weighed) {
    if (!item.entry->undefined && !item.ranks[0].empty() && !item.ranks[1].empty())
      highest_start = std::max(highest_start, item.ranks[1][0]);
  }
  // Per item, where its sequences are cut into runs: before every start weight of its
  // second-level sequence but the first. Empty: the item is not folded.
  std::vector<std::vector<size_t>> cuts(weighed.size());
  std::vector<size_t> second_length(weighed.size());
  for (size_t i = 0; i < weighed.size(); ++i) {
    second_length[i] = weighed[i].ranks[1].size();
    const CollateWeighed& item = weighed[i];
    const std::vector<int32_t>& second = item.ranks[1];
    if (item.ranks[0].empty() || second.empty() || second[0] != start) continue;
    std::vector<size_t> at = {0};
    bool safe = true;
    for (size_t k = 1; k < second.size(); ++k) {
      if (second[k] == start) {
        at.push_back(k);
      } else if (at.back() == k - 1 && second[k] <= highest_start) {
        safe = false;
      }
    }
    at.push_back(second.size());
    if (safe) cuts[i] = std::move(at);
  }
  auto runs_of = [&](size_t i, size_t level) {
    const std::vector<int32_t>& ranks = weighed[i].ranks[level];
    std::vector<std::vector<int32_t>> runs;
    if (!cuts[i].empty() && ranks.size() == second_length[i]) {
      for (size_t k = 0; k + 1 < cuts[i].size(); ++k)
        runs.emplace_back(ranks.begin() + static_cast<ptrdiff_t>(cuts[i][k]),
                          ranks.begin() + static_cast<ptrdiff_t>(cuts[i][k + 1]));
    } else if (!cuts[i].empty() && !ranks.empty() && level > 1) {
      // A later level with one weight for a whole folded letter (the character itself).
      if (ranks.size() == 1) runs.push_back(ranks);
    }
    if (runs.empty()) {
      for (int32_t rank : ranks) runs.push_back({rank});
    }
    return runs;
  };

  int32_t highest = highest_rank;
  for (size_t level = 1; level < levels; ++level) {
    std::vector<std::vector<std::vector<int32_t>>> item_runs(weighed.size());
    std::vector<std::vector<int32_t>> sequences;
    for (size_t i = 0; i < weighed.size(); ++i) {
      item_runs[i] = runs_of(i, level);
      sequences.insert(sequences.end(), item_runs[i].begin(), item_runs[i].end());
    }
    std::sort(sequences.begin(), sequences.end());
    sequences.erase(std::unique(sequences.begin(), sequences.end()), sequences.end());
    for (size_t i = 0; i < weighed.size(); ++i) {
      std::vector<int32_t>& ranks = weighed[i].ranks[level];
      ranks.clear();
      for (const std::vector<int32_t>& run : item_runs[i]) {
        ranks.push_back(static_cast<int32_t>(std::lower_bound(sequences.begin(), sequences.end(), run) -
                                             sequences.begin()) +
                        1);
      }
    }
    highest = std::max(highest, static_cast<int32_t>(sequences.size()));
  }
  return highest;
}

}  // namespace qxw32::localedef
