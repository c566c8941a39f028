// The host's locale-aware comparison (CompareString) over the C library's collation: the text
// is brought into the form the compare flags ask for, then ordered by the host locale.
#pragma once

#include <cstddef>
#include <cstdint>

#include "frame/memory.h"

namespace qxw32 {

// Flags honoured; the others are ignored.
constexpr uint32_t kIgnoreCase = 0x00000001u;
constexpr uint32_t kIgnoreNonSpace = 0x00000002u;
constexpr uint32_t kIgnoreSymbols = 0x00000004u;
constexpr uint32_t kStringSort = 0x00001000u;
constexpr uint32_t kIgnoreKanaType = 0x00010000u;
constexpr uint32_t kIgnoreWidth = 0x00020000u;

// Code points, terminated, in an inline buffer that moves to the heap for long texts.
class CodePoints {
 public:
  CodePoints() { inline_[0] = 0; }
  CodePoints(const CodePoints&) = delete;
  CodePoints& operator=(const CodePoints&) = delete;
  ~CodePoints() { Release(); }

  // False, and ok() false from then on, when memory runs out. Inline: every compare appends
  // each character of both texts.
  bool Append(char32_t c) {
    if (length_ + 1 >= capacity_ && !Grow(length_ + 2)) return false;
    data_[length_++] = c;
    data_[length_] = 0;
    return true;
  }
  // Room for n more characters, to be counted by Commit; null (and ok() false) when memory runs
  // out. A whole text decodes through a local pointer, with one terminator at its end.
  char32_t* Extend(size_t n) {
    if (length_ + n >= capacity_ && !Grow(length_ + n + 1)) return nullptr;
    return data_ + length_;
  }
  void Commit(size_t n) {
    length_ += n;
    data_[length_] = 0;
  }
  void Clear() { length_ = 0, data_[0] = 0; }
  bool ok() const { return ok_; }
  size_t length() const { return length_; }
  const char32_t* data() const { return data_; }
  char32_t operator[](size_t i) const { return data_[i]; }

 private:
  bool Grow(size_t capacity);
  void Release();

  static constexpr size_t kInline = 128;
  char32_t inline_[kInline];  // not cleared: a compare should not pay for it
  char32_t* data_ = inline_;
  size_t length_ = 0;
  size_t capacity_ = kInline;
  bool ok_ = true;
};

// The host's answer: 1 (a before b), 2 (equal), 3 (a after b), or 0 when the host cannot
// compare: lcid (0: the current host locale) is not installed, or memory ran out.
int HostCompareString(uint32_t lcid, uint32_t flags, const CodePoints& a, const CodePoints& b);

}  // namespace qxw32
