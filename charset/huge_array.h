// A sparse array over the 65536 16-bit codes: 256 pages of 256 elements, each allocated when
// first written. A missing page reads as the default, so that lookups never allocate.
#pragma once

#include <cstdint>

#include "frame/memory.h"

namespace qxw32 {

template <class T>
class THugeArray {
 public:
  explicit THugeArray(T default_value = T{}) : default_(default_value) {}
  ~THugeArray() {
    for (T*& page : pages_) {
      FreeIfNotNull(page);
      page = nullptr;
    }
  }
  THugeArray(const THugeArray&) = delete;
  THugeArray& operator=(const THugeArray&) = delete;

  T Get(uint16_t index) const {
    const T* page = pages_[index >> 8];
    return page != nullptr ? page[index & 0xFF] : default_;
  }
  // The page of codes high * 256 .. high * 256 + 255, or null when it was never written.
  const T* Page(uint8_t high) const { return pages_[high]; }

  // False, and ok() false from then on, when the page cannot be allocated or the array has
  // stopped growing and the page is missing.
  bool Set(uint16_t index, T value) {
    T* page = pages_[index >> 8];
    if (page == nullptr) {
      if (!growable_ || (page = NewPage()) == nullptr) {
        ok_ = false;
        return false;
      }
      pages_[index >> 8] = page;
    }
    page[index & 0xFF] = value;
    return true;
  }

  void StopGrowing() { growable_ = false; }
  bool ok() const { return ok_; }

 private:
  T* NewPage() {
    T* page = static_cast<T*>(AllocOrNull(256 * sizeof(T)));
    if (page != nullptr) {
      for (int i = 0; i < 256; ++i) page[i] = default_;
    }
    return page;
  }

  T* pages_[256] = {};
  T default_;
  bool growable_ = true;
  bool ok_ = true;
};

}  // namespace qxw32
