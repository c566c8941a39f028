#include "table.h"

#include <algorithm>
#include <utility>

namespace qxw32_tool {
namespace {

// Cells may hold UTF-8 text; a column is as wide as its characters, not its bytes.
size_t DisplayWidth(const std::string& text) {
  size_t width = 0;
  for (unsigned char byte : text) width += (byte & 0xC0) != 0x80 ? 1 : 0;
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
