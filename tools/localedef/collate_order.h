// The one order of an LC_COLLATE source: collating symbols, characters and elements in the
// sequence their lines place them, where `reorder-after` moves an entry behind another. A
// weight's value is its symbol's rank in this order, known only once every line is read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace qxw32::localedef {

// A doubly linked list over entry numbers (0..n-1), so moving an entry of a 30 000-line
// template costs as little as appending it.
class CollateOrder {
 public:
  // Places id last; an id already placed is moved there.
  void Append(int32_t id);
  // Places id directly behind anchor, which must be placed; an id already placed is moved.
  void InsertAfter(int32_t anchor, int32_t id);
  bool placed(int32_t id) const { return id >= 0 && static_cast<size_t>(id) < placed_.size() && placed_[id]; }

  // Per entry 1, 2, ... in order; 0 for entries that have no place.
  std::vector<int32_t> Ranks(size_t entry_count) const;
  size_t size() const { return count_; }

 private:
  void Grow(int32_t id);
  void Unlink(int32_t id);
  void LinkAfter(int32_t anchor, int32_t id);  // anchor -1: at the front

  std::vector<int32_t> prev_;
  std::vector<int32_t> next_;
  std::vector<bool> placed_;
  int32_t head_ = -1;
  int32_t tail_ = -1;
  size_t count_ = 0;
};

}  // namespace qxw32::localedef
