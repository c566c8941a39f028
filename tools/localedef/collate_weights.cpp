#include "tools/localedef/collate_weights.h"

#include <algorithm>
#include <string>
#include <unordered_set>

namespace qxw32::localedef {
namespace {

// CJK ideographs, Yi and Hangul syllables: thousands of neighbours in the order, where a
// merged pair costs least.
bool InLargeRepertoire(int32_t code) {
  return (code >= 0x3400 && code <= 0x4DBF) || (code >= 0x4E00 && code <= 0x9FFF) ||
         (code >= 0xA000 && code <= 0xA48F) || (code >= 0xAC00 && code <= 0xD7A3) || (code >= 0xF900 && code <= 0xFAFF);
}

struct ValueUse {
  int32_t lowest = INT32_MAX;
  int32_t highest = -1;
  // Every user weighs with this one value alone at the level and is not ignorable at level 1:
  // then only users that are equal at all lower levels can be told apart by this level.
  bool alone = true;
  std::vector<uint64_t> lower;  // per user, a digest of its lower levels
};

uint64_t LowerLevels(const CollateWeighed& item, size_t level) {
  uint64_t digest = 1469598103934665603ull;
  for (size_t l = 0; l < level; ++l) {
    for (int32_t value : item.ranks[l]) digest = (digest ^ static_cast<uint64_t>(value)) * 1099511628211ull;
    digest = (digest ^ 0xFFFFFFFFull) * 1099511628211ull;
  }
  return digest;
}

// starts[i]: whether value i begins a merged group; value 0 always does. False when every
// merge is one that loses nothing.
bool ChooseMerges(const std::vector<ValueUse>& uses, size_t level, size_t most, std::vector<bool>& starts) {
  size_t count = uses.size();
  size_t needed = count - most;
  // Merges that lose nothing: users of one group all differ at a lower level.
  if (level > 0) {
    std::unordered_set<uint64_t> group;
    bool open = false;
    for (size_t i = 0; i < count && needed > 0; ++i) {
      const ValueUse& use = uses[i];
      bool fits = open && use.alone;
      for (size_t k = 0; fits && k < use.lower.size(); ++k) fits = group.count(use.lower[k]) == 0;
      if (fits) {
        starts[i] = false;
        --needed;
      } else {
        group.clear();
        open = use.alone;
      }
      if (use.alone) group.insert(use.lower.begin(), use.lower.end());
    }
  }
  if (needed == 0) return false;
  struct Group {
    size_t first;
    int32_t lowest;
    int32_t highest;
  };
  std::vector<Group> groups;
  for (size_t i = 0; i < count; ++i) {
    if (starts[i]) groups.push_back({i, uses[i].lowest, uses[i].highest});
    groups.back().lowest = std::min(groups.back().lowest, uses[i].lowest);
    groups.back().highest = std::max(groups.back().highest, uses[i].highest);
  }
  // A boundary between two groups costs less the larger their repertoire and the higher their
  // codes: a locale's own letters are among the low codes.
  struct Boundary {
    size_t value;
    bool large;
    int32_t lowest;
  };
  std::vector<Boundary> boundaries;
  for (size_t g = 1; g < groups.size(); ++g) {
    const Group& a = groups[g - 1];
    const Group& b = groups[g];
    bool large = InLargeRepertoire(a.lowest) && InLargeRepertoire(a.highest) && InLargeRepertoire(b.lowest) &&
                 InLargeRepertoire(b.highest);
    boundaries.push_back({b.first, large, std::min(a.lowest, b.lowest)});
  }
  std::sort(boundaries.begin(), boundaries.end(), [](const Boundary& x, const Boundary& y) {
    if (x.large != y.large) return x.large;
    return x.lowest > y.lowest;
  });
  for (size_t k = 0; k < needed && k < boundaries.size(); ++k) starts[boundaries[k].value] = false;
  return true;
}

}  // namespace

void RenumberWeights(Variant variant, size_t levels, int32_t highest_rank, std::vector<CollateWeighed>& weighed,
                     Diagnostics& diagnostics, const SourcePosition& at) {
  const size_t most = variant == Variant::kNarrow ? 0xFF : 0x7FFF;
  std::vector<int32_t> value(static_cast<size_t>(highest_rank) + 2, 0);
  for (size_t level = 0; level < levels; ++level) {
    std::fill(value.begin(), value.end(), 0);
    for (const CollateWeighed& item : weighed) {
      for (int32_t rank : item.ranks[level]) value[rank] = 1;
    }
    size_t used = 0;
    for (int32_t& v : value) {
      if (v != 0) v = static_cast<int32_t>(++used);  // the index of the place among those used, from 1
    }
    if (used > most) {
      std::vector<ValueUse> uses(used);
      for (const CollateWeighed& item : weighed) {
        const std::vector<int32_t>& ranks = item.ranks[level];
        bool alone = ranks.size() == 1 && !item.ranks[0].empty() && level > 0;
        uint64_t lower = alone ? LowerLevels(item, level) : 0;
        int32_t code = item.entry->codes.empty() ? 0 : item.entry->codes[0];
        for (int32_t rank : ranks) {
          ValueUse& use = uses[value[rank] - 1];
          use.lowest = std::min(use.lowest, code);
          use.highest = std::max(use.highest, code);
          use.alone = use.alone && alone;
          if (alone) use.lower.push_back(lower);
        }
      }
      std::vector<bool> starts(used, true);
      bool lossy = ChooseMerges(uses, level, most, starts);
      std::vector<int32_t> merged(used);
      int32_t group = 0;
      for (size_t i = 0; i < used; ++i) merged[i] = group += starts[i] ? 1 : 0;
      for (int32_t& v : value) {
        if (v != 0) v = merged[v - 1];
      }
      if (lossy)
        // Without counts, so that the many locales of one template share one warning.
        diagnostics.Warning(at, "LC_COLLATE: level " + std::to_string(level + 1) + " has more weights than the " +
                                    std::to_string(most) + " the target can hold; neighbouring weights are merged");
    }
    for (CollateWeighed& item : weighed) {
      for (int32_t& rank : item.ranks[level]) rank = value[rank];
    }
  }
}

}  // namespace qxw32::localedef

namespace qxw32::localedef {

int32_t FoldLowerLevelSequences(size_t levels, int32_t highest_rank, std::vector<CollateWeighed>& weighed) {
  int32_t highest = highest_rank;
  for (size_t level = 1; level < levels; ++level) {
    auto folds = [level](const CollateWeighed& item) {
      return item.ranks[0].size() == 1 && item.ranks[level].size() > 1;
    };
    std::vector<std::vector<int32_t>> sequences;
    for (const CollateWeighed& item : weighed) {
      if (folds(item)) {
        sequences.push_back(item.ranks[level]);
      } else {
        for (int32_t rank : item.ranks[level]) sequences.push_back({rank});
      }
    }
    std::sort(sequences.begin(), sequences.end());
    sequences.erase(std::unique(sequences.begin(), sequences.end()), sequences.end());
    auto place_of = [&sequences](const std::vector<int32_t>& sequence) {
      return static_cast<int32_t>(std::lower_bound(sequences.begin(), sequences.end(), sequence) - sequences.begin()) +
             1;
    };
    for (CollateWeighed& item : weighed) {
      std::vector<int32_t>& ranks = item.ranks[level];
      if (folds(item)) {
        ranks = {place_of(ranks)};
      } else {
        for (int32_t& rank : ranks) rank = place_of({rank});
      }
    }
    highest = std::max(highest, static_cast<int32_t>(sequences.size()));
  }
  return highest;
}

}  // namespace qxw32::localedef
