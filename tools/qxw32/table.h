// Prints rows of text as columns, each as wide as its widest cell.
#ifndef QXW32_TOOLS_QXW32_TABLE_H_
#define QXW32_TOOLS_QXW32_TABLE_H_

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace qxw32_tool {

enum class Align { kLeft, kRight };

class Table {
 public:
  // An empty header prints no header row; the number of alignments fixes the column count.
  Table(std::vector<std::string> header, std::vector<Align> alignments);

  // Missing cells print blank; cells beyond the column count are dropped.
  void AddRow(std::vector<std::string> cells);

  // Columns are separated by two spaces; no line ends in blanks.
  void Print(std::FILE* out, std::string_view indent = {}) const;

 private:
  void PrintRow(std::FILE* out, std::string_view indent, const std::vector<std::string>& cells,
                const std::vector<size_t>& widths) const;

  std::vector<std::string> header_;
  std::vector<Align> alignments_;
  std::vector<std::vector<std::string>> rows_;
};

}  // namespace qxw32_tool

#endif  // QXW32_TOOLS_QXW32_TABLE_H_
