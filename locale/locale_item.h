// What the readers of QX_GetLocaleItem share: their signature, the table rows that route item
// numbers to them, and the copy of a data block's text into a caller's destination.
#pragma once

#include <cstddef>
#include <cstdint>

#include "locale/locale.h"

namespace qxw32 {

// Answers one item of the locale's data into destination; QXERR_OK or a status.
using LocaleItemReader = int32_t (*)(const CLocale& locale, uint16_t item, void* destination);

// Items first..last are answered by the reader of the locale's variant.
struct LocaleItemRange {
  uint16_t first;
  uint16_t last;
  LocaleItemReader narrow;
  LocaleItemReader wide;
  LocaleItemReader multi;
};

// Copies a text slot of capacity units into destination, terminated: the caller's buffer holds
// at most capacity units, whatever the slot holds.
template <class Unit>
void CopyItemText(void* destination, const Unit* slot, size_t capacity) {
  Unit* out = static_cast<Unit*>(destination);
  size_t i = 0;
  for (; i + 1 < capacity && slot[i] != 0; ++i) out[i] = slot[i];
  out[i] = 0;
}

}  // namespace qxw32
