// LC_NUMERIC and LC_MONETARY. POSIX has no exponent character and no list separator: the
// exponent is the built-in "E", and the list separator ";" where the decimal point is a comma,
// else ",", as hosts with those settings have it. A separator or sign the target lacks gives
// way to a near character it holds (a narrow no-break space to a no-break space or a space);
// a currency symbol it cannot hold whole gives way to the international symbol.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tools/localedef/category_compilers.h"
#include "tools/localedef/conventions_text.h"
#include "tools/localedef/source_values.h"

namespace qxw32::localedef {
namespace {

constexpr size_t kGroupingBytes = 9;  // the 10-byte field, terminated
constexpr uint8_t kNoMoreGrouping = 255;

template <size_t N>
bool IsOneOf(const std::string& keyword, const char* const (&set)[N]) {
  for (const char* entry : set) {
    if (keyword == entry) return true;
  }
  return false;
}

// Characters a target may lack, each with what stands in for it, nearest first.
struct Substitute {
  char32_t character;
  char32_t instead[2];
};

constexpr Substitute kSubstitutes[] = {
    {0x202F, {0x00A0, 0x0020}},  // narrow no-break space
    {0x2009, {0x00A0, 0x0020}},  // thin space
    {0x2007, {0x00A0, 0x0020}},  // figure space
    {0x2008, {0x00A0, 0x0020}},  // punctuation space
    {0x00A0, {0x0020, 0x0020}},
    {0x2212, {0x002D, 0x002D}},  // minus sign
    {0x2019, {0x0027, 0x0027}},  // right single quotation mark
    {0x02BC, {0x0027, 0x0027}},  // modifier letter apostrophe
};

class ConventionsCompiler {
 public:
  ConventionsCompiler(const char* category, const CategorySource& source, const TargetCharset& target,
                      Diagnostics& diagnostics)
      : category_(category), source_(source), target_(target), diagnostics_(diagnostics),
        text_(target, category, diagnostics) {}

  // Calls take(keyword, statement) for the last definition of every keyword, in source order.
  template <class Take>
  void ForEachKeyword(Take take) {
    std::map<std::string, const Statement*> last = StatementsByKeyword(source_);
    for (const Statement& statement : source_.statements) {
      if (!statement.tokens.empty() && last[statement.tokens[0].text] == &statement) {
        take(statement.tokens[0].text, statement);
      }
    }
  }

  // Text of a separator or sign, with stand-ins for what the target lacks.
  std::optional<std::u32string> Symbol(const Statement& statement) {
    std::optional<std::u32string> text = SingleString(statement, target_.charmap(), diagnostics_);
    if (!text) return text;
    for (char32_t& c : *text) {
      if (text_.Holds(c)) continue;
      for (const Substitute& substitute : kSubstitutes) {
        if (substitute.character != c) continue;
        for (char32_t instead : substitute.instead) {
          if (!text_.Holds(instead)) continue;
          diagnostics_.Warning(statement.at, category_ + ": " + SymbolName(c) + " in '" + statement.tokens[0].text +
                                                 "' is written as " + SymbolName(instead) + ", which " +
                                                 target_.charmap().code_set_name() + " holds");
          c = instead;
          break;
        }
        break;
      }
    }
    return text;
  }

  void SlotText(const Statement& statement, size_t slot, writer::SlotText* out) {
    std::optional<std::u32string> text = Symbol(statement);
    if (text) *out = text_.Fit(*text, slot, statement);
  }

  // -1 (no value) becomes the library's 255.
  void Byte(const Statement& statement, long highest, uint8_t* out) {
    std::optional<long> value = SingleInteger(statement, diagnostics_);
    if (!value) return;
    if (*value == -1) {
      *out = writer::kNotAvailable;
    } else if (*value < 0 || *value > highest) {
      diagnostics_.Error(statement.at, "expected '" + statement.tokens[0].text + "' from 0 to " +
                                           std::to_string(highest) + ", or -1, found " + std::to_string(*value));
    } else {
      *out = static_cast<uint8_t>(*value);
    }
  }

