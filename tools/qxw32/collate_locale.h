// The locale that the collating subcommands (sort, key) work under, open for the lifetime of the
// object, with its compare and its sort keys.
#ifndef QXW32_TOOLS_QXW32_COLLATE_LOCALE_H_
#define QXW32_TOOLS_QXW32_COLLATE_LOCALE_H_

#include <string>
#include <vector>

#include <qxw32.h>

#include "locale_choice.h"

namespace qxw32_tool {

class CollateLocale {
 public:
  // The longest key the library builds, in units; a key of this length may have been cut.
  static constexpr size_t kMaxKeyUnits = 0xFFFF;

  // Opens the chosen locale's collate category; ok() is false, after a report, when that fails.
  explicit CollateLocale(const LocaleChoice& choice);
  ~CollateLocale();
  CollateLocale(const CollateLocale&) = delete;
  CollateLocale& operator=(const CollateLocale&) = delete;

  bool ok() const { return handle_ != nullptr; }

  // Makes Compare go through the host's comparison under the locale's host identifier (the
  // host's current locale for a locale that is no platform locale).
  void CompareThroughHost();
  HLOCALE handle() const { return handle_; }

  // The order of two texts in the locale's codes (16-bit units for a Wide locale), each ending
  // at its terminator.
  short Compare(const char* a, const char* b) const;

  // Appends the sort key of text (ending at its terminator) to *keys, without the key's
  // terminator, as bytes that order under memcmp as the key's units do: Wide and Multibyte
  // units (16 bits) high byte first. Answers the key's length in units.
  size_t AppendKey(const char* text, std::string* keys);

  // Bytes per key unit: 1 Narrow, 2 Wide and Multibyte.
  size_t unit_bytes() const { return variant_ == QX_VARIANT_NARROW ? 1 : 2; }

 private:
  HLOCALE handle_ = nullptr;
  unsigned variant_ = QX_VARIANT_NARROW;
  std::vector<char> scratch_;  // room for the longest key and its terminator
};

}  // namespace qxw32_tool

#endif  // QXW32_TOOLS_QXW32_COLLATE_LOCALE_H_
