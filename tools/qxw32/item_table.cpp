/*
 * Translates between the numbers and the names of locale items. The table stores runs, not single
 * items, and AllItems and FindItem both expand it row by row, with NameOf building each name on
 * the way. A new row is thus enough for an item to be listed and found.
 */
#include "item_table.h"

#include <charconv>

namespace qxw32_tool {
namespace {

// Names follow the keywords of POSIX locale sources where a source has one.
constexpr ItemRow kRows[] = {
    // time
    {1, 7, "abday", ItemKind::kText},
    {8, 7, "day", ItemKind::kText},
    {15, 12, "abmon", ItemKind::kText},
    {28, 12, "mon", ItemKind::kText},
    {41, 1, "am_str", ItemKind::kText},
    {42, 1, "pm_str", ItemKind::kText},
    {43, 1, "d_t_fmt", ItemKind::kText},
    {44, 1, "d_fmt", ItemKind::kText},
    {45, 1, "t_fmt", ItemKind::kText},
    {46, 1, "t_fmt_ampm", ItemKind::kText},
    {47, 1, "era_d_fmt", ItemKind::kText},
    {48, 1, "era_year_fmt", ItemKind::kText},
    {49, 16, "era_name", ItemKind::kText},
    {65, 16, "era_second_name", ItemKind::kText},
    {81, 16, "era_start", ItemKind::kDayNumber},
    {97, 16, "era_end", ItemKind::kDayNumber},
    {113, 1, "before_eras", ItemKind::kText},
    {114, 1, "after_eras", ItemKind::kText},
    {115, 1, "short_d_fmt", ItemKind::kText},
    // numeric and monetary: the separators answer their one character, terminated
    {128, 1, "decimal_point", ItemKind::kText},
    {129, 1, "thousands_sep", ItemKind::kText},
    {130, 1, "exponent", ItemKind::kText},
    {131, 1, "list_separator", ItemKind::kText},
    {148, 1, "int_curr_symbol", ItemKind::kText},
    {149, 1, "currency_symbol", ItemKind::kText},
    {150, 1, "mon_decimal_point", ItemKind::kText},
    {151, 1, "mon_thousands_sep", ItemKind::kText},
    {152, 1, "positive_sign", ItemKind::kText},
    {153, 1, "negative_sign", ItemKind::kText},
    // messages
    {180, 1, "yes_characters", ItemKind::kText},
    {181, 1, "no_characters", ItemKind::kText},
    {182, 1, "message_name", ItemKind::kText},
    // the locale's library file
    {256, 1, "library_name", ItemKind::kHostText},
};

// In a run the suffix counts from 1: number 51 in the row that starts at 49 is era_name_3. A
// single item has no suffix.
std::string NameOf(const ItemRow& row, uint16_t number) {
  if (row.count == 1) return row.name;
  return std::string(row.name) + "_" + std::to_string(number - row.first + 1);
}

}  // namespace

std::span<const ItemRow> ItemRows() { return kRows; }

std::vector<Item> AllItems() {
  std::vector<Item> items;
  for (const ItemRow& row : kRows) {
    for (uint16_t i = 0; i < row.count; ++i) {
      // Numbers between the rows, such as 27 and 40, are not produced here, and FindItem finds
      // nothing for them.
      const uint16_t number = static_cast<uint16_t>(row.first + i);
      items.push_back(Item{number, NameOf(row, number), row.kind});
    }
  }
  return items;
}

std::optional<Item> FindItem(std::string_view word) {
  unsigned number = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), number);
  // A word is a number only if all of it was read. 43x, or digits too large for unsigned, are
  // compared as names and match nothing.
  const bool numeric = error == std::errc() && end == word.data() + word.size();
  for (const ItemRow& row : kRows) {
    for (uint16_t i = 0; i < row.count; ++i) {
      const uint16_t n = static_cast<uint16_t>(row.first + i);
      // The parsed number is compared in full width, so 65537 does not wrap round to item 1. Names
      // must match whole: abday alone finds nothing, abday_1 finds item 1.
      if (numeric ? number == n : NameOf(row, n) == word) return Item{n, NameOf(row, n), row.kind};
    }
  }
  return std::nullopt;
}

}  // namespace qxw32_tool
