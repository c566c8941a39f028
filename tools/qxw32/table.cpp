#include "table.h"

#include <locale.h>
#include <wchar.h>

#include <algorithm>
#include <cwchar>
#include <utility>

namespace qxw32_tool {
namespace {

// Cells may hold UTF-8 text; a column is as wide as a terminal shows its characters: East Asian
// wide ones take two columns, combining ones none (wcwidth under a UTF-8 locale). A byte that
// starts no character, or a character wcwidth cannot place, takes one.
size_t DisplayWidth(const std::string& text) {
  static const locale_t utf8 = ::newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
  if (utf8 == nullptr) {
    size_t characters = 0;
    for (unsigned char byte : text) characters += (byte & 0xC0) != 0x80 ? 1 : 0;
    return characters;
  }
  const locale_t previous = ::uselocale(utf8);
  size_t width = 0;
  std::mbstate_t state{};
  for (size_t at = 0; at < text.size();) {
    wchar_t c = 0;
    const size_t n = std::mbrtowc(&c, text.data() + at, text.size() - at, &state);
    if (n == 0 || n > text.size() - at) {  // a NUL, or a malformed or cut sequence
      state = std::mbstate_t{};
      ++width;
      ++at;
      continue;
    }
    const int columns = ::wcwidth(c);
    width += columns >= 0 ? static_cast<size_t>(columns) : 1;
    at += n;
  }
  ::uselocale(previous);
  return width;
}

}  // namespace

Table::Table(std::vector<std::string> header, std::vector<Align> alignments)
    : header_(std::move(header)), alignments_(std::move(alignments)) {
  header_.resize(header_.empty() ? 0 : alignments_.size());
}

void Table::AddRow(std::vector<std::string> cells) {
  cells.resize(alignments_.size());
  rows_.push_back(std::move(cells));
}

void Table::Print(std::FILE* out, std::string_view indent) const {
  std::vector<size_t> widths(alignments_.size(), 0);
  auto widen = [&widths](const std::vector<std::string>& cells) {
    for (size_t i = 0; i < cells.size(); ++i) widths[i] = std::max(widths[i], DisplayWidth(cells[i]));
  };
  widen(header_);
  for (const auto& row : rows_) widen(row);

  if (!header_.empty()) PrintRow(out, indent, header_, widths);
  for (const auto& row : rows_) PrintRow(out, indent, row, widths);
}

void Table::PrintRow(std::FILE* out, std::string_view indent,
                     const std::vector<std::string>& cells,
                     const std::vector<size_t>& widths) const {
  std::string line(indent);
  for (size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) line += "  ";
    const size_t padding = widths[i] - DisplayWidth(cells[i]);
    if (alignments_[i] == Align::kRight) line.append(padding, ' ');
    line += cells[i];
    if (alignments_[i] == Align::kLeft) line.append(padding, ' ');
  }
  line.erase(line.find_last_not_of(' ') + 1);
  std::fprintf(out, "%s\n", line.c_str());
}

}  // namespace qxw32_tool
