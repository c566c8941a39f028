// Running the qxw32 tool from tests: quoting for the shell and what a run left behind.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

namespace qxw32::test_support {

struct ToolRun {
  int status = -1;  // -1 when the tool did not exit by itself (a crash)
  std::string out;
  std::string err;
};

inline std::string Quoted(const std::string& word) {
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace qxw32::test_support
