// One line of progress for long work, on standard error and only when that is a terminal: a
// log or a pipe gets nothing. Each Show replaces the line; Clear removes it before other
// messages are written or the work ends.
#ifndef QXW32_TOOLS_QXW32_PROGRESS_H_
#define QXW32_TOOLS_QXW32_PROGRESS_H_

#include <string>

namespace qxw32_tool {

class Progress {
 public:
  // quiet: show nothing even on a terminal.
  explicit Progress(bool quiet);
  ~Progress() { Clear(); }
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  bool shown() const { return enabled_; }
  void Show(const std::string& text);
  void Clear();

 private:
  bool enabled_;
  bool on_screen_ = false;
};

}  // namespace qxw32_tool

#endif  // QXW32_TOOLS_QXW32_PROGRESS_H_
