#include "collate_locale.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "library_call.h"

namespace qxw32_tool {

bool ParseCollateOptions(std::string_view subcommand, std::span<char* const> args, CollateOptions* options) {
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view word = args[i];
    if (word == "--library" || word == "--locale") {
      if (i + 1 == args.size()) {
        std::fprintf(stderr, "qxw32 %.*s: %.*s needs a value\n", static_cast<int>(subcommand.size()),
                     subcommand.data(), static_cast<int>(word.size()), word.data());
        return false;
      }
      (word == "--library" ? options->library : options->locale) = args[++i];
    } else if (word.starts_with("--")) {
      options->flags.push_back(word);
    } else {
      options->operands.push_back(args[i]);
    }
  }
  if (options->library == nullptr || options->locale == nullptr) {
    std::fprintf(stderr, "qxw32 %.*s: --library FILE and --locale NAME are required\n",
                 static_cast<int>(subcommand.size()), subcommand.data());
    return false;
  }
  return true;
}

CollateLocale::CollateLocale(std::string_view subcommand, const CollateOptions& options) : subcommand_(subcommand) {
  if (!Succeeded(subcommand, "QX_SetLocaleLibrary", QX_SetLocaleLibrary(options.library, 1))) return;
  HLOCALE h = nullptr;
  if (!Succeeded(subcommand, "QX_OpenLocale", QX_OpenLocale(&h, QXC_COLLATE, options.locale))) return;
  QXLocaleDetails details{};
  if (!Succeeded(subcommand, "QX_GetHlocaleInfo", QX_GetHlocaleInfo(h, &details))) {
    QX_CloseLocale(&h);
    return;
  }
  if (details.variant == QX_VARIANT_WIDE) {
    std::fprintf(stderr, "qxw32 %.*s: %s is a Wide locale; lines are read as bytes\n",
                 static_cast<int>(subcommand.size()), subcommand.data(), options.locale);
    QX_CloseLocale(&h);
    return;
  }
  handle_ = h;
  multibyte_ = details.variant == QX_VARIANT_MULTIBYTE;
}

CollateLocale::~CollateLocale() {
  if (handle_ != nullptr) Succeeded(subcommand_, "QX_CloseLocale", QX_CloseLocale(&handle_));
}

std::string CollateLocale::Key(const std::string& text) const {
  // A key as long as its buffer may have been cut: grow until it fits. Multibyte keys are
  // 16-bit units, so the buffer holds twice the units in bytes.
  std::string key;
  for (size_t size = 256;; size *= 2) {
    if (size > 0xFFFF) size = 0xFFFF;
    key.assign(2 * (size + 1), '\0');
    unsigned short n = QXN_StrTransform(handle_, key.data(), text.c_str(), static_cast<unsigned short>(size));
    if (n < size || size == 0xFFFF) {
      key.resize(n * unit_bytes());
      if (multibyte_) {
        for (size_t i = 0; i < key.size(); i += 2) {
          uint16_t unit;
          std::memcpy(&unit, key.data() + i, 2);
          key[i] = static_cast<char>(unit >> 8);
          key[i + 1] = static_cast<char>(unit & 0xFF);
        }
      }
      return key;
    }
  }
}

}  // namespace qxw32_tool
