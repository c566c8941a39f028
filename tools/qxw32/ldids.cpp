// qxw32 ldids: the language-driver table, one row per LDID that has a locale.
#include <cstdio>
#include <string>

#include <qxw32.h>

#include "library_call.h"
#include "options.h"
#include "subcommand.h"
#include "table.h"

namespace qxw32_tool {
namespace {

// Walks the LDIDs from 0 to kLastLdid in order, asks the library for the locale, driver name and
// alternate character set of each, and gathers the answers as rows of one table. The library calls
// run inside a ClientSession, and the table is printed only once that session has ended without
// error, so a failure partway prints no rows.
constexpr std::string_view kName = "ldids";
// LDIDs past this one are outside the table.
constexpr short kLastLdid = 204;

int RunLdids(std::span<char* const> args) {
  Options options(kName, "[OPTION]...",
                  "Lists the language-driver table: each LDID that has a locale, its driver name, its\n"
                  "locale and its alternate character set.");
  if (std::optional<int> exit = options.Parse(args)) return *exit;
  ClientSession session;
  if (!session.ok()) return kExitFailure;

  Table table({"LDID", "driver", "locale", "alternate character set"},
              {Align::kRight, Align::kLeft, Align::kLeft, Align::kLeft});
  for (short ldid = 0; ldid <= kLastLdid; ++ldid) {
    char locale[QX_LOCALE_NAME_SIZE] = {};
    const int32_t status = QX_GetLocaleNameFromLDID(locale, ldid);
    // A gap in the numbering is normal: this one status skips the LDID, while any other failure
    // ends the command.
    if (status == QXERR_LOCALE_NOT_FOUND) continue;
    if (!Succeeded(status, "cannot read the locale of LDID %d", ldid)) return kExitFailure;

    char driver[QX_LDNAME_SIZE] = {};
    if (!Succeeded(QX_GetLDNameFromLDID(driver, ldid), "cannot read the driver name of LDID %d", ldid)) {
      return kExitFailure;
    }
    char alternate[QX_LOCALE_NAME_SIZE] = {};
    if (!Succeeded(QX_GetAltCharSetNameFromLDID(alternate, ldid),
                   "cannot read the alternate character set of LDID %d", ldid)) {
      return kExitFailure;
    }
    table.AddRow({std::to_string(ldid), TextOf(driver), TextOf(locale),
                  TextOf(alternate)});
  }
  // Ended by hand because the destructor would drop a failure of QX_Exit unreported.
  if (!session.Exit()) return kExitFailure;
  table.Print(stdout);
  return kExitOk;
}

const Registration kRegistration(kName, "list the language drivers: LDID, name, locale, "
                                 "alternate character set", RunLdids);

}  // namespace
}  // namespace qxw32_tool
