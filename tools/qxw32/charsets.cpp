// qxw32 charsets: the character sets the client sees, the conversion classes, and every code
// page of the language-driver table with where its set comes from.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <qxw32.h>

#include "library_call.h"
#include "locale_choice.h"
#include "options.h"
#include "platform/resources.h"
#include "subcommand.h"
#include "table.h"

namespace qxw32_tool {
namespace {

constexpr std::string_view kName = "charsets";

// Serves both the table of sets and the table of code pages. A source not listed here shows as "?"
// and does not fail the command.
const char* SourceText(uint16_t source) {
  switch (source) {
    case QX_CHARSET_SOURCE_RESOURCE: return "built-in";
    case QX_CHARSET_SOURCE_LIBRARY: return "library";
    case QX_CHARSET_SOURCE_UNICODE: return "Unicode";
    default: return "?";
  }
}

// The kind is the first 16-bit word of a conversion class resource, as RunCharsets reads it.
const char* KindText(uint16_t kind) {
  switch (kind) {
    case 3: return "drop";
    case 4: return "break with an error";
    case 5: return "replace";
    case 6: return "escape";
    default: return "?";
  }
}

// LDIDs past this one are outside the table.
constexpr short kLastLdid = 204;

// Code pages of the table for which no public charmap exists to build a set from.
bool HasNoPublicCharmap(const std::string& name) { return name == "DOS430" || name == "DOS867"; }

// The character-set part of a locale name: de_DE.WIN1252@quil!44 -> WIN1252.
std::string CharsetOf(const char* locale) {
  // Zeroed so that the buffer is an empty, terminated string before the call; TableCodePages skips
  // an empty name.
  char set[QX_CHARSET_NAME_SIZE] = {};
  QX_GetLocaleCharacterSetName(locale, set);
  return TextOf(set);
}

// Each code page the language-driver table names, as a locale's or an alternate set, with the
// number of LDIDs that name it.
bool TableCodePages(std::map<std::string, unsigned>* pages) {
  for (short ldid = 0; ldid <= kLastLdid; ++ldid) {
    char locale[QX_LOCALE_NAME_SIZE] = {};
    const int32_t status = QX_GetLocaleNameFromLDID(locale, ldid);
    // An LDID without a locale is passed over. Any other failure ends the walk, and RunCharsets
    // with it.
    if (status == QXERR_LOCALE_NOT_FOUND) continue;
    if (!Succeeded(status, "cannot read the locale of LDID %d", ldid)) return false;
    char alternate[QX_LOCALE_NAME_SIZE] = {};
    if (!Succeeded(QX_GetAltCharSetNameFromLDID(alternate, ldid), "cannot read the alternate set of LDID %d", ldid)) {
      return false;
    }
    std::string own = CharsetOf(locale), other = TextOf(alternate);
    if (!own.empty()) ++(*pages)[own];
    // An LDID whose alternate set is also its own counts once for that set; with two different
    // sets it adds one to each.
    if (!other.empty() && other != own) ++(*pages)[other];
  }
  return true;
}

std::string Hex(unsigned value) {
  char text[16];
  // Two digits at least: 5 becomes 0x05 and 300 becomes 0x12C. The buffer has room for any 32-bit
  // value, which takes ten characters and the terminator.
  std::snprintf(text, sizeof(text), "0x%02X", value);
  return text;
}

// Collects three tables while the client session is open and prints them only when everything has
// succeeded, so that a failure midway leaves no partial listing. The chosen libraries are added
// before the first query, so that the queries can take them into account.
int RunCharsets(std::span<char* const> args) {
  LocaleChoice choice;
  Options options(kName, "[OPTION]...",
                  "Lists the character sets the library knows, built in and from its locale libraries,\n"
                  "the conversion classes, and every code page of the language-driver table with whether\n"
                  "it converts.");
  choice.DeclareLibraries(options);
  // A value here is a finished exit code, returned before any session is opened.
  if (std::optional<int> exit = options.Parse(args)) return *exit;
  ClientSession session;
  if (!session.ok() || !choice.AddLibraries()) return kExitFailure;

  Table sets({"#", "set", "width", "family", "source", "attributes"},
             {Align::kRight, Align::kLeft, Align::kRight, Align::kRight, Align::kLeft, Align::kLeft});
  unsigned short count = QX_GetCharacterSetCount();
  // Character sets are numbered from 1, the conversion classes further down from 0.
  for (unsigned short index = 1; index <= count; ++index) {
    char name[QX_CHARSET_NAME_SIZE] = {};
    // An index without a name is skipped, and the # column keeps the library's own numbers, so it
    // may show gaps.
    if (QX_GetCharacterSetName(index, name, sizeof(name)) == 0) continue;
    CharacterSetInfo info{};
    if (!Succeeded(QX_GetCharacterSetInfo(name, &info), "cannot describe character set %s", name)) {
      return kExitFailure;
    }
    std::string attributes;
    // Each byte is printed as a number, with a comma before all but the first: 1, 0 and 7 give
    // "1,0,7".
    for (uint8_t a : info.attributes) attributes += (attributes.empty() ? "" : ",") + std::to_string(a);
    sets.AddRow({std::to_string(index), TextOf(name), std::to_string(info.width), std::to_string(info.family),
                 SourceText(info.source), attributes});
  }

  Table classes({"class", "missing characters", "replacement", "substitutions"},
                {Align::kLeft, Align::kLeft, Align::kRight, Align::kRight});
  unsigned short class_count = QX_GetConversionCount();
  for (unsigned short index = 0; index < class_count; ++index) {
    char name[QX_CONVERSION_NAME_SIZE] = {};
    QX_GetConversionName(index, name, sizeof(name));
    qxw32::host::ResourceBlock block;
    // Three 16-bit fields at offsets 0, 2 and 4 are read below, hence the 6 bytes. A class without
    // such a resource is still listed, with "?" for its kind.
    if (!qxw32::host::FindCustomResource(qxw32::host::kConversionClassResource, name, &block) || block.size < 6) {
      classes.AddRow({TextOf(name), "?"});
      continue;
    }
    // Puts the value together low byte first, whatever the byte order of the host: the bytes 2C 01
    // give 0x012C, which is 300.
    auto u16 = [&](size_t at) { return static_cast<unsigned>(block.data[at] | block.data[at + 1] << 8); };
    classes.AddRow({TextOf(name), KindText(static_cast<uint16_t>(u16(0))), Hex(u16(2)), std::to_string(u16(4))});
  }
  std::map<std::string, unsigned> pages;
  if (!TableCodePages(&pages)) return kExitFailure;
  Table table({"code page", "LDIDs", "converts"}, {Align::kLeft, Align::kRight, Align::kLeft});
  // The map is ordered by name, so each code page gets one row and the rows come out sorted.
  for (const auto& [name, ldids] : pages) {
    CharacterSetInfo info{};
    std::string converts;
    // A failed status is an answer here and not an error, unlike in the table of sets. The library
    // is asked before HasNoPublicCharmap, so a set that it does hold is reported as converting
    // even if its name is on that list.
    if (QX_GetCharacterSetInfo(name.c_str(), &info) == QXERR_OK) {
      converts = std::string("yes, ") + SourceText(info.source);
    } else if (HasNoPublicCharmap(name)) {
      converts = "no: there is no public charmap of it to build the set from";
    } else {
      converts = "no: no configured library holds it";
    }
    table.AddRow({name, std::to_string(ldids), converts});
  }
  // The last step that can end in failure; only printing is left after it.
  if (!session.Exit()) return kExitFailure;
  sets.Print(stdout);
  std::printf("\n");
  classes.Print(stdout);
  std::printf("\nThe code pages of the language-driver table:\n");
  table.Print(stdout);
  return kExitOk;
}

// RunCharsets is not called by name in this code; it is reached through the pointer handed over
// here.
const Registration kRegistration(kName, "list the character sets and the conversion classes", RunCharsets);

}  // namespace
}  // namespace qxw32_tool
