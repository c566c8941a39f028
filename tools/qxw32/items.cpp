// qxw32 items --locale NAME [OPTION]... [ITEM]...: a locale's items by number and name, as
// QX_GetLocaleItem answers them, like `locale -k`. Text is written in the --encoding; the
// quote, the backslash and control characters show escaped.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <qxw32.h>

#include "io.h"
#include "item_table.h"
#include "library_call.h"
#include "locale_choice.h"
#include "locale_text.h"
#include "options.h"
#include "report.h"
#include "subcommand.h"
#include "table.h"

namespace qxw32_tool {
namespace {

constexpr std::string_view kName = "items";
constexpr size_t kItemBytes = 512;  // more than any item's text, a path included

// Text in quotes; bytes beyond ASCII stay as they are, being the encoding's.
std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      out += hex;
    } else {
      if (c == '"' || c == '\\') out += '\\';
      out += c;
    }
  }
  return out + "\"";
}

std::string DayNumberText(const uint8_t* bytes) {
  const auto day = static_cast<int32_t>(bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24);
  if (day == 0) return "0";
  unsigned short year = 0, month = 0, date = 0;
  QX_JulianToDate(day, &year, &month, &date);
  // The 16-bit year holds years before 1 AD as their two's complement.
  int32_t first_day = 0;
  QX_DateToJulian(&first_day, 1, 1, 1);
  const int full_year = day < first_day ? static_cast<int16_t>(year) : year;
  char text[48];
  std::snprintf(text, sizeof text, "%d (%04d-%02u-%02u)", day, full_year, month, date);
  return text;
}

// The locale's text up to its terminator within n_bytes, written in the encoding.
bool EncodedText(LocaleText& text, const uint8_t* codes, size_t n_bytes, std::string* value) {
  const size_t unit = text.unit_bytes();
  size_t length = 0;
  while (length + unit <= n_bytes && std::memcmp(codes + length, "\0\0", unit) != 0) length += unit;
  std::string encoded;
  if (!text.Out(std::string_view(reinterpret_cast<const char*>(codes), length), &encoded)) {
    Error("cannot write the locale's text in the encoding");
    return false;
  }
  *value = Quoted(encoded);
  return true;
}

// The value column of one item; false after reporting a failure.
bool ValueOf(HLOCALE h, LocaleText& text, const Item& item, std::string* value) {
  uint8_t out[kItemBytes] = {};
  if (!Succeeded(QX_GetLocaleItem(h, out, item.number), "cannot read item %u (%s)", item.number, item.name.c_str())) {
    return false;
  }
  switch (item.kind) {
    case ItemKind::kText:
      return EncodedText(text, out, sizeof(out) - 2, value);
    case ItemKind::kCharacter:
      // One unit: what follows it is whatever the buffer held.
      return EncodedText(text, out, text.unit_bytes(), value);
    case ItemKind::kDayNumber:
      *value = DayNumberText(out);
      return true;
    case ItemKind::kHostText:
      out[sizeof(out) - 1] = 0;
      *value = Quoted(reinterpret_cast<const char*>(out));
      return true;
  }
  return false;
}

int RunItems(std::span<char* const> args) {
  LocaleChoice choice;
  LocaleText text;
  const char* output = nullptr;
  std::vector<const char*> words;
  Options options(kName, "--locale NAME [OPTION]... [ITEM]...",
                  "Prints the items of a locale as QX_GetLocaleItem answers them, one a line: number, name\n"
                  "and value, text in quotes, era dates as day numbers with their dates. An ITEM is a\n"
                  "number or a name (43, d_t_fmt, abday_1); with none, every item is printed.");
  choice.Declare(options);
  text.Declare(options);
  options.Value('o', "output", "FILE", "write to FILE, not standard output", &output);
  options.Operands("ITEM", 0, kAnyCount, &words);
  if (std::optional<int> exit = options.Parse(args)) return *exit;
  if (choice.locale == nullptr) return options.UsageError("missing --locale NAME");
  std::vector<Item> items;
  for (const char* word : words) {
    std::optional<Item> item = FindItem(word);
    if (!item) return options.UsageError(std::string("no item is numbered or named '") + word + "'");
    items.push_back(*item);
  }
  if (items.empty()) items = AllItems();

  ClientSession session;
  if (!session.ok()) return kExitFailure;
  HLOCALE h = nullptr;
  if (!choice.AddLibraries() || !choice.Open(choice.HeldCategories(QXC_TIME | QXC_MONETARY | QXC_NUMERIC | QXC_MESSAGE), &h)) return kExitFailure;
  Table table({}, {Align::kRight, Align::kLeft, Align::kLeft});
  bool ok = text.Ready(h, true);
  for (size_t i = 0; ok && i < items.size(); ++i) {
    std::string value;
    ok = ValueOf(h, text, items[i], &value);
    table.AddRow({std::to_string(items[i].number), items[i].name, value});
  }
  if (!Succeeded(QX_CloseLocale(&h), "cannot close the locale")) ok = false;
  if (!session.Exit() || !ok) return kExitFailure;
  if (!RedirectOutput(output)) return kExitUsage;
  table.Print(stdout);
  return kExitOk;
}

const Registration kRegistration(kName, "print a locale's items by number and name, like locale -k", RunItems);

}  // namespace
}  // namespace qxw32_tool
