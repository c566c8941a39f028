// qxw32 collations --locale NAME... [--code-page SET]... FILE: the words of a file (UTF-8, or the
// --encoding given) sorted under each locale side by side, rows marked where the locales
// disagree, and the words' bytes in each code page. Every locale comes from the configured
// libraries; each word is converted from Unicode into the locale's character set by the library
// before it is compared, and characters the set lacks are told of.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <qxw32.h>

#include "io.h"
#include "library_call.h"
#include "locale_choice.h"
#include "options.h"
#include "report.h"
#include "subcommand.h"
#include "table.h"
#include "text_conversion.h"

namespace qxw32_tool {
namespace {

constexpr std::string_view kName = "collations";

// Characters of the words without an equivalent, by character set.
using MissingBySet = std::map<std::string, unsigned long long>;

// Each word, as 16-bit units, converted into set under class_name; false after a report. Notes in
// *missing how many characters had no equivalent.
bool ConvertWords(const std::vector<std::u16string>& words, const char* set, const char* class_name,
                  MissingBySet* missing, std::vector<std::string>* texts) {
  TextConversion conversion;
  if (!conversion.Open("Unicode", set, class_name)) return false;
  texts->assign(words.size(), std::string());
  for (size_t i = 0; i < words.size(); ++i) {
    std::string_view units(reinterpret_cast<const char*>(words[i].data()), 2 * words[i].size());
    if (conversion.Convert(units, true, &(*texts)[i]).outcome != TextConversion::Outcome::kDone) return false;
  }
  if (conversion.missing() != 0) (*missing)[set] = conversion.missing();
  return true;
}

// The character set part of a locale name: de_DE.WIN1252@quil!44 -> WIN1252.
std::string CharsetOf(const std::string& locale) {
  size_t dot = locale.find('.');
  if (dot == std::string::npos) return {};
  return locale.substr(dot + 1, locale.find('@') - dot - 1);
}

struct Column {
  std::string locale;
  std::vector<size_t> order;  // word indexes in collation order
};

// Sorts the words under one locale; false after a message when the locale or its conversion
// cannot be opened.
bool SortUnder(const std::string& locale, const std::vector<std::u16string>& words, MissingBySet* missing,
               Column* column) {
  HLOCALE h = nullptr;
  if (!Succeeded(QX_OpenLocale(&h, QXC_ALL, locale.c_str()), "cannot open locale \"%s\"", locale.c_str())) return false;
  const std::string charset = CharsetOf(locale);
  const bool wide = charset == "Unicode";
  std::vector<std::string> texts;
  bool ok = wide || ConvertWords(words, charset.c_str(), "DEFAULT", missing, &texts);
  column->locale = locale;
  column->order.resize(words.size());
  for (size_t i = 0; i < words.size(); ++i) column->order[i] = i;
  if (ok) {
    QXLocaleDetails details = {};
    bool multibyte = QX_GetHlocaleInfo(h, &details) == QXERR_OK && details.variant == QX_VARIANT_MULTIBYTE;
    std::stable_sort(column->order.begin(), column->order.end(), [&](size_t a, size_t b) {
      if (wide) {
        return QXW_StrCollate(h, reinterpret_cast<const QXWCHAR*>(words[a].c_str()),
                              reinterpret_cast<const QXWCHAR*>(words[b].c_str())) < 0;
      }
      return (multibyte ? QXM_StrCollate(h, texts[a].c_str(), texts[b].c_str())
                        : QXN_StrCollate(h, texts[a].c_str(), texts[b].c_str())) < 0;
    });
  }
  QX_CloseLocale(&h);
  return ok;
}

// The fewest words whose moving turns the order of `reference` into that of `other`: those
// outside a longest run of words that both orders keep in the same sequence.
std::vector<bool> MovedWords(const Column& reference, const Column& other) {
  const size_t n = reference.order.size();
  std::vector<size_t> rank(n);
  for (size_t i = 0; i < n; ++i) rank[reference.order[i]] = i;
  // Patience method: tails[k] ends the best run of length k + 1 found so far.
  std::vector<size_t> tails, tail_at, previous(n, n);
  for (size_t i = 0; i < n; ++i) {
    size_t r = rank[other.order[i]];
    size_t k = std::lower_bound(tails.begin(), tails.end(), r) - tails.begin();
    if (k == tails.size()) {
      tails.push_back(r);
      tail_at.push_back(i);
    } else {
      tails[k] = r;
      tail_at[k] = i;
    }
    previous[i] = k == 0 ? n : tail_at[k - 1];
  }
  std::vector<bool> moved(n, true);
  for (size_t i = tail_at.empty() ? n : tail_at.back(); i != n; i = previous[i]) moved[other.order[i]] = false;
  return moved;
}

std::string Hex(const std::string& bytes) {
  std::string out;
  for (unsigned char byte : bytes) {
    char digits[4];
    std::snprintf(digits, sizeof digits, "%02X", byte);
    if (!out.empty()) out += ' ';
    out += digits;
  }
  return out;
}

// Each word with a character beyond ASCII, in the bytes of every character set given, each
// converted from Unicode; a character a set lacks shows as its replacement, 23 ('#').
bool PrintCodePages(const std::vector<std::string>& charsets, const std::vector<std::string>& lines,
                    const std::vector<std::u16string>& words, MissingBySet* missing) {
  std::vector<size_t> shown;
  std::vector<std::u16string> beyond_ascii;
  for (size_t w = 0; w < words.size(); ++w) {
    if (std::all_of(words[w].begin(), words[w].end(), [](char16_t c) { return c < 0x80; })) continue;
    shown.push_back(w);
    beyond_ascii.push_back(words[w]);
  }
  std::vector<std::string> header = {"word"};
  header.insert(header.end(), charsets.begin(), charsets.end());
  Table table(header, std::vector<Align>(header.size(), Align::kLeft));
  std::vector<std::vector<std::string>> columns(charsets.size());
  for (size_t i = 0; i < charsets.size(); ++i) {
    if (!ConvertWords(beyond_ascii, charsets[i].c_str(), "REPLACEWITH", missing, &columns[i])) return false;
  }
  for (size_t row = 0; row < shown.size(); ++row) {
    std::vector<std::string> cells = {lines[shown[row]]};
    for (const std::vector<std::string>& column : columns) cells.push_back(Hex(column[row]));
    table.AddRow(cells);
  }
  table.Print(stdout, "  ");
  return true;
}

int RunCollations(std::span<char* const> args) {
  std::vector<const char*> locale_names, charset_names, files;
  const char* encoding = kUtf8;
  LocaleChoice choice;
  Options options(kName, "[OPTION]... FILE",
                  "Sorts the words of FILE, one a line, under each --locale side by side, marks the words\n"
                  "placed otherwise than under the first, and shows the words beyond ASCII in the bytes of\n"
                  "each --code-page, converted from Unicode. Each word is converted into the locale's\n"
                  "character set before it is compared; characters a set lacks are counted on standard\n"
                  "error, and show as 23 ('#') among the bytes.");
  options.List('l', "locale", "NAME", "a locale to sort under (repeatable; at least one)", &locale_names);
  options.List(0, "code-page", "SET", "a character set to show the words' bytes in (repeatable)", &charset_names);
  options.Value('e', "encoding", "ENC", "the encoding of FILE, in which the words are shown too (default UTF-8)",
                &encoding);
  choice.DeclareLibraries(options);
  options.Operands("FILE", 1, 1, &files);
  if (std::optional<int> exit = options.Parse(args)) return *exit;
  if (locale_names.empty()) return options.UsageError("missing --locale NAME");
  const std::vector<std::string> locales(locale_names.begin(), locale_names.end());
  const std::vector<std::string> charsets(charset_names.begin(), charset_names.end());
  ClientSession session;
  if (!session.ok() || !choice.AddLibraries()) return kExitFailure;
  TextConversion to_unicode;
  if (!to_unicode.Open(encoding, "Unicode", nullptr)) return kExitFailure;
  std::vector<std::string> lines;
  std::vector<std::u16string> words;
  Input input(files);
  for (std::string line, units; input.ReadLine(&line);) {
    if (line.empty()) continue;
    units.clear();
    TextConversion::Result result = to_unicode.Convert(line, true, &units);
    if (result.outcome == TextConversion::Outcome::kMalformed) {
      Error("%s:%zu: malformed UTF-8 at byte offset %zu of the line", input.name().c_str(), input.line_number(),
            result.at);
      return kExitFailure;
    }
    if (result.outcome != TextConversion::Outcome::kDone) return kExitFailure;
    lines.push_back(line);
    words.emplace_back(units.size() / 2, u'\0');
    std::memcpy(words.back().data(), units.data(), units.size() & ~size_t{1});
  }
  if (input.failed()) return kExitUsage;
  MissingBySet missing;
  std::vector<Column> columns(locales.size());
  for (size_t i = 0; i < locales.size(); ++i) {
    if (!SortUnder(locales[i], words, &missing, &columns[i])) return kExitFailure;
  }
  std::vector<std::string> header;
  std::vector<std::vector<bool>> moved(columns.size());
  for (size_t c = 0; c < columns.size(); ++c) {
    header.push_back(columns[c].locale);
    moved[c] = c == 0 ? std::vector<bool>(words.size(), false) : MovedWords(columns[0], columns[c]);
  }
  Table table(header, std::vector<Align>(header.size(), Align::kLeft));
  for (size_t row = 0; row < words.size(); ++row) {
    std::vector<std::string> cells;
    for (size_t c = 0; c < columns.size(); ++c) {
      size_t word = columns[c].order[row];
      cells.push_back(lines[word] + (moved[c][word] ? " *" : ""));
    }
    table.AddRow(cells);
  }
  std::printf("%zu words sorted under each locale; * marks a word placed otherwise than under %s:\n",
              words.size(), columns[0].locale.c_str());
  table.Print(stdout, "  ");
  if (!charsets.empty()) {
    std::printf("\nThe words beyond ASCII in each code page:\n");
    if (!PrintCodePages(charsets, lines, words, &missing)) return kExitFailure;
  }
  if (!missing.empty()) {
    std::string counts;
    for (const auto& [set, n] : missing) counts += (counts.empty() ? "" : ", ") + set + " " + std::to_string(n);
    FlushOutput();
    Warning("characters of the words that a code page lacks (%s) are left out where the words are compared in it, "
            "and show as 23 among its bytes", counts.c_str());
  }
  return session.Exit() ? kExitOk : kExitFailure;
}

const Registration kRegistration(kName, "sort the words of a file under several locales side by side",
                                 RunCollations);

}  // namespace
}  // namespace qxw32_tool