  // POSIX repeats the last group size; the library cycles through all of them, so a list of
  // unequal sizes is filled up with its last one, which the two then read alike for every
  // number of up to 9 groups. -1 (no further grouping) becomes 255, a size no number reaches;
  // 0 ends the list, as it ends the C string.
  void Grouping(const Statement& statement, std::string* out) {
    size_t errors = diagnostics_.error_count();
    // glibc takes a list that ends in ';' (dz_BT: "3;2;").
    Statement list = statement;
    if (list.tokens.size() > 2 && list.tokens.back().kind == Token::Kind::kSemicolon) list.tokens.pop_back();
    std::vector<long> sizes = IntegerOperands(list, diagnostics_);
    if (diagnostics_.error_count() != errors) return;
    std::string bytes;
    bool ended = false;
    for (long size : sizes) {
      if (size < -1 || size > 254) {
        diagnostics_.Error(statement.at, "expected a group size from 1 to 254, 0 or -1 in '" +
                                             statement.tokens[0].text + "', found " + std::to_string(size));
        return;
      }
      if (ended) continue;
      if (size == 0) {
        ended = true;
      } else if (bytes.size() == kGroupingBytes) {
        diagnostics_.Warning(statement.at, "'" + statement.tokens[0].text + "' has more than " +
                                               std::to_string(kGroupingBytes) + " group sizes, the rest is left out");
        ended = true;
      } else {
        bytes += static_cast<char>(size == -1 ? kNoMoreGrouping : size);
        ended = size == -1;
      }
    }
    bool equal = true;
    for (char size : bytes) equal = equal && size == bytes[0];
    if (!bytes.empty() && !equal && static_cast<uint8_t>(bytes.back()) != kNoMoreGrouping) {
      bytes.resize(kGroupingBytes, bytes.back());
    }
    *out = bytes;
  }

  bool Succeeded(size_t errors) const { return diagnostics_.error_count() == errors; }

  void NoPlace(const std::string& keyword, const Statement& statement) {
    diagnostics_.Warning(statement.at, "'" + keyword + "' has no place in the library's " +
                                           (category_ == "LC_NUMERIC" ? "numeric" : "monetary") +
                                           " data, left out");
  }

  void Unknown(const std::string& keyword, const Statement& statement) {
    diagnostics_.Warning(statement.at, "'" + keyword + "' is not a keyword of " + category_ + ", left out");
  }

  CategoryText& text() { return text_; }
  Diagnostics& diagnostics() { return diagnostics_; }
  const TargetCharset& target() const { return target_; }

