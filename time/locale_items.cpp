// QX_GetLocaleItem: one table routes each item number to the reader of the category that holds
// it, so that a category's items are added as rows, not as cases.
#include <cstring>
#include <iterator>

#include "ctype/messages_category.h"
#include "locale/locale.h"
#include "locale/locale_item.h"
#include "numeric/conventions_items.h"
#include "qxw32/locale.h"
#include "time/time_items.h"

using namespace qxw32;

namespace {

constexpr uint16_t kYesCharactersItem = 180;
constexpr uint16_t kNoCharactersItem = 181;
constexpr uint16_t kMessageNameItem = 182;
constexpr uint16_t kLibraryNameItem = 256;

// V must be the variant of the locale itself, because the untyped category data is cast to that
// variant's layout. QX_GetLocaleItem ensures this by choosing the reader from the locale's own
// description.
template <Variant V>
int32_t MessagesItem(const CLocale& locale, uint16_t item, void* destination) {
  const auto& data = *static_cast<const MessagesData<V>*>(locale.category_data[kMessages]);
  switch (item) {
    case kYesCharactersItem:
      CopyItemText(destination, data.yes_characters, std::size(data.yes_characters));
      break;
    case kNoCharactersItem:
      CopyItemText(destination, data.no_characters, std::size(data.no_characters));
      break;
    // The table sends only items 180 to 182 here, so this case is kMessageNameItem.
    default:
      CopyItemText(destination, data.message_name, std::size(data.message_name));
      break;
  }
  return QXERR_OK;
}

// Single-byte text in every variant: a path is the host's, not the locale's.
int32_t LibraryNameItem(const CLocale& locale, uint16_t, void* destination) {
  QXLocaleDetails details;
  // The cast only serves ToHandle, which wants a non-const locale.
  QX_GetHlocaleInfo(ToHandle(const_cast<CLocale*>(&locale)), &details);
  CopyItemText(destination, details.libraryName, sizeof(details.libraryName));
  return QXERR_OK;
}

// Both ends of a range are inclusive, and the readers stand in the order narrow, wide, multi. The
// first range that holds the item wins, so a new row must not overlap an earlier one. Numeric and
// monetary items keep separate rows although they share a reader, so numbers between the two
// ranges are not routed to it by accident.
constexpr LocaleItemRange kItemRanges[] = {
    {kFirstTimeItem, kLastTimeItem, TimeItem<Variant::kNarrow>, TimeItem<Variant::kWide>, TimeItem<Variant::kMulti>},
    {kFirstNumericItem, kLastNumericItem, ConventionsItem<Variant::kNarrow>, ConventionsItem<Variant::kWide>,
     ConventionsItem<Variant::kMulti>},
    {kFirstMonetaryItem, kLastMonetaryItem, ConventionsItem<Variant::kNarrow>, ConventionsItem<Variant::kWide>,
     ConventionsItem<Variant::kMulti>},
    {kYesCharactersItem, kMessageNameItem, MessagesItem<Variant::kNarrow>, MessagesItem<Variant::kWide>,
     MessagesItem<Variant::kMulti>},
    {kLibraryNameItem, kLibraryNameItem, LibraryNameItem, LibraryNameItem, LibraryNameItem},
};

}  // namespace

extern "C" {

// No buffer size is taken, so item must point to enough room for whatever the chosen reader
// writes.
QXW32_API int32_t QXAPI QX_GetLocaleItem(HLOCALE h, void* item, unsigned short itemId) {
  if (h == nullptr || item == nullptr) return QXERR_INVALID_ARGUMENT;
  const CLocale& locale = *ToLocale(h);
  uint8_t variant = locale.description.variant;
  // Tested before the table is searched, so that the last choice below can take whatever is
  // neither narrow nor wide as multibyte.
  if (variant < QX_VARIANT_NARROW || variant > QX_VARIANT_MULTIBYTE) return QXERR_INVALID_HLOCALE;
  for (const LocaleItemRange& range : kItemRanges) {
    if (itemId < range.first || itemId > range.last) continue;
    LocaleItemReader reader = variant == QX_VARIANT_NARROW ? range.narrow
                              : variant == QX_VARIANT_WIDE ? range.wide
                                                           : range.multi;
    return reader(locale, itemId, item);
  }
  // The item number lies in none of the ranges.
  return QXERR_INVALID_CATEGORY;
}

}  // extern "C"
