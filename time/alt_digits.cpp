#include "time/alt_digits.h"

#include "time/time_data.h"

namespace qxw32 {

template <Variant V>
int AltDigitLookup(const CLocale& locale, int32_t number, typename VariantTraits<V>::Unit* destination,
                   size_t capacity) {
  using Unit = typename VariantTraits<V>::Unit;
  const TimeData<V>& data = TimeDataOf<V>(locale);
  if (number < 0 || number > kMaxAltDigitNumber || data.alt_digits == nullptr) return 0;
  // The loader leaves two zero units behind the digits, so the walk ends inside the buffer
  // however the file ended its list.
  const Unit* entry = data.alt_digits;
  for (int32_t n = 0; n < number; ++n) {
    if (*entry == 0) return 0;  // the list ended
    while (*entry != 0) ++entry;
    ++entry;
  }
  if (*entry == 0) return 0;
  size_t length = 0;
  while (entry[length] != 0) ++length;
  CopyTimeText(destination, capacity, entry, length);
  return 1;
}

template int AltDigitLookup<Variant::kNarrow>(const CLocale&, int32_t, char*, size_t);
template int AltDigitLookup<Variant::kWide>(const CLocale&, int32_t, char16_t*, size_t);
template int AltDigitLookup<Variant::kMulti>(const CLocale&, int32_t, char*, size_t);

}  // namespace qxw32
