// qxw32 ctype: a locale's named classes and translations. qxw32 translate: standard input mapped
// line by line through one of a locale's translations (Narrow).
#include <qxw32.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <iostream>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ctype/ctype_data.h"
#include "library_call.h"
#include "locale/locale.h"
#include "subcommand.h"
#include "table.h"

namespace qxw32_tool {
namespace {

constexpr std::string_view kCtypeName = "ctype";
constexpr std::string_view kTranslateName = "translate";

struct Options {
  std::optional<std::string> library;
  std::optional<std::string> locale;
  std::optional<std::string> variant;
  std::optional<std::string> translation;
};

// Each option takes one value; false (with a message) for anything else.
bool ParseOptions(std::string_view subcommand, std::span<char* const> args, bool allow_translation, Options* o) {
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    std::optional<std::string>* slot = nullptr;
    if (arg == "--library") slot = &o->library;
    if (arg == "--locale") slot = &o->locale;
    if (arg == "--variant" && !allow_translation) slot = &o->variant;
    if (arg == "--translation" && allow_translation) slot = &o->translation;
    if (slot == nullptr) {
      std::fprintf(stderr, "qxw32 %.*s: unknown argument '%s'\n", static_cast<int>(subcommand.size()),
                   subcommand.data(), args[i]);
      return false;
    }
    if (i + 1 == args.size()) {
      std::fprintf(stderr, "qxw32 %.*s: %s needs a value\n", static_cast<int>(subcommand.size()), subcommand.data(),
                   args[i]);
      return false;
    }
    *slot = args[++i];
  }
  return true;
}

const char* VariantText(qxw32::Variant v) {
  switch (v) {
    case qxw32::Variant::kNarrow:
      return "narrow";
    case qxw32::Variant::kWide:
      return "wide";
    case qxw32::Variant::kMulti:
      return "multibyte";
  }
  return "unknown";
}

// The locale the options name, opened with its ctype category from the library; without a
// library, the system locale of the variant. *opened tells whether the caller must close it.
std::optional<HLOCALE> ChooseLocale(std::string_view subcommand, const Options& o, const char* variant, bool* opened) {
  auto usage = [&](const char* message) {
    std::fprintf(stderr, "qxw32 %.*s: %s\n", static_cast<int>(subcommand.size()), subcommand.data(), message);
    return std::nullopt;
  };
  *opened = false;
  std::string v = variant;
  if (v != "narrow" && v != "wide" && v != "multibyte") return usage("--variant takes narrow, wide or multibyte");
  if (!o.library) {
    if (o.locale && *o.locale != "POSIX" && *o.locale != "C") {
      return usage("without --library only the built-in locale (POSIX) is available");
    }
    return v == "narrow" ? QXN_GetSysLocale() : v == "wide" ? QXW_GetSysLocale() : QXM_GetSysLocale();
  }
  if (!o.locale) return usage("--library needs --locale NAME");
  if (!Succeeded(subcommand, "QX_SetLocaleLibrary", QX_SetLocaleLibrary(o.library->c_str(), 1))) return std::nullopt;
  HLOCALE h = nullptr;
  if (!Succeeded(subcommand, "QX_OpenLocale", QX_OpenLocale(&h, QXC_CTYPE, o.locale->c_str()))) return std::nullopt;
  *opened = true;
  return h;
}

std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", value);
  return text;
}

// The count of sequence mappings is no part of the exported records; the tool reads it from
// the locale's data.
unsigned SequenceCount(HLOCALE h, int index) {
  const qxw32::CLocale* locale = qxw32::ToLocale(h);
  const auto* data =
      static_cast<const qxw32::CtypeData<qxw32::Variant::kNarrow>*>(locale->category_data[qxw32::kCtype]);
  // The headers lie at the same place in every variant's layout.
  static_assert(offsetof(qxw32::CtypeData<qxw32::Variant::kNarrow>, translation_headers) ==
                offsetof(qxw32::CtypeData<qxw32::Variant::kWide>, translation_headers));
  return data->translation_headers[index]->sequence_count;
}

