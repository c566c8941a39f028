// LC_COLLATE: the source's one order gives every weight symbol a place; the places a target's
// characters use become dense weights 1..n per level, sequences become contraction records.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "tools/localedef/category_compilers.h"
#include "tools/localedef/collate_budget.h"
#include "tools/localedef/collate_rules.h"
#include "tools/localedef/collate_weights.h"
#include "tools/localedef/source_values.h"

namespace qxw32::localedef {
namespace {

using writer::CollatePlan;
using writer::ContractionPlan;

// Characters of the target that no line names weigh where UNDEFINED stands, in code order,
// with its weights; without UNDEFINED they follow everything else, each weighing as itself.
void PlaceUndefined(const TargetCharset& target, CollateRules& rules) {
  int32_t anchor = rules.undefined;
  for (const auto& [code, character] : target.characters()) {
    auto it = rules.character_ids.find(character);
    int32_t id;
    if (it != rules.character_ids.end()) {
      id = it->second;
      if (rules.order.placed(id)) continue;
    } else {
      CollateEntry entry;
      entry.kind = CollateEntry::Kind::kCharacter;
      entry.character = character;
      rules.entries.push_back(std::move(entry));
      id = static_cast<int32_t>(rules.entries.size() - 1);
      rules.character_ids.emplace(character, id);
    }
    CollateEntry& entry = rules.entries[id];
    entry.kept = true;
    entry.undefined = true;
    entry.codes = {code};
    if (anchor >= 0) {
      entry.weights = rules.entries[rules.undefined].weights;
      for (std::vector<int32_t>& level : entry.weights) {
        for (int32_t& weight : level) {
          if (weight == kWeightOfItself) weight = id;
        }
      }
      entry.section = rules.entries[rules.undefined].section;
      rules.order.InsertAfter(anchor, id);
      anchor = id;
    } else {
      entry.weights.assign(rules.levels, {id});
      rules.order.Append(id);
    }
  }
}

// Every kept entry that has a place, with its weights as places in the order.
std::vector<CollateWeighed> RankWeights(const CollateRules& rules, Diagnostics& diagnostics) {
  std::vector<int32_t> ranks = rules.order.Ranks(rules.entries.size());
  const int32_t after_all = static_cast<int32_t>(rules.order.size()) + 1;
  bool warned = false;
  std::vector<CollateWeighed> weighed;
  for (size_t id = 0; id < rules.entries.size(); ++id) {
    const CollateEntry& entry = rules.entries[id];
    if (!entry.kept || ranks[id] == 0 || entry.kind == CollateEntry::Kind::kUndefined) continue;
    CollateWeighed item{&entry, std::vector<std::vector<int32_t>>(rules.levels)};
    for (size_t level = 0; level < rules.levels && level < entry.weights.size(); ++level) {
      for (int32_t weight : entry.weights[level]) {
        int32_t rank = weight >= 0 ? ranks[weight] : 0;
        if (rank == 0) {
          if (!warned && weight >= 0) {
            const CollateEntry& unplaced = rules.entries[weight];
            std::string name = unplaced.kind == CollateEntry::Kind::kCharacter ? SymbolName(unplaced.character)
                                                                               : "<" + unplaced.name + ">";
            diagnostics.Warning(rules.at, "LC_COLLATE: weights name symbols the order does not place (the first: " +
                                              name + "); they weigh after all others");
            warned = true;
          }
          rank = after_all;
        }
        item.ranks[level].push_back(rank);
      }
    }
    weighed.push_back(std::move(item));
  }
  return weighed;
}

// The library has one direction per level where the source has one per section: each level
// takes the direction of the sections that weigh most of the characters of the locale's own
// scripts there (of all the target's characters where none of those weighs), so that a Wide
// fr_CA keeps its backward accents although most of Unicode sorts its accents forward. The
// others are named in a warning only when their characters differ at that level (iso14651's
// backward SPECIAL section weighs its digits alike there, so nothing is lost).
std::vector<uint8_t> LevelFlags(const CollateRules& rules, const std::vector<CollateWeighed>& weighed,
                                const LocaleScripts& scripts, Diagnostics& diagnostics) {
  std::vector<uint8_t> flags(rules.levels, 0);
  constexpr uint8_t kDirections = kCollateBackward | kCollatePosition;
  for (size_t level = 0; level < rules.levels; ++level) {
    // Characters no section names (those weighing as undefined) have no direction to count.
    auto direction_of = [&](const CollateWeighed& item) -> int {
      int32_t section = item.entry->section;
      if (item.ranks[level].empty() || section < 0) return -1;
      const std::vector<uint8_t>& directions = rules.sections[section].directions;
      return level < directions.size() ? directions[level] & kDirections : 0;
    };
    size_t weighing = 0;
    size_t backward = 0;
    size_t position = 0;
    for (bool own_only : {true, false}) {
      for (const CollateWeighed& item : weighed) {
        int direction = direction_of(item);
        if (direction < 0 || (own_only && !scripts.Own(item.entry->first_character()))) continue;
        ++weighing;
        backward += (direction & kCollateBackward) != 0;
        position += (direction & kCollatePosition) != 0;
      }
      if (weighing != 0) break;
    }
    if (2 * backward > weighing) flags[level] |= kCollateBackward;
    // The source's position counts, before each weight, the elements the level ignores. Where
    // every character weighs at the level that count is always the same and the level orders
    // as a forward one, while the library's positions, which count characters, would still
    // tell apart what the source does not. The level is a position level only where some
    // character is ignorable at it.
    bool some_ignorable = std::any_of(weighed.begin(), weighed.end(),
                                      [level](const CollateWeighed& item) { return item.ranks[level].empty(); });
    bool by_position = 2 * position > weighing;
    if (by_position && some_ignorable) flags[level] |= kCollatePosition;
    const int majority = flags[level] | (by_position ? kCollatePosition : 0);
    std::set<int32_t> others;
    for (const CollateWeighed& item : weighed) {
      int direction = direction_of(item);
      if (direction >= 0 && direction != majority)
        others.insert(item.ranks[level].begin(), item.ranks[level].end());
      if (others.size() > 1) break;
    }
    if (others.size() > 1) {
      diagnostics.Warning(rules.at, "LC_COLLATE: the sections differ in direction at level " +
                                        std::to_string(level + 1) +
                                        "; the level takes the direction of most of its characters");
    }
  }
  return flags;
}

std::vector<std::vector<uint16_t>> ToWeights(const std::vector<std::vector<int32_t>>& ranks) {
  std::vector<std::vector<uint16_t>> weights(ranks.size());
  for (size_t level = 0; level < ranks.size(); ++level) {
    for (int32_t value : ranks[level]) weights[level].push_back(static_cast<uint16_t>(value));
  }
  return weights;
}

void BuildTables(const TargetCharset& target, const CollateRules& rules, const std::vector<uint8_t>& flags,
                 const std::vector<CollateWeighed>& weighed, Diagnostics& diagnostics, CollatePlan* out) {
  out->levels.resize(rules.levels);
  for (size_t level = 0; level < rules.levels; ++level) out->levels[level].flags = flags[level];

  std::vector<ContractionPlan> contractions;
  std::vector<ContractionPlan> expansions;
  int32_t lowest = -1;
  int32_t highest = -1;
  for (const CollateWeighed& item : weighed) {
    const std::vector<uint16_t>& codes = item.entry->codes;
    for (uint16_t code : codes) {
      if (lowest < 0 || code < lowest) lowest = code;
      if (code > highest) highest = code;
    }
    bool several = false;
    for (const std::vector<int32_t>& level : item.ranks) several |= level.size() > 1;
    if (item.entry->kind == CollateEntry::Kind::kElement) {
      contractions.push_back({codes, ToWeights(item.ranks)});
      continue;
    }
    // An expanding character keeps its first weights too: they are what it weighs as if the
    // contraction table has no room for it.
    for (size_t level = 0; level < rules.levels; ++level) {
      if (!item.ranks[level].empty())
        out->levels[level].weights[codes[0]] = static_cast<uint16_t>(item.ranks[level][0]);
    }
    if (several) expansions.push_back({codes, ToWeights(item.ranks)});
  }
  std::sort(expansions.begin(), expansions.end(),
            [](const ContractionPlan& a, const ContractionPlan& b) { return a.chars[0] < b.chars[0]; });
  CollateBudgetResult fitted =
      FitContractionTable(target.variant(), rules.levels, std::move(contractions), std::move(expansions));
  if (fitted.dropped_contractions != 0) {
    diagnostics.Warning(rules.at,
                        "LC_COLLATE: the contraction table is full; the collating elements of the "
                        "highest codes are left out");
  }
  if (fitted.dropped_expansions != 0) {
    diagnostics.Warning(rules.at,
                        "LC_COLLATE: the contraction table is full; characters of the highest codes "
                        "that weigh as several weigh as their first weights");
  }
  out->contractions = std::move(fitted.kept);
  if (lowest >= 0) {
    out->first_char = static_cast<uint16_t>(lowest);
    out->last_char = highest;
  }
}

}  // namespace

bool CompileCollate(const CategorySource& source, const TargetCharset& target, const LocaleScripts& scripts,
                    Diagnostics& diagnostics, writer::CollatePlan* out) {
  *out = CollatePlan();
  CollateRules rules;
  if (!ReadCollateRules(source, target, diagnostics, &rules)) return false;
  // Code-point order is what a payload without levels gives.
  if (rules.codepoint_order || rules.levels == 0) return true;
  PlaceUndefined(target, rules);
  std::vector<CollateWeighed> weighed = RankWeights(rules, diagnostics);
  std::vector<uint8_t> flags = LevelFlags(rules, weighed, scripts, diagnostics);
  int32_t highest = FoldLowerLevelSequences(rules.levels, static_cast<int32_t>(rules.order.size()) + 1, weighed);
  RenumberWeights(target.variant(), flags, highest, weighed, scripts, diagnostics, rules.at);
  BuildTables(target, rules, flags, weighed, diagnostics, out);
  return true;
}

}  // namespace qxw32::localedef
