// qxw32 charsets: the character sets the client sees and the conversion classes.
#include <cstdio>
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

const char* SourceText(uint16_t source) {
  switch (source) {
    case QX_CHARSET_SOURCE_RESOURCE: return "built-in";
    case QX_CHARSET_SOURCE_LIBRARY: return "library";
    case QX_CHARSET_SOURCE_UNICODE: return "Unicode";
    default: return "?";
  }
}

const char* KindText(uint16_t kind) {
  switch (kind) {
    case 3: return "drop";
    case 4: return "break with an error";
    case 5: return "replace";
    case 6: return "escape";
    default: return "?";
  }
}

std::string Hex(unsigned value) {
  char text[16];
  std::snprintf(text, sizeof(text), "0x%02X", value);
  return text;
}

int RunCharsets(std::span<char* const> args) {
  LocaleChoice choice;
  Options options(kName, "[OPTION]...",
                  "Lists the character sets the library knows, built in and from its locale libraries,\n"
                  "and the conversion classes.");
  choice.DeclareLibraries(options);
  if (std::optional<int> exit = options.Parse(args)) return *exit;
  ClientSession session;
  if (!session.ok() || !choice.AddLibraries()) return kExitFailure;

  Table sets({"#", "set", "width", "family", "source", "attributes"},
             {Align::kRight, Align::kLeft, Align::kRight, Align::kRight, Align::kLeft, Align::kLeft});
  unsigned short count = QX_GetCharacterSetCount();
  for (unsigned short index = 1; index <= count; ++index) {
    char name[QX_CHARSET_NAME_SIZE] = {};
    if (QX_GetCharacterSetName(index, name, sizeof(name)) == 0) continue;
    CharacterSetInfo info{};
    if (!Succeeded(QX_GetCharacterSetInfo(name, &info), "cannot describe character set %s", name)) {
      return kExitFailure;
    }
    std::string attributes;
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
    if (!qxw32::host::FindCustomResource(qxw32::host::kConversionClassResource, name, &block) || block.size < 6) {
      classes.AddRow({TextOf(name), "?"});
      continue;
    }
    auto u16 = [&](size_t at) { return static_cast<unsigned>(block.data[at] | block.data[at + 1] << 8); };
    classes.AddRow({TextOf(name), KindText(static_cast<uint16_t>(u16(0))), Hex(u16(2)), std::to_string(u16(4))});
  }
  if (!session.Exit()) return kExitFailure;
  sets.Print(stdout);
  std::printf("\n");
  classes.Print(stdout);
  return kExitOk;
}

const Registration kRegistration(kName, "list the character sets and the conversion classes", RunCharsets);

}  // namespace
}  // namespace qxw32_tool
