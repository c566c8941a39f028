// Standard output, the file that -o names, and the files a filter reads. Every write is
// checked: a failed one is reported once, by FinishOutput, as "write error: REASON".
#ifndef QXW32_TOOLS_QXW32_IO_H_
#define QXW32_TOOLS_QXW32_IO_H_

#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

namespace qxw32_tool {

// Sends standard output to the file at path from now on ("-" or null keeps standard output).
// False after reporting why the file cannot be written.
bool RedirectOutput(const char* path);

// Writes bytes to standard output; false once any write has failed, so that a long run can stop.
bool WriteOut(const void* data, size_t size);

// Flushes standard output, so that what follows on standard error comes after it; false once
// any write has failed.
bool FlushOutput();

// Flushes and closes standard output. False after reporting the first write error; main calls
// it after every subcommand.
bool FinishOutput();

// The files a filter reads, one after another; standard input when there are none and for "-".
// A file that cannot be opened or read is reported as "NAME: REASON" and ends the input.
class Input {
 public:
  explicit Input(std::vector<const char*> names);
  ~Input();
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  // Up to size bytes; 0 at the end of the last file or after a failure.
  size_t Read(void* buffer, size_t size);
  // The next line without its '\n' (a NUL byte stays in it); false at the end or after a failure.
  bool ReadLine(std::string* line);
  // Appends the next file whole, with a '\n' after a last line that lacks one; false at the end
  // of the input or after a failure.
  bool ReadFile(std::string* data);

  bool failed() const { return failed_; }
  // The file being read, as messages name it.
  std::string name() const;
  // The number of the line ReadLine answered last, counted in the current file.
  size_t line_number() const { return line_number_; }

 private:
  // Opens the next file when none is open; false at the end or after a failure.
  bool Ready();
  // Closes the current file; false after reporting a read error.
  bool CloseCurrent();

  std::vector<const char*> names_;
  size_t next_ = 0;
  std::FILE* file_ = nullptr;
  const char* current_ = nullptr;
  bool failed_ = false;
  size_t line_number_ = 0;
  char* line_ = nullptr;
  size_t line_capacity_ = 0;
};

}  // namespace qxw32_tool

#endif  // QXW32_TOOLS_QXW32_IO_H_
