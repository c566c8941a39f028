// Running the qxw32 tool from tests: which tool, quoting for the shell and what a run left behind.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

namespace qxw32::test_support {

struct ToolRun {
  int status = -1;  // -1 when the tool did not exit by itself (a crash)
  std::string out;
  std::string err;
};

// The tool under test: QXW32_TOOL when it is set (the install check runs the tool suites against
// the installed tool), else the one built with the tests; empty when there is none.
inline std::string ToolPath() {
  if (const char* path = std::getenv("QXW32_TOOL"); path != nullptr && *path != '\0') return path;
#ifdef QXW32_TOOL_PATH
  return QXW32_TOOL_PATH;
#else
  return "";
#endif
}

inline std::string Quoted(const std::string& word) {
  std::string quoted = "'";
  for (char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Runs a shell command with input on its standard input, keeping what it writes to standard
// output and standard error; scratch files go to dir.
inline ToolRun RunCommand(const std::string& command, const std::string& input, const std::string& dir) {
  ToolRun run;
  const std::string in_path = dir + "/stdin.txt", err_path = dir + "/stderr.txt";
  std::ofstream(in_path, std::ios::binary) << input;
  // Grouped, so that a redirection inside the command wins over these.
  FILE* pipe = popen(("{ " + command + "\n} <" + Quoted(in_path) + " 2>" + Quoted(err_path)).c_str(), "r");
  if (pipe == nullptr) return run;
  char chunk[4096];
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) run.out.append(chunk, n);
  const int wait_status = pclose(pipe);
  run.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : -1;
  run.err = ReadFile(err_path);
  return run;
}

}  // namespace qxw32::test_support
