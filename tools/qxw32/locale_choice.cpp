/*
 * Binds the locale options of a subcommand to members and acts on them through the library. The
 * members hold the user's choice only after Options::Parse has run. AddLibraries then has to come
 * before HeldCategories and Open, since both look the name up and should see the --library files.
 */
#include "locale_choice.h"

#include "library_call.h"
#include "report.h"

namespace qxw32_tool {

void LocaleChoice::Declare(Options& options) {
  options.Value('l', "locale", "NAME", "the locale to work under", &locale);
  DeclareLibraries(options);
  options.Flag('v', "verbose", "tell the full name of the locale opened, and its library", &verbose);
}

void LocaleChoice::DeclareLibraries(Options& options) {
  options.List(0, "library", "FILE", "search the locale library FILE before the configured ones", &libraries);
}

bool LocaleChoice::AddLibraries() const {
  for (const char* library : libraries) {
    // The first file that fails ends the loop, and the files before it stay added.
    if (!Succeeded(QX_SetLocaleLibrary(library, 1), "cannot add the locale library \"%s\"", library)) return false;
  }
  return true;
}

bool LocaleChoice::Open(unsigned short mask, HLOCALE* h) const {
  if (!Succeeded(QX_OpenLocale(h, mask, locale), "cannot open locale \"%s\"", locale)) return false;
  if (verbose) {
    QXLocaleDetails details{};
    if (QX_GetHlocaleInfo(*h, &details) == QXERR_OK) {
      Inform("locale \"%s\" is %s (%s) of %s", locale, TextOf(details.name).c_str(),
             TextOf(details.description).c_str(), TextOf(details.libraryName).c_str());
    }
  }
  return true;
}

unsigned short LocaleChoice::HeldCategories(unsigned short wanted) const {
  QXLocaleDetails details{};
  if (QX_GetNamedLocaleInfo(locale, &details) != QXERR_OK) return wanted;
  // With ctype and numeric wanted from a locale that holds collate and ctype, ctype alone remains.
  return details.categoryMask & wanted;
}

}  // namespace qxw32_tool
