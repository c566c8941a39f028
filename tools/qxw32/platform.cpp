// qxw32 platform [--lcid N]: the platform locale the host gives for a language identifier (the
// host's current locale by default): its name, its identifier, and what its categories took
// from the host.
#include <cstdio>
#include <cstdlib>
#include <string>

#include <qxw32.h>

#include "library_call.h"
#include "options.h"
#include "report.h"
#include "subcommand.h"
#include "table.h"
#include "unicode_text.h"

namespace qxw32_tool {
namespace {

constexpr std::string_view kName = "platform";

// Time items of QX_GetLocaleItem.
constexpr unsigned short kAbbreviatedDay1 = 1, kDay1 = 8, kAbbreviatedMonth1 = 15, kMonth1 = 28, kAm = 41, kPm = 42,
                         kDateTimeFormat = 43, kDateFormat = 44, kTimeFormat = 45, kShortDateFormat = 115;

// Reads up to the first zero unit, so units must point to terminated text; the cast lets Utf8 take
// the library's wide units as char16_t.
std::string Text(const QXWCHAR* units) { return Utf8(std::u16string(reinterpret_cast<const char16_t*>(units))); }

std::string Item(HLOCALE h, unsigned short item) {
  // Zeroed, so that an item the call leaves unwritten reads as empty text.
  QXWCHAR text[128] = {};
  QX_GetLocaleItem(h, text, item);
  return Text(text);
}

// Joins count items with consecutive numbers by single spaces: first 8 and count 7 read items 8 to
// 14. The names of one list must therefore be numbered in a row.
std::string List(HLOCALE h, unsigned short first, int count) {
  std::string list;
  for (int i = 0; i < count; ++i) list += (i ? " " : "") + Item(h, static_cast<unsigned short>(first + i));
  return list;
}

std::string Info(HLOCALE h, uint32_t item) {
  QXWCHAR text[128] = {};
  // A failure gives empty text and no report, so the row is still printed with that part blank.
  if (QX_GetLCIDInfoFromHLocaleW(h, item, text, 128) != QXERR_OK) return "";
  return Text(text);
}

// The sizes are bytes up to a zero byte, and 255 is written as "none": bytes 3, 2 give "3;2",
// bytes 3, 255 give "3;none", and an empty list gives "none" too.
std::string Grouping(const char* sizes) {
  std::string text;
  for (const char* p = sizes; *p != '\0'; ++p) {
    // Where char is signed, byte 255 would read as -1 without this cast and miss the comparison
    // with 255.
    const unsigned size = static_cast<unsigned char>(*p);
    text += (p != sizes ? ";" : "") + (size == 255 ? std::string("none") : std::to_string(size));
  }
  return text.empty() ? "none" : text;
}

std::string Flags(const QXMonetaryBytes& m) {
  return "symbol precedes " + std::to_string(m.negativeSymbolPrecedes) + ", separated by space " +
         std::to_string(m.negativeSeparatedBySpace) + ", sign position " + std::to_string(m.negativeSignPosition);
}

void PrintLocale(HLOCALE narrow, HLOCALE wide, uint32_t lcid) {
  // The name the host gives: its letters of the language and country, and the character set.
  std::string name;
  // With a null result the name stays empty and the row starts at the dot. The letters are the
  // caller's to release, so they are copied first and then handed to the library's own free
  // function.
  if (char* letters = QX_GetLocaleNameFromLANGID(lcid)) {
    name = letters;
    _QX_FreeMemory(letters);
  }
  char charset[QX_CHARSET_NAME_SIZE] = {};
  QX_GetHlocaleCharacterSetName(narrow, charset);
  char hex[16];
  // Pads to at least four digits, so 0x409 prints as 0x0409. A full 32-bit value takes ten
  // characters and a terminator, which fits.
  std::snprintf(hex, sizeof(hex), "0x%04X", static_cast<unsigned>(lcid));
  Table table({}, {Align::kLeft, Align::kLeft});
  table.AddRow({"name", name + "." + charset + "@platform"});
  table.AddRow({"lcid", hex});
  table.AddRow({"language", Info(wide, QX_LOCALE_SLANGUAGE)});
  table.AddRow({"native name", Info(wide, QX_LOCALE_SNATIVELANGNAME) + " (" + Info(wide, QX_LOCALE_SNATIVECTRYNAME) + ")"});
  table.AddRow({"abbreviations", Info(wide, QX_LOCALE_SABBREVLANGNAME) + " " + Info(wide, QX_LOCALE_SABBREVCTRYNAME)});
  table.AddRow({"code pages", "ANSI " + Info(wide, QX_LOCALE_IDEFAULTANSICODEPAGE) + ", OEM " +
                                  Info(wide, QX_LOCALE_IDEFAULTCODEPAGE)});
  for (unsigned short bit = QXC_COLLATE; bit <= QXC_userdef; bit = static_cast<unsigned short>(bit << 1)) {
    static const char* const kCategories[] = {"collate", "ctype", "time", "monetary", "numeric", "messages",
                                              "soundex", "userdef"};
    char category[QX_LOCALE_NAME_SIZE] = {};
    QX_GetFullCategoryName(narrow, bit, category);
    // The position of the bit is its index in kCategories: bit 4 gives index 2, "time". The names
    // must stay in the order of the bits, with one for each bit up to QXC_userdef.
    int index = 0;
    while ((1u << index) != bit) ++index;
    table.AddRow({std::string(kCategories[index]) + " category", category});
  }
  table.AddRow({"abbreviated days", List(wide, kAbbreviatedDay1, 7)});
  table.AddRow({"days", List(wide, kDay1, 7)});
  table.AddRow({"abbreviated months", List(wide, kAbbreviatedMonth1, 12)});
  table.AddRow({"months", List(wide, kMonth1, 12)});
  table.AddRow({"AM, PM", Item(wide, kAm) + ", " + Item(wide, kPm)});
  table.AddRow({"date format", Item(wide, kDateFormat)});
  table.AddRow({"short date format", Item(wide, kShortDateFormat)});
  table.AddRow({"time format", Item(wide, kTimeFormat)});
  table.AddRow({"date-time format", Item(wide, kDateTimeFormat)});
  QXConvInfo info{};
  QXW_GetConvInfo(wide, &info);
  const QXWConvInfo& c = info.wide;
  table.AddRow({"decimal point", Text(c.decimalPoint)});
  table.AddRow({"thousands separator", Text(c.thousandsSeparator)});
  table.AddRow({"grouping", Grouping(c.grouping)});
  table.AddRow({"list separator", Text(c.listSeparator)});
  table.AddRow({"currency", Text(c.currencySymbol) + " " + Text(c.internationalCurrencySymbol) + ", " +
                                std::to_string(c.monetary.fractionDigits) + " digits"});
  table.AddRow({"monetary separators", Text(c.monetaryDecimalPoint) + " " + Text(c.monetaryThousandsSeparator) +
                                           ", grouping " + Grouping(c.monetaryGrouping)});
  table.AddRow({"signs", "\"" + Text(c.positiveSign) + "\" \"" + Text(c.negativeSign) + "\""});
  table.AddRow({"negative amounts", Flags(c.monetary)});
  table.Print(stdout);
}

int RunPlatform(std::span<char* const> args) {
  const char* lcid_text = nullptr;
  Options options(kName, "[OPTION]...",
                  "Opens the platform locale of a host language identifier, the host's current locale\n"
                  "(LC_ALL, else LC_COLLATE, else LANG) unless --lcid names one, and prints its name, its\n"
                  "identifier and what its categories took from the host. The host is the machine's C\n"
                  "library: a locale it has not installed does not open.");
  options.Value(0, "lcid", "N", "the host language identifier, decimal or 0x hexadecimal", &lcid_text);
  if (std::optional<int> exit = options.Parse(args)) return *exit;
  // Stays 0 without --lcid, which asks for the host's current locale.
  uint32_t lcid = 0;
  if (lcid_text != nullptr) {
    char* end = nullptr;
    const unsigned long value = std::strtoul(lcid_text, &end, 0);
    // An empty argument leaves end on the terminator, as a complete number does, so it needs its
    // own test. The range is tested before the cast, which would cut 0x100000409 to 0x409 where
    // unsigned long has 64 bits.
    if (*lcid_text == '\0' || *end != '\0' || value > 0xFFFFFFFFul) {
      return options.UsageError(std::string("not a language identifier: '") + lcid_text + "'");
    }
    lcid = static_cast<uint32_t>(value);
  }
  ClientSession session;
  if (!session.ok()) return kExitFailure;
  HLOCALE narrow = nullptr, wide = nullptr;
  // The same locale is opened twice, here with 0 for the narrow handle and below with 1 for the
  // Wide one: PrintLocale takes the character set and category names from the first and the texts
  // from the second.
  if (!Succeeded(QX_OpenPlatformLocale(&narrow, lcid, QXC_ALL, 0), "cannot open the platform locale of %s",
                 lcid_text != nullptr ? lcid_text : "the host's current locale")) {
    return kExitFailure;
  }
  if (!Succeeded(QX_OpenPlatformLocale(&wide, lcid, QXC_ALL, 1), "cannot open the Wide platform locale")) {
    // The narrow locale is already open here, so this return has to close it.
    QX_CloseLocale(&narrow);
    return kExitFailure;
  }
  // The identifier comes from the opened locale, not from lcid, which is still 0 when the option
  // was not given.
  PrintLocale(narrow, wide, QX_GetLCID(narrow));
  QX_CloseLocale(&wide);
  QX_CloseLocale(&narrow);
  return session.Exit() ? kExitOk : kExitFailure;
}

const Registration kRegistration(kName, "print the platform locale the host gives for a language identifier",
                                 RunPlatform);

}  // namespace
}  // namespace qxw32_tool