 private:
  std::string category_;
  const CategorySource& source_;
  const TargetCharset& target_;
  Diagnostics& diagnostics_;
  CategoryText text_;
};

constexpr size_t kSeparatorSlot = 2;
constexpr size_t kSymbolSlot = 5;

// Where POSIX's sep_by_space 2 (a space between sign and symbol when they meet) and the
// library's 1 read alike: the sign and the symbol do not meet, or the library's pattern for
// a sign after a leading symbol ("$ -v") already puts the space there.
bool SpaceTwoReadsAsOne(uint8_t sign_position, uint8_t symbol_precedes) {
  if (sign_position == 0) return true;
  if (sign_position == 1) return symbol_precedes == 0;
  if (sign_position == 2) return symbol_precedes == 1;
  return sign_position == 4 && symbol_precedes == 1;
}

}  // namespace

bool CompileNumeric(const CategorySource& source, const TargetCharset& target, Diagnostics& diagnostics,
                    writer::NumericPlan* out) {
  ConventionsCompiler compiler("LC_NUMERIC", source, target, diagnostics);
  size_t errors = diagnostics.error_count();
  bool comma_decimal = false;
  compiler.ForEachKeyword([&](const std::string& keyword, const Statement& statement) {
    if (keyword == "decimal_point") {
      std::optional<std::u32string> text = compiler.Symbol(statement);
      if (!text) return;
      comma_decimal = *text == U",";
      out->decimal_point = compiler.text().Fit(*text, kSeparatorSlot, statement);
    } else if (keyword == "thousands_sep") {
      compiler.SlotText(statement, kSeparatorSlot, &out->thousands_separator);
    } else if (keyword == "grouping") {
      compiler.Grouping(statement, &out->grouping);
    } else {
      compiler.Unknown(keyword, statement);
    }
  });
  out->list_separator = comma_decimal ? ";" : ",";
  return compiler.Succeeded(errors);
}

bool CompileMonetary(const CategorySource& source, const TargetCharset& target, Diagnostics& diagnostics,
                     writer::MonetaryPlan* out) {
  static constexpr const char* kNoPlace[] = {
      "int_p_cs_precedes", "int_p_sep_by_space", "int_n_cs_precedes", "int_n_sep_by_space",
      "int_p_sign_posn",   "int_n_sign_posn",    "crncystr",          "duo_int_curr_symbol",
      "duo_currency_symbol", "duo_int_frac_digits", "duo_frac_digits", "duo_p_cs_precedes",
      "duo_p_sep_by_space", "duo_n_cs_precedes",  "duo_n_sep_by_space", "duo_int_p_cs_precedes",
      "duo_int_p_sep_by_space", "duo_int_n_cs_precedes", "duo_int_n_sep_by_space", "duo_p_sign_posn",
      "duo_n_sign_posn",   "duo_int_p_sign_posn", "duo_int_n_sign_posn", "uno_valid_from",
      "uno_valid_to",      "duo_valid_from",     "duo_valid_to",      "conversion_rate"};
  ConventionsCompiler compiler("LC_MONETARY", source, target, diagnostics);
  size_t errors = diagnostics.error_count();
  std::u32string international, currency;
  const Statement* currency_at = nullptr;
  const Statement* positive_space_at = nullptr;
  const Statement* negative_space_at = nullptr;
  compiler.ForEachKeyword([&](const std::string& keyword, const Statement& statement) {
    if (keyword == "int_curr_symbol") {
      if (std::optional<std::u32string> text = compiler.Symbol(statement)) {
        international = *text;
        out->international_currency_symbol = compiler.text().Fit(*text, kSymbolSlot, statement);
      }
    } else if (keyword == "currency_symbol") {
      if (std::optional<std::u32string> text = compiler.Symbol(statement)) {
        currency = *text;
        currency_at = &statement;
      }
    } else if (keyword == "mon_decimal_point") {
      compiler.SlotText(statement, kSeparatorSlot, &out->monetary_decimal_point);
    } else if (keyword == "mon_thousands_sep") {
      compiler.SlotText(statement, kSeparatorSlot, &out->monetary_thousands_separator);
    } else if (keyword == "mon_grouping") {
      compiler.Grouping(statement, &out->monetary_grouping);
    } else if (keyword == "positive_sign") {
      compiler.SlotText(statement, kSymbolSlot, &out->positive_sign);
    } else if (keyword == "negative_sign") {
      compiler.SlotText(statement, kSymbolSlot, &out->negative_sign);
    } else if (keyword == "int_frac_digits") {
      compiler.Byte(statement, 254, &out->international_fraction_digits);
    } else if (keyword == "frac_digits") {
      compiler.Byte(statement, 254, &out->fraction_digits);
    } else if (keyword == "p_cs_precedes") {
      compiler.Byte(statement, 1, &out->positive_symbol_precedes);
    } else if (keyword == "n_cs_precedes") {
      compiler.Byte(statement, 1, &out->negative_symbol_precedes);
    } else if (keyword == "p_sep_by_space") {
      compiler.Byte(statement, 2, &out->positive_separated_by_space);
      positive_space_at = &statement;
    } else if (keyword == "n_sep_by_space") {
      compiler.Byte(statement, 2, &out->negative_separated_by_space);
      negative_space_at = &statement;
    } else if (keyword == "p_sign_posn") {
      compiler.Byte(statement, 4, &out->positive_sign_position);
    } else if (keyword == "n_sign_posn") {
      compiler.Byte(statement, 4, &out->negative_sign_position);
    } else if (IsOneOf(keyword, kNoPlace)) {
      compiler.NoPlace(keyword, statement);
    } else {
      compiler.Unknown(keyword, statement);
    }
  });

  if (currency_at != nullptr) {
    std::u32string trimmed = international;
    while (!trimmed.empty() && trimmed.back() == U' ') trimmed.pop_back();
    if (!compiler.text().FitsWhole(currency, kSymbolSlot) && !trimmed.empty() &&
        compiler.text().FitsWhole(trimmed, kSymbolSlot)) {
      diagnostics.Warning(currency_at->at, "LC_MONETARY: the currency symbol \"" + utf8::Encode(currency) +
                                               "\" cannot be held whole in " + target.charmap().code_set_name() +
                                               " and its slot, \"" + utf8::Encode(trimmed) + "\" is used instead");
      currency = trimmed;
    }
    out->currency_symbol = compiler.text().Fit(currency, kSymbolSlot, *currency_at);
  }

  // The library's patterns know a space only between symbol and value.
  struct Spacing {
    const Statement* at;
    uint8_t* separated;
    uint8_t sign_position;
    uint8_t symbol_precedes;
  };
  for (const Spacing& s : {Spacing{positive_space_at, &out->positive_separated_by_space, out->positive_sign_position,
                                   out->positive_symbol_precedes},
                           Spacing{negative_space_at, &out->negative_separated_by_space, out->negative_sign_position,
                                   out->negative_symbol_precedes}}) {
    if (s.at == nullptr || *s.separated != 2) continue;
    *s.separated = 1;
    if (!SpaceTwoReadsAsOne(s.sign_position, s.symbol_precedes)) {
      diagnostics.Warning(s.at->at, "'" + s.at->tokens[0].text +
                                        "' 2 (a space between sign and symbol) is written as 1, a space between "
                                        "symbol and value");
    }
  }
  return compiler.Succeeded(errors);
}

}  // namespace qxw32::localedef
