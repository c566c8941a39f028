#include "tools/localedef/collate_budget.h"

#include <algorithm>
#include <map>
#include <set>

namespace qxw32::localedef {
namespace {

constexpr size_t kMaxTableBytes = 0xFFFF;
constexpr size_t kMaxRecords = 0x8000;

size_t LongestWeights(const writer::ContractionPlan& c) {
  size_t longest = 1;
  for (const std::vector<uint16_t>& level : c.weights) longest = std::max(longest, level.size());
  return longest;
}

struct Shape {
  size_t unit = 1;
  size_t levels = 0;
  size_t max_chars = 1;
  size_t max_weights = 1;
  size_t records = 0;
  std::set<uint16_t> groups;

  size_t RecordSize(size_t weights) const { return 2 + (max_chars + levels * weights) * unit; }
  // Whether adding c (with the expansion width the table would then have) still fits.
  bool Fits(const writer::ContractionPlan& c, size_t weights) const {
    size_t records_then = records + 1 + (groups.count(c.chars[0]) ? 0 : 1);
    size_t chars_then = std::max(max_chars, c.chars.size());
    size_t size = 2 + (chars_then + levels * std::max(weights, max_weights)) * unit;
    return records_then <= kMaxRecords && records_then * size <= kMaxTableBytes;
  }
  void Add(const writer::ContractionPlan& c) {
    records += 1 + (groups.insert(c.chars[0]).second ? 1 : 0);
    max_chars = std::max(max_chars, c.chars.size());
    max_weights = std::max(max_weights, LongestWeights(c));
  }
};

}  // namespace

CollateBudgetResult FitContractionTable(Variant variant, size_t level_count,
                                        std::vector<writer::ContractionPlan> contractions,
                                        std::vector<writer::ContractionPlan> expansions) {
  CollateBudgetResult result;
  Shape base;
  base.unit = variant == Variant::kNarrow ? 1 : 2;
  base.levels = level_count;
  std::stable_sort(contractions.begin(), contractions.end(),
                   [](const auto& a, const auto& b) { return a.chars[0] < b.chars[0]; });
  std::vector<const writer::ContractionPlan*> chosen;
  for (const writer::ContractionPlan& c : contractions) {
    if (!base.Fits(c, LongestWeights(c))) {
      ++result.dropped_contractions;
      continue;
    }
    base.Add(c);
    chosen.push_back(&c);
  }

  // The record width is set by the longest expansion kept, so a few long ones (Ǣ, polytonic
  // Greek with four weights) would crowd out hundreds of short ones: every width is tried and
  // the one that keeps the most wins; within it, lower codes come first.
  size_t longest = 1;
  for (const writer::ContractionPlan& e : expansions) longest = std::max(longest, LongestWeights(e));
  std::vector<const writer::ContractionPlan*> best;
  for (size_t width = longest; width >= 1; --width) {
    Shape shape = base;
    std::vector<const writer::ContractionPlan*> taken;
    for (const writer::ContractionPlan& e : expansions) {
      if (LongestWeights(e) > width || !shape.Fits(e, LongestWeights(e))) continue;
      shape.Add(e);
      taken.push_back(&e);
    }
    if (taken.size() > best.size()) best = std::move(taken);
    if (best.size() == expansions.size()) break;
  }
  result.dropped_expansions = expansions.size() - best.size();

  // Within a group the longest sequence is tried first, the character on its own last.
  std::map<uint16_t, std::vector<const writer::ContractionPlan*>> groups;
  for (const writer::ContractionPlan* c : chosen) groups[c->chars[0]].push_back(c);
  for (const writer::ContractionPlan* e : best) groups[e->chars[0]].push_back(e);
  for (auto& [first, members] : groups) {
    std::stable_sort(members.begin(), members.end(),
                     [](const auto* a, const auto* b) { return a->chars.size() > b->chars.size(); });
    for (const writer::ContractionPlan* c : members) result.kept.push_back(*c);
  }
  return result;
}

}  // namespace qxw32::localedef
