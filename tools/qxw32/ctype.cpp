// qxw32 ctype: a locale's named classes and translations. qxw32 translate: standard input mapped
// line by line through one of a locale's translations, in the encoding --encoding names.
#include <qxw32.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ctype/ctype_data.h"
#include "io.h"
#include "library_call.h"
#include "locale_choice.h"
#include "locale_text.h"
#include "options.h"
#include "report.h"
#include "locale/locale.h"
#include "subcommand.h"
#include "table.h"

namespace qxw32_tool {
namespace {

constexpr std::string_view kCtypeName = "ctype";
constexpr std::string_view kTranslateName = "translate";

// Both subcommands fill this from their options: variant is set by ctype alone, while text,
// translation, output and files serve translate. A null pointer means the option was not given.
struct Settings {
  LocaleChoice choice;
  LocaleText text;
  const char* variant = nullptr;
  const char* translation = nullptr;
  const char* output = nullptr;
  std::vector<const char*> files;
};

// RunCtype compares this text with the --variant argument, so the three words must stay the ones
// IsVariant accepts and ChooseLocale tests for.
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

// The locale --locale names, opened with its ctype category; without one, the system locale of
// the variant. *opened tells whether the caller must close it.
std::optional<HLOCALE> ChooseLocale(const Settings& settings, std::string_view variant, bool* opened) {
  *opened = false;
  if (settings.choice.locale == nullptr) {
    if (!settings.choice.AddLibraries()) return std::nullopt;
    // Any word other than narrow and wide selects the Multibyte system locale, so callers must
    // pass one of the three known words. *opened stays false, which keeps them from closing a
    // system locale.
    return variant == "narrow" ? QXN_GetSysLocale() : variant == "wide" ? QXW_GetSysLocale() : QXM_GetSysLocale();
  }
  HLOCALE h = nullptr;
  if (!settings.choice.AddLibraries() || !settings.choice.Open(QXC_CTYPE, &h)) return std::nullopt;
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
  // The cast names the Narrow layout whatever the locale's variant is. Only translation_headers
  // may be read through it, as the assertion below covers that field's offset and no other.
  const auto* data =
      static_cast<const qxw32::CtypeData<qxw32::Variant::kNarrow>*>(locale->category_data[qxw32::kCtype]);
  // The headers lie at the same place in every variant's layout.
  static_assert(offsetof(qxw32::CtypeData<qxw32::Variant::kNarrow>, translation_headers) ==
                offsetof(qxw32::CtypeData<qxw32::Variant::kWide>, translation_headers));
  return data->translation_headers[index]->sequence_count;
}

// Each table is filled completely before it is printed, so when an entry cannot be described its
// heading is already out but no partial table follows.
bool ListCtype(HLOCALE h) {
  unsigned short class_count = QX_GetClassCount(h);
  unsigned short translation_count = QX_GetTranslationCount(h);
  std::printf("variant: %s\n\nclasses: %u\n", VariantText(qxw32::ToLocale(h)->variant()), class_count);
  Table classes({"name", "value"}, {Align::kLeft, Align::kRight});
  for (unsigned short i = 1; i <= class_count; ++i) {
    ClassInfo info;
    if (!Succeeded(QX_GetClassInfo(h, i, &info), "cannot describe class %u", i)) return false;
    classes.AddRow({TextOf(info.name), Hex(info.value)});
  }
  if (class_count != 0) classes.Print(stdout, "  ");
  std::printf("\ntranslations: %u\n", translation_count);
  Table translations({"index", "name", "sequences"}, {Align::kRight, Align::kLeft, Align::kRight});
  for (unsigned short i = 1; i <= translation_count; ++i) {
    TranslationInfo info;
    if (!Succeeded(QX_GetTranslationInfo(h, i, &info), "cannot describe translation %u", i)) return false;
    translations.AddRow({std::to_string(info.index), TextOf(info.name), std::to_string(SequenceCount(h, info.index))});
  }
  if (translation_count != 0) translations.Print(stdout, "  ");
  return true;
}

bool IsVariant(const char* text) {
  std::string_view v = text;
  return v == "narrow" || v == "wide" || v == "multibyte";
}

int RunCtype(std::span<char* const> args) {
  Settings settings;
  Options options(kCtypeName, "[OPTION]...",
                  "Lists the character classes and the translations of a locale's ctype category; with\n"
                  "no --locale, those of the built-in system locale of the --variant.");
  settings.choice.Declare(options);
  options.Custom(0, "variant", "VARIANT", "narrow, wide or multibyte: the system locale to list, or what --locale is", [&](const char* v) {
                   settings.variant = v;
                   return IsVariant(v);
                 });
  if (std::optional<int> exit = options.Parse(args)) return *exit;
  ClientSession session;
  if (!session.ok()) return kExitFailure;
  bool opened = false;
  // With --locale given, ChooseLocale ignores the word passed here, so a --variant that disagrees
  // with the opened locale has to be caught below.
  std::optional<HLOCALE> h = ChooseLocale(settings, settings.variant != nullptr ? settings.variant : "narrow", &opened);
  if (!h) return kExitFailure;
  const char* actual = VariantText(qxw32::ToLocale(*h)->variant());
  // Checked only for an opened locale, since a system locale was picked by the variant itself. For
  // example, --variant wide with a Narrow --locale reports "is narrow, not wide" and closes the
  // locale before returning.
  if (settings.variant != nullptr && opened && std::string_view(settings.variant) != actual) {
    Error("locale \"%s\" is %s, not %s", settings.choice.locale, actual, settings.variant);
    QX_CloseLocale(&*h);
    return kExitUsage;
  }
  bool listed = ListCtype(*h);
  if (opened && !Succeeded(QX_CloseLocale(&*h), "cannot close the locale")) return kExitFailure;
  if (!session.Exit() || !listed) return kExitFailure;
  return kExitOk;
}

// Pieces short enough that even a translation whose every character becomes eight fits the
// destination; a sequence is not found across the boundary of two pieces.
constexpr size_t kPieceChars = 4096;
// Counted in bytes, the largest value an unsigned short holds. The Wide call takes units, so it is
// given half, 32767.
constexpr unsigned short kDestinationSize = 0xFFFF;

// The end of the piece of codes from start: kPieceChars characters at most, never splitting a
// double-byte character.
size_t PieceEnd(HLOCALE h, qxw32::Variant variant, const std::string& codes, size_t start, size_t end) {
  // Offsets are in bytes. Narrow and Wide characters have a fixed width, so the end is plain
  // arithmetic: 4096 Wide characters are 8192 bytes, cut to end when fewer remain.
  const size_t unit = variant == qxw32::Variant::kWide ? 2 : 1;
  if (variant != qxw32::Variant::kMulti) return std::min(end, start + kPieceChars * unit);
  size_t at = start;
  // A double-byte character is recognised by its first byte, so the walk goes forward from start,
  // which must itself be a character boundary. A first byte with nothing after it before end
  // counts as one byte, so the step never passes end.
  for (size_t chars = 0; at < end && chars < kPieceChars; ++chars) {
    at += at + 1 < end && QX_IsFirstByte(h, codes.data() + at) != 0 ? 2 : 1;
  }
  return std::min(at, end);
}

// The codes of a line (no terminator) mapped through the translation; zero characters pass
// through as they are, since they would end the text.
std::string TranslateCodes(HLOCALE h, qxw32::Variant variant, short index, const std::string& codes,
                           std::vector<char>& destination) {
  const size_t unit = variant == qxw32::Variant::kWide ? 2 : 1;
  const std::string zero(unit, '\0');
  std::string out;
  // Takes the line as runs between zero characters. For the Narrow codes 61 62 00 63 64 the first
  // run is bytes 0 to 2, the zero is copied to out, and the next run starts at 3. After a final
  // zero, start equals the size and an empty run ends the loop at the break.
  for (size_t start = 0; start <= codes.size();) {
    size_t end = start;
    while (end < codes.size() && codes.compare(end, unit, zero) != 0) end += unit;
    for (size_t at = start; at < end;) {
      const size_t piece_end = PieceEnd(h, variant, codes, at, end);
      std::string piece = codes.substr(at, piece_end - at);
      piece.append(unit, '\0');
      // The result's length is found by searching for a zero, so codes left from a longer earlier
      // piece must not follow a short result.
      std::fill(destination.begin(), destination.end(), '\0');
      if (variant == qxw32::Variant::kWide) {
        QXW_StrTranslation(h, reinterpret_cast<QXWCHAR*>(destination.data()),
                           reinterpret_cast<const QXWCHAR*>(piece.data()), index, kDestinationSize / 2);
        // strlen would stop at the zero byte inside a unit such as 0x0041, so the end is looked
        // for as two zero bytes at an even offset.
        size_t n = 0;
        while (destination[n] != 0 || destination[n + 1] != 0) n += 2;
        out.append(destination.data(), n);
      } else {
        if (variant == qxw32::Variant::kMulti) {
          QXM_StrTranslation(h, destination.data(), piece.data(), index, kDestinationSize);
        } else {
          QXN_StrTranslation(h, destination.data(), piece.data(), index, kDestinationSize);
        }
        out.append(destination.data(), std::strlen(destination.data()));
      }
      at = piece_end;
    }
    if (end >= codes.size()) break;
    out += zero;
    start = end + unit;
  }
  return out;
}

int RunTranslate(std::span<char* const> args) {
  Settings settings;
  Options options(kTranslateName, "[OPTION]... [FILE]...",
                  "Maps each line of the FILEs through a translation of a locale (toupper, tolower, or\n"
                  "one the locale defines). With no FILE, or when FILE is -, reads standard input; with\n"
                  "no --locale, works under the built-in Narrow system locale. The text is read and\n"
                  "written in --encoding, converted into the locale's code page and back; characters\n"
                  "it lacks are left out, counted on standard error, and make the exit status 1.");
  settings.choice.Declare(options);
  settings.text.Declare(options);
  options.Value('t', "translation", "NAME", "the translation to map through (required)", &settings.translation);
  options.Value('o', "output", "FILE", "write to FILE, not standard output", &settings.output);
  options.Operands("FILE", 0, kAnyCount, &settings.files);
  if (std::optional<int> exit = options.Parse(args)) return *exit;
  if (settings.translation == nullptr) return options.UsageError("missing --translation NAME");
  ClientSession session;
  if (!session.ok()) return kExitFailure;
  bool opened = false;
  std::optional<HLOCALE> h = ChooseLocale(settings, "narrow", &opened);
  if (!h) return kExitFailure;
  int status = kExitOk;
  const qxw32::Variant variant = qxw32::ToLocale(*h)->variant();
  // From here on failures set status instead of returning, so that the locale is still closed
  // below. The output is redirected last, so an unknown translation name leaves the --output file
  // untouched.
  if (QX_IsValidTranslationName(*h, settings.translation) == 0) {
    Error("the locale has no translation named '%s'", settings.translation);
    status = kExitUsage;
  } else if (!settings.text.Ready(*h, true)) {
    status = kExitFailure;
  } else if (!RedirectOutput(settings.output)) {
    status = kExitUsage;
  } else {
    short index = QX_GetTranslationIndex(*h, settings.translation);
    // Two bytes more than the size told to the library, so that cleared bytes remain past the
    // largest result: a Wide one of 32767 units ends at offset 65534, and the zero pair there is
    // still inside the buffer.
    std::vector<char> destination(static_cast<size_t>(kDestinationSize) + 2);
    Input input(settings.files);
    std::string line, codes, text;
    while (status == kExitOk && input.ReadLine(&line)) {
      if (!settings.text.In(line, input.name() + ":" + std::to_string(input.line_number()), &codes)) {
        status = kExitFailure;
        break;
      }
      // Drops the terminator, 2 bytes for Wide, because TranslateCodes terminates each piece
      // itself. Left in, it would be taken for a zero character of the line and copied to the
      // output.
      codes.resize(codes.size() - settings.text.unit_bytes());
      if (!settings.text.Out(TranslateCodes(*h, variant, index, codes, destination), &text)) {
        status = kExitFailure;
        break;
      }
      // The newline is added after the conversion back, so it does not pass through the
      // translation or the locale's code page.
      text += '\n';
      if (!WriteOut(text.data(), text.size())) break;
    }
    // A read failure replaces whatever status the loop left. Characters left out are considered
    // after it, and only while the status is still kExitOk, so they never hide an earlier failure.
    if (input.failed()) status = kExitUsage;
    if (status == kExitOk && settings.text.missing() != 0) {
      settings.text.WarnMissing("the output");
      status = kExitFailure;
    }
  }
  // Each branch above arrives here with the locale still open. A failed close or session exit
  // replaces the status, even one of kExitUsage.
  if (opened && !Succeeded(QX_CloseLocale(&*h), "cannot close the locale")) return kExitFailure;
  if (!session.Exit()) return kExitFailure;
  return status;
}

const Registration kCtypeRegistration(kCtypeName, "list a locale's character classes and translations", RunCtype);
const Registration kTranslateRegistration(kTranslateName, "map text through a translation of a locale, e.g. toupper",
                                          RunTranslate);

}  // namespace
}  // namespace qxw32_tool
