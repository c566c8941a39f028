// The options that choose the locale a subcommand works under, and its opening. Locales open as
// the library opens them, from the libraries the registry names; --library adds a file, which
// is searched first.
#ifndef QXW32_TOOLS_QXW32_LOCALE_CHOICE_H_
#define QXW32_TOOLS_QXW32_LOCALE_CHOICE_H_

#include <vector>

#include <qxw32.h>

#include "options.h"

namespace qxw32_tool {

struct LocaleChoice {
  const char* locale = nullptr;
  std::vector<const char*> libraries;
  bool verbose = false;

  // -l/--locale NAME, --library FILE (repeatable) and -v/--verbose.
  void Declare(Options& options);
  // --library FILE alone, for subcommands that name no single locale.
  void DeclareLibraries(Options& options);
  // Adds the --library files to the client, each made the current library; false after
  // reporting.
  bool AddLibraries() const;
  // Opens the --locale for the categories of mask; false after reporting. With --verbose, tells
  // on standard error which locale of which library the name opened, since a short name such
  // as de_DE opens the first locale that matches.
  bool Open(unsigned short mask, HLOCALE* h) const;
  // The categories of wanted that the --locale's library holds: asking for one it lacks would
  // fail the open, and the built-in data of such a category is what it would read anyway. A
  // locale that cannot be described asks for all of wanted, so that the open reports why it fails.
  unsigned short HeldCategories(unsigned short wanted) const;
};

}  // namespace qxw32_tool

#endif  // QXW32_TOOLS_QXW32_LOCALE_CHOICE_H_
