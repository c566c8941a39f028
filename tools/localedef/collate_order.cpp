/*
 * Keeps the order as a doubly linked list held in index arrays, so a move only relinks neighbours.
 * Append and InsertAfter grow the arrays, unlink the id from an earlier place and link it anew;
 * Ranks walks the list from its head.
 */
#include "tools/localedef/collate_order.h"

namespace qxw32::localedef {

void CollateOrder::Grow(int32_t id) {
  if (static_cast<size_t>(id) < placed_.size()) return;
  size_t size = static_cast<size_t>(id) + 1;
  prev_.resize(size, -1);
  next_.resize(size, -1);
  placed_.resize(size, false);
}

void CollateOrder::Unlink(int32_t id) {
  if (!placed(id)) return;
  int32_t before = prev_[id];
  int32_t after = next_[id];
  (before >= 0 ? next_[before] : head_) = after;
  (after >= 0 ? prev_[after] : tail_) = before;
  prev_[id] = next_[id] = -1;
  placed_[id] = false;
  --count_;
}

void CollateOrder::LinkAfter(int32_t anchor, int32_t id) {
  int32_t after = anchor >= 0 ? next_[anchor] : head_;
  prev_[id] = anchor;
  next_[id] = after;
  (anchor >= 0 ? next_[anchor] : head_) = id;
  (after >= 0 ? prev_[after] : tail_) = id;
  placed_[id] = true;
  ++count_;
}

void CollateOrder::Append(int32_t id) {
  if (id < 0) return;
  Grow(id);
  if (tail_ == id) return;
  Unlink(id);
  LinkAfter(tail_, id);
}

void CollateOrder::InsertAfter(int32_t anchor, int32_t id) {
  if (id < 0 || id == anchor || !placed(anchor)) return;
  Grow(id);
  // Must come before LinkAfter reads next_[anchor]: in a, b, c, moving b behind a would otherwise
  // make b its own successor.
  Unlink(id);
  LinkAfter(anchor, id);
}

std::vector<int32_t> CollateOrder::Ranks(size_t entry_count) const {
  std::vector<int32_t> ranks(entry_count, 0);
  int32_t rank = 0;
  for (int32_t id = head_; id >= 0; id = next_[id]) {
    ++rank;
    // An id beyond entry_count is not reported but still uses up a rank.
    if (static_cast<size_t>(id) < entry_count) ranks[id] = rank;
  }
  return ranks;
}

}  // namespace qxw32::localedef
