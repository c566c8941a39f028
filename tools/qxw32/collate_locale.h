// The locale that the collating subcommands (sort, key) work under: the options that name a
// library file and a locale in it, and the open locale for the lifetime of the object.
#ifndef QXW32_TOOLS_QXW32_COLLATE_LOCALE_H_
#define QXW32_TOOLS_QXW32_COLLATE_LOCALE_H_

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <qxw32.h>

namespace qxw32_tool {

struct CollateOptions {
  const char* library = nullptr;
  const char* locale = nullptr;
  std::vector<std::string_view> flags;     // other words starting with "--"
  std::vector<const char*> operands;
};

// False, after a message on stderr, when --library or --locale lacks its value or is missing.
bool ParseCollateOptions(std::string_view subcommand, std::span<char* const> args, CollateOptions* options);

// Opens the locale's collate category from the library file; ok() is false, after a message on
// stderr, when that fails or the locale is a Wide one (the subcommands read bytes).
class CollateLocale {
 public:
  CollateLocale(std::string_view subcommand, const CollateOptions& options);
  ~CollateLocale();
  CollateLocale(const CollateLocale&) = delete;
  CollateLocale& operator=(const CollateLocale&) = delete;

  bool ok() const { return handle_ != nullptr; }
  HLOCALE handle() const { return handle_; }

  // The whole sort key of text, terminator excluded, as bytes that order under memcmp as the
  // key's units do: Multibyte units (16 bits) high byte first.
  std::string Key(const std::string& text) const;
  // Bytes per key unit: 1 Narrow, 2 Multibyte.
  size_t unit_bytes() const { return multibyte_ ? 2 : 1; }

 private:
  std::string_view subcommand_;
  HLOCALE handle_ = nullptr;
  bool multibyte_ = false;
};

}  // namespace qxw32_tool

#endif  // QXW32_TOOLS_QXW32_COLLATE_LOCALE_H_