bool ListCtype(HLOCALE h) {
  unsigned short class_count = QX_GetClassCount(h);
  unsigned short translation_count = QX_GetTranslationCount(h);
  std::printf("variant: %s\n\nclasses: %u\n", VariantText(qxw32::ToLocale(h)->variant()), class_count);
  Table classes({"name", "value"}, {Align::kLeft, Align::kRight});
  for (unsigned short i = 1; i <= class_count; ++i) {
    ClassInfo info;
    if (!Succeeded(kCtypeName, "QX_GetClassInfo", QX_GetClassInfo(h, i, &info))) return false;
    classes.AddRow({TextOf(info.name), Hex(info.value)});
  }
  if (class_count != 0) classes.Print(stdout, "  ");
  std::printf("\ntranslations: %u\n", translation_count);
  Table translations({"index", "name", "sequences"}, {Align::kRight, Align::kLeft, Align::kRight});
  for (unsigned short i = 1; i <= translation_count; ++i) {
    TranslationInfo info;
    if (!Succeeded(kCtypeName, "QX_GetTranslationInfo", QX_GetTranslationInfo(h, i, &info))) return false;
    translations.AddRow({std::to_string(info.index), TextOf(info.name), std::to_string(SequenceCount(h, info.index))});
  }
  if (translation_count != 0) translations.Print(stdout, "  ");
  return true;
}

int RunCtype(std::span<char* const> args) {
  Options o;
  if (!ParseOptions(kCtypeName, args, false, &o)) return kExitUsage;
  ClientSession session(kCtypeName);
  if (!session.ok()) return kExitFailure;
  bool opened = false;
  std::optional<HLOCALE> h = ChooseLocale(kCtypeName, o, o.variant.value_or("narrow").c_str(), &opened);
  if (!h) return o.library && o.locale ? kExitFailure : kExitUsage;
  if (o.variant && opened && *o.variant != VariantText(qxw32::ToLocale(*h)->variant())) {
    std::fprintf(stderr, "qxw32 ctype: locale %s is %s, not %s\n", o.locale->c_str(),
                 VariantText(qxw32::ToLocale(*h)->variant()), o.variant->c_str());
    QX_CloseLocale(&*h);
    return kExitUsage;
  }
  bool listed = ListCtype(*h);
  if (opened && !Succeeded(kCtypeName, "QX_CloseLocale", QX_CloseLocale(&*h))) return kExitFailure;
  if (!session.Exit() || !listed) return kExitFailure;
  return kExitOk;
}

// Pieces short enough that even a translation whose every character becomes eight fits the
// destination; a sequence is not found across the boundary of two pieces.
constexpr size_t kPieceChars = 4096;
constexpr unsigned short kDestinationSize = 0xFFFF;

void TranslateLine(HLOCALE h, short index, const std::string& line, std::vector<char>& destination) {
  // An embedded zero byte would end the text; it is passed through as it is.
  size_t start = 0;
  while (start <= line.size()) {
    size_t end = line.find('\0', start);
    if (end == std::string::npos) end = line.size();
    for (size_t at = start; at < end; at += kPieceChars) {
      std::string piece = line.substr(at, std::min(kPieceChars, end - at));
      QXN_StrTranslation(h, destination.data(), piece.c_str(), index, kDestinationSize);
      std::fputs(destination.data(), stdout);
    }
    if (end == line.size()) break;
    std::fputc('\0', stdout);
    start = end + 1;
  }
  std::fputc('\n', stdout);
}

int RunTranslate(std::span<char* const> args) {
  Options o;
  if (!ParseOptions(kTranslateName, args, true, &o)) return kExitUsage;
  if (!o.translation) {
    std::fprintf(stderr, "qxw32 translate: --translation NAME is required\n");
    return kExitUsage;
  }
  ClientSession session(kTranslateName);
  if (!session.ok()) return kExitFailure;
  bool opened = false;
  std::optional<HLOCALE> h = ChooseLocale(kTranslateName, o, "narrow", &opened);
  if (!h) return o.library && o.locale ? kExitFailure : kExitUsage;
  int status = kExitOk;
  if (qxw32::ToLocale(*h)->variant() != qxw32::Variant::kNarrow) {
    std::fprintf(stderr, "qxw32 translate: locale %s is not a Narrow locale\n", o.locale->c_str());
    status = kExitUsage;
  } else if (QX_IsValidTranslationName(*h, o.translation->c_str()) == 0) {
    std::fprintf(stderr, "qxw32 translate: the locale has no translation named '%s'\n", o.translation->c_str());
    status = kExitUsage;
  } else {
    short index = QX_GetTranslationIndex(*h, o.translation->c_str());
    std::vector<char> destination(static_cast<size_t>(kDestinationSize) + 1);
    std::string line;
    while (std::getline(std::cin, line)) TranslateLine(*h, index, line, destination);
  }
  if (opened && !Succeeded(kTranslateName, "QX_CloseLocale", QX_CloseLocale(&*h))) return kExitFailure;
  if (!session.Exit()) return kExitFailure;
  return status;
}

const Registration kCtypeRegistration(kCtypeName, "list a locale's character classes and translations", RunCtype);
const Registration kTranslateRegistration(kTranslateName, "map standard input through a locale's translation",
                                          RunTranslate);

}  // namespace
}  // namespace qxw32_tool
