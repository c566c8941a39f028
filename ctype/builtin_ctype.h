// The built-in C/POSIX class values and case translations. They are static, shared by every
// category that uses the built-in data, and never written or freed.
#pragma once

#include <cstdint>

#include "ctype/ctype_data.h"

namespace qxw32 {

// 1024 zero bytes: the page every paged class table points absent pages at, and, read as 16-bit
// entries, the absent page of every paged translation table.
union ZeroPage {
  uint32_t classes[kPageEntries];
  uint16_t entries[2 * kPageEntries];
};

struct ClassPage {
  uint32_t values[kPageEntries];
};

struct TranslationPage {
  uint16_t entries[kPageEntries];
};

struct ClassDirectory {
  const uint32_t* pages[kPageEntries];
};

struct TranslationDirectory {
  const uint16_t* pages[kPageEntries];
};

extern const ZeroPage kZeroPage;
extern const ClassPage kBuiltinClassPage;
extern const TranslationPage kBuiltinToUpperPage;
extern const TranslationPage kBuiltinToLowerPage;
// Page 0 is the flat table above; every other page is the zero page.
extern const ClassDirectory kBuiltinClassDirectory;
extern const TranslationDirectory kBuiltinToUpperDirectory;
extern const TranslationDirectory kBuiltinToLowerDirectory;

// The built-in tables in the layout of variant V.
template <Variant V>
typename CtypeData<V>::ClassTable BuiltinClassTable() {
  if constexpr (VariantTraits<V>::kPaged) {
    return kBuiltinClassDirectory.pages;
  } else {
    return kBuiltinClassPage.values;
  }
}

template <Variant V>
typename CtypeData<V>::TranslationTable BuiltinToUpperTable() {
  if constexpr (VariantTraits<V>::kPaged) {
    return kBuiltinToUpperDirectory.pages;
  } else {
    return kBuiltinToUpperPage.entries;
  }
}

template <Variant V>
typename CtypeData<V>::TranslationTable BuiltinToLowerTable() {
  if constexpr (VariantTraits<V>::kPaged) {
    return kBuiltinToLowerDirectory.pages;
  } else {
    return kBuiltinToLowerPage.entries;
  }
}

}  // namespace qxw32
