// The text a locale's subcommand reads and writes: in the encoding --encoding names (a character
// set of the library or UTF-8; by default UTF-8 for a Wide locale and the locale's own code page
// otherwise), converted through the library into the locale's codes and back. The locale's
// codes are bytes for Narrow and Multibyte locales and 16-bit units in the host's byte order for
// Wide ones.
#ifndef QXW32_TOOLS_QXW32_LOCALE_TEXT_H_
#define QXW32_TOOLS_QXW32_LOCALE_TEXT_H_

#include <memory>
#include <string>
#include <string_view>

#include <qxw32.h>

#include "options.h"
#include "text_conversion.h"

namespace qxw32_tool {

class LocaleText {
 public:
  // -e/--encoding ENC.
  void Declare(Options& options);

  // Readies the conversions for the open locale h; false after a report. With output, text can
  // go back into the encoding too.
  bool Ready(HLOCALE h, bool output);

  bool wide() const { return wide_; }
  // Whether text changes on its way in: false when it is in the locale's own code page.
  bool converts() const { return in_ != nullptr; }
  // Bytes per code unit of the locale's text.
  size_t unit_bytes() const { return wide_ ? 2 : 1; }

  // The input text in the locale's codes, followed by a terminator of the locale's unit size;
  // where names the text in messages ("FILE:LINE"). False after reporting malformed UTF-8.
  bool In(std::string_view text, const std::string& where, std::string* codes);
  // Text in the locale's codes (without terminator) back in the encoding.
  bool Out(std::string_view codes, std::string* text);

  // Warns when characters of the input had no equivalent in the locale's code page, saying
  // what that did (what_for: "the comparison", "the keys", "the output").
  void WarnMissing(const char* what_for) const;
  unsigned long long missing() const;

 private:
  const char* encoding_ = nullptr;
  std::string locale_set_;
  bool wide_ = false;
  std::unique_ptr<TextConversion> in_, out_;  // null when the encoding is the locale's own
};

}  // namespace qxw32_tool

#endif  // QXW32_TOOLS_QXW32_LOCALE_TEXT_H_
