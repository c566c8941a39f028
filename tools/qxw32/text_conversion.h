// Text moved between two encodings through the library: each a character set of the library
// ("WIN1250", "Unicode": 16-bit units in the host's byte order) or UTF-8, which the tool decodes
// into Unicode and encodes from it with the project's one codec. The characters that have no
// equivalent in the target are counted, whatever the class does with them, so that nothing is
// lost unsaid.
#ifndef QXW32_TOOLS_QXW32_TEXT_CONVERSION_H_
#define QXW32_TOOLS_QXW32_TEXT_CONVERSION_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <qxw32.h>

namespace qxw32 {
class TCharacterSet;
}

namespace qxw32_tool {

inline constexpr const char* kUtf8 = "UTF-8";

// "UTF-8" or "UTF8", without regard to case.
bool IsUtf8(const char* encoding);

class TextConversion {
 public:
  enum class Outcome {
    kDone,       // every whole character of the input was converted
    kBreak,      // a character without equivalent stopped the conversion (BREAKWITHERROR)
    kMalformed,  // a byte sequence that is no UTF-8 character, without a class to handle it
    kFailed,     // the library refused the call, reported
  };
  struct Result {
    Outcome outcome = Outcome::kDone;
    size_t used = 0;  // bytes of the input converted
    // The character a kBreak or kMalformed stopped at: its byte offset in the input, and the
    // number of characters before it in this conversion's whole input.
    size_t at = 0;
    unsigned long long character = 0;
  };

  TextConversion() = default;
  ~TextConversion();
  TextConversion(const TextConversion&) = delete;
  TextConversion& operator=(const TextConversion&) = delete;

  // Opens the conversion; false after a report. class_name null means DEFAULT, and then
  // malformed UTF-8 input is an error (kMalformed); with a class, a malformed sequence is a
  // character without equivalent like any other. The process must be a client.
  bool Open(const char* from, const char* to, const char* class_name);

  // Converts the whole characters of input, appending to *out. A character cut by the end of
  // input waits for more unless at_end, when it is malformed. Zero characters convert to the
  // target's zero.
  Result Convert(std::string_view input, bool at_end, std::string* out);

  // The characters so far that had no equivalent in the target (or, read as UTF-8, were none).
  unsigned long long missing() const { return missing_; }
  // What the class did with them, for a message: "dropped", "replaced" or "escaped".
  const char* fate() const;
  const char* to() const { return to_name_.c_str(); }

 private:
  // The next characters of the input from at, at most one call's worth: whole characters, or
  // one zero character, or one malformed sequence. False when none is whole yet.
  struct Run {
    std::vector<uint16_t> codes;  // the library's source codes
    std::string text;             // the same as the library reads them
    std::vector<size_t> starts;   // each code's byte offset in the input
    size_t end = 0;               // the input's bytes taken
    bool zero = false;
    bool malformed = false;
  };
  bool NextRun(std::string_view input, size_t at, bool at_end, Run* run) const;
  // Counts the first n_codes codes of the run that have no equivalent in the target.
  void CountMissing(const Run& run, size_t n_codes);
  // Appends library output in the target's encoding.
  void Emit(const uint8_t* data, size_t n, std::string* out);
  // The target's form of a character without equivalent, as the class says; false under a
  // class that breaks.
  bool EmitUnconvertible(std::string* out);
  // The bytes of the library's terminated output.
  size_t OutputBytes() const;

  HCONVERSION h_ = nullptr;
  bool from_utf8_ = false, to_utf8_ = false;
  bool class_given_ = false;
  uint16_t source_kind_ = 0, target_kind_ = 0;
  uint16_t class_kind_ = 0, replacement_ = 0;
  qxw32::TCharacterSet* source_set_ = nullptr;  // a multibyte source, to tell its lead bytes
  std::vector<bool> missing_codes_;              // by source code of the library
  std::string to_name_;
  std::vector<uint8_t> buffer_;
  char16_t pending_high_ = 0;  // a high surrogate written last, waiting for its low one
  unsigned long long missing_ = 0;
  unsigned long long characters_ = 0;
};

}  // namespace qxw32_tool

#endif  // QXW32_TOOLS_QXW32_TEXT_CONVERSION_H_
