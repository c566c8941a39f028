// qxw32 collations --locale NAME... [--code-page SET]... FILE: the words of a UTF-8 file sorted
// under each locale side by side, rows marked where the locales disagree, and the words' bytes
// in each code page they convert into. Every locale comes from the
// configured libraries; each word is converted from Unicode into the locale's character set
// by the library before it is compared.
#include <algorithm>
#include <cstdio>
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
#include "unicode_text.h"

namespace qxw32_tool {
namespace {

constexpr std::string_view kName = "collations";
constexpr size_t kTextBytes = 512;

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
bool SortUnder(const std::string& locale, const std::vector<std::u16string>& words, Column* column) {
  HLOCALE h = nullptr;
  if (!Succeeded(QX_OpenLocale(&h, QXC_ALL, locale.c_str()), "cannot open locale \"%s\"", locale.c_str())) return false;
  std::string charset = CharsetOf(locale);
  bool wide = charset == "Unicode";
  std::vector<std::string> texts(words.size());
  HCONVERSION conversion = nullptr;
  bool ok = true;
  if (!wide) {
    ok = Succeeded(QX_OpenConversion(&conversion, "Unicode", charset.c_str(), "DEFAULT"),
                   "cannot convert from Unicode to %s", charset.c_str());
    for (size_t i = 0; ok && i < words.size(); ++i) {
      char out[kTextBytes] = {};
      std::u16string word = words[i].substr(0, kTextBytes / 4);
      ok = Succeeded(QX_StrConvert(conversion, out, word.c_str(), sizeof(out) - 1),
                     "cannot convert word %zu into %s", i + 1, charset.c_str());
      texts[i] = out;
    }
    if (conversion != nullptr) QX_CloseConversion(conversion);
  }
  column->locale = locale;
  column->order.resize(words.size());
  for (size_t i = 0; i < words.size(); ++i) column->order[i] = i;
  if (ok) {
    QXLocaleDetails details = {};
    bool multibyte = QX_GetHlocaleInfo(h, &details) == QXERR_OK && details.variant == 3;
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

// Each word with a character beyond ASCII, in the bytes of every character set given.
bool PrintCodePages(const std::vector<std::string>& charsets, const std::vector<std::string>& lines,
                    const std::vector<std::u16string>& words) {
  std::vector<std::string> header = {"word"};
  header.insert(header.end(), charsets.begin(), charsets.end());
  Table table(header, std::vector<Align>(header.size(), Align::kLeft));
  std::vector<HCONVERSION> conversions;
  bool ok = true;
  for (size_t i = 0; i < charsets.size() && ok; ++i) {
    HCONVERSION h = nullptr;
    // The first set's text converts into each of the others, the way data moves between them.
    const char* from = i == 0 ? "Unicode" : charsets[0].c_str();
    ok = Succeeded(QX_OpenConversion(&h, from, charsets[i].c_str(), "DEFAULT"), "cannot convert from %s to %s", from,
                   charsets[i].c_str());
    if (ok) conversions.push_back(h);
  }
  for (size_t w = 0; ok && w < words.size(); ++w) {
    if (std::all_of(words[w].begin(), words[w].end(), [](char16_t c) { return c < 0x80; })) continue;
    std::vector<std::string> row = {lines[w]};
    char first[kTextBytes] = {};
    std::u16string word = words[w].substr(0, kTextBytes / 4);
    for (size_t i = 0; ok && i < conversions.size(); ++i) {
      char out[kTextBytes] = {};
      const void* source = i == 0 ? static_cast<const void*>(word.c_str()) : static_cast<const void*>(first);
      ok = Succeeded(QX_StrConvert(conversions[i], i == 0 ? first : out, source, sizeof(out) - 1),
                     "cannot convert \"%s\" into %s", lines[w].c_str(), charsets[i].c_str());
      row.push_back(Hex(i == 0 ? first : out));
    }
    table.AddRow(row);
  }
  for (HCONVERSION h : conversions) QX_CloseConversion(h);
  if (ok) table.Print(stdout, "  ");
  return ok;
}

int RunCollations(std::span<char* const> args) {
  std::vector<const char*> locale_names, charset_names, files;
  LocaleChoice choice;
  Options options(kName, "[OPTION]... FILE",
                  "Sorts the words of a UTF-8 FILE, one a line, under each --locale side by side, marks\n"
                  "the words placed otherwise than under the first, and shows the words beyond ASCII in\n"
                  "the bytes of each --code-page (the first converted from Unicode, the others from the\n"
                  "first). Each word is converted into the locale's character set before it is compared.");
  options.List('l', "locale", "NAME", "a locale to sort under (repeatable; at least one)", &locale_names);
  options.List(0, "code-page", "SET", "a character set to show the words' bytes in (repeatable)", &charset_names);
  choice.DeclareLibraries(options);
  options.Operands("FILE", 1, 1, &files);
  if (std::optional<int> exit = options.Parse(args)) return *exit;
  if (locale_names.empty()) return options.UsageError("missing --locale NAME");
  const std::vector<std::string> locales(locale_names.begin(), locale_names.end());
  const std::vector<std::string> charsets(charset_names.begin(), charset_names.end());
  std::vector<std::string> lines;
  std::vector<std::u16string> words;
  Input input(files);
  for (std::string line; input.ReadLine(&line);) {
    if (line.empty()) continue;
    lines.push_back(line);
    words.push_back(Utf16(line));
  }
  if (input.failed()) return kExitUsage;
  ClientSession session;
  if (!session.ok() || !choice.AddLibraries()) return kExitFailure;
  std::vector<Column> columns(locales.size());
  for (size_t i = 0; i < locales.size(); ++i) {
    if (!SortUnder(locales[i], words, &columns[i])) return kExitFailure;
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
    std::printf("\nThe words beyond ASCII in each code page, converted from %s:\n", charsets[0].c_str());
    if (!PrintCodePages(charsets, lines, words)) return kExitFailure;
  }
  return session.Exit() ? kExitOk : kExitFailure;
}

const Registration kRegistration(kName, "sort the words of a UTF-8 file under several locales side by side",
                                 RunCollations);

}  // namespace
}  // namespace qxw32_tool
