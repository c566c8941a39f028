// The operands of LC_CTYPE statements: character lists such as <U0041>..<U005A>;<U00C0> and
// pair lists such as (<U0061>,<U0041>);(<U0062>,<U0042>), read straight into the target's
// codes. Characters the target cannot hold are dropped here, so a Narrow locale never walks
// the whole of Unicode more than once per range.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tools/localedef/diagnostics.h"
#include "tools/localedef/source_model.h"
#include "tools/localedef/target_charset.h"

namespace qxw32::localedef {

// A set of 16-bit target codes, as a bitmap so that the unions POSIX asks for cost a few
// thousand word operations rather than a walk over every code.
class CodeSet {
 public:
  CodeSet() : words_(kWords, 0) {}
  void Add(uint16_t code) { words_[code >> 6] |= uint64_t{1} << (code & 63); }
  bool Has(uint16_t code) const { return (words_[code >> 6] >> (code & 63) & 1) != 0; }
  void AddAll(const CodeSet& other) {
    for (size_t i = 0; i < kWords; ++i) words_[i] |= other.words_[i];
  }
  template <class Visit>
  void ForEach(Visit visit) const {
    for (size_t i = 0; i < kWords; ++i) {
      for (uint64_t w = words_[i]; w != 0; w &= w - 1) {
        visit(static_cast<uint16_t>(i << 6 | static_cast<size_t>(__builtin_ctzll(w))));
      }
    }
  }

 private:
  static constexpr size_t kWords = 0x10000 / 64;
  std::vector<uint64_t> words_;
};

// The target's characters sorted by character, so that a range visits only what the target
// holds.
class TargetIndex {
 public:
  explicit TargetIndex(const TargetCharset& target);

  const TargetCharset& target() const { return target_; }
  // Calls add(code) for every character c of the target with first <= c <= last and
  // (c - first) a multiple of step.
  template <class Add>
  void ForEachInRange(char32_t first, char32_t last, int step, Add add) const;

 private:
  const TargetCharset& target_;
  std::vector<std::pair<char32_t, uint16_t>> by_character_;
};

// Reads `item (; item)*` from tokens[first..], an item being a character or a range
// `a..b` (stepped `a..(n)..b`), adding the codes the target holds to *codes. False, with an
// error at the statement, when the list is malformed.
bool ReadCharacterList(const Statement& statement, size_t first, const TargetIndex& index, const std::string& keyword,
                       Diagnostics& diagnostics, CodeSet* codes);

// Reads `(a,b) (; (a,b))*` from tokens[first..] into *pairs (source code -> target code),
// a later pair for the same character replacing the earlier one. A pair whose either side the
// target cannot hold is dropped. False, with an error at the statement, when malformed.
bool ReadPairList(const Statement& statement, size_t first, const TargetIndex& index, const std::string& keyword,
                  Diagnostics& diagnostics, std::map<uint16_t, uint16_t>* pairs);

template <class Add>
void TargetIndex::ForEachInRange(char32_t first, char32_t last, int step, Add add) const {
  if (step < 1) step = 1;
  auto it = std::lower_bound(by_character_.begin(), by_character_.end(), std::make_pair(first, uint16_t{0}));
  for (; it != by_character_.end() && it->first <= last; ++it) {
    if ((it->first - first) % static_cast<char32_t>(step) == 0) add(it->second);
  }
}

}  // namespace qxw32::localedef
