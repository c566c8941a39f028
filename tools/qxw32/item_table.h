// The items of QX_GetLocaleItem by number and name, for `qxw32 items`. A category's items are
// rows of the table in item_table.cpp: a run of numbered items (abday_1 ... abday_7) or a
// single one.
#ifndef QXW32_TOOLS_QXW32_ITEM_TABLE_H_
#define QXW32_TOOLS_QXW32_ITEM_TABLE_H_

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qxw32_tool {

enum class ItemKind {
  kText,       // terminated text of the locale's units
  kCharacter,  // one unit of the locale's text
  kDayNumber,  // a Julian day number, four little-endian bytes
  kHostText,   // terminated single-byte text in every variant (a path)
};

struct ItemRow {
  uint16_t first;
  uint16_t count;    // more than 1: the items are named name_1 ... name_count
  const char* name;
  ItemKind kind;
};

// In item order.
std::span<const ItemRow> ItemRows();

struct Item {
  uint16_t number;
  std::string name;
  ItemKind kind;
};

// Every item of the rows, in order.
std::vector<Item> AllItems();

// The item of a number or a name ("43", "d_t_fmt", "abday_1"); nothing for neither.
std::optional<Item> FindItem(std::string_view word);

}  // namespace qxw32_tool

#endif  // QXW32_TOOLS_QXW32_ITEM_TABLE_H_
