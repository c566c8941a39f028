/*
 * Finds the message text of a status code in a message module that is loaded once per process.
 * ErrorMessage and HaveErrorMessages both go through LoadMessages, which asks UserLanguage for the
 * language and remembers the outcome. A later change of the environment therefore has no effect,
 * and a failed load is not tried again.
 */
#include "error_messages.h"

#include <cstdlib>
#include <cstring>

#include <qxw32.h>

namespace qxw32_tool {
namespace {

constexpr unsigned short kEnglish = 0x09;

// ISO 639 language codes and the host's primary language identifiers.
struct Language {
  const char* code;
  unsigned short id;
};
constexpr Language kLanguages[] = {
    {"ar", 0x01}, {"bg", 0x02}, {"ca", 0x03}, {"zh", 0x04}, {"cs", 0x05}, {"da", 0x06}, {"de", 0x07},
    {"el", 0x08}, {"en", 0x09}, {"es", 0x0A}, {"fi", 0x0B}, {"fr", 0x0C}, {"he", 0x0D}, {"hu", 0x0E},
    {"is", 0x0F}, {"it", 0x10}, {"ja", 0x11}, {"ko", 0x12}, {"nl", 0x13}, {"nb", 0x14}, {"nn", 0x14},
    {"no", 0x14}, {"pl", 0x15}, {"pt", 0x16}, {"ro", 0x18}, {"ru", 0x19}, {"hr", 0x1A}, {"sk", 0x1B},
    {"sq", 0x1C}, {"sv", 0x1D}, {"th", 0x1E}, {"tr", 0x1F}, {"uk", 0x22}, {"sl", 0x24}, {"et", 0x25},
    {"lv", 0x26}, {"lt", 0x27},
};

// The primary language of the user's message locale, as the POSIX environment names it.
unsigned short UserLanguage() {
  const char* locale = nullptr;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    // A variable that is set but empty counts as unset, and the next one is looked at.
    if (value != nullptr && *value != '\0') {
      locale = value;
      break;
    }
  }
  if (locale == nullptr) return kEnglish;
  // Only the part before the territory, codeset or modifier counts: de_DE.UTF-8 gives length 2 and
  // matches de. C and POSIX match no row and end as English.
  const size_t length = std::strcspn(locale, "_.@");
  for (const Language& language : kLanguages) {
    // The lengths must agree as well, or a one-letter name such as d would match da.
    if (std::strlen(language.code) == length && std::strncmp(language.code, locale, length) == 0) return language.id;
  }
  return kEnglish;
}

bool LoadMessages() {
  static const bool loaded = [] {
    unsigned short language = UserLanguage();
    if (QX_InitErrorMessages(language) == QXERR_OK) return true;
    // English is tried second, unless it was the language that has just failed.
    return language != kEnglish && QX_InitErrorMessages(kEnglish) == QXERR_OK;
  }();
  return loaded;
}

}  // namespace

std::string ErrorMessage(int32_t status) {
  if (!LoadMessages()) return {};
  char message[512];
  int length = QX_GetErrorMessage(static_cast<unsigned int>(status), message, sizeof message);
  // A length of 0 or less gives an empty string, so the buffer, which is not initialised, is not
  // read then.
  return std::string(message, length > 0 ? static_cast<size_t>(length) : 0);
}

bool HaveErrorMessages() { return LoadMessages(); }

}  // namespace qxw32_tool
