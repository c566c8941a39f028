// The printer checked against the C library on the conversions both have: random (format,
// value) pairs printed by _QXN_FmtStrPrintN under a locale and by snprintf under the C
// library's compile of the same source, after the printer's own rules, each of which is a class
// of difference that is counted:
// - integers without "l" are 16-bit (the C library's "h"), with "l" 32-bit (its default);
// - "+" and " " give "%u" a sign (the C library's "%+d" of the unsigned value);
// - infinities and not-a-numbers are "+INF", "-INF", "+NAN", "-NAN", padded with spaces;
// - floating conversions print at most 40 digits after the point.
// The formats put "0" after the other flags, where the printer's flags must stand. The tests
// run a sample; bench/print_agreement runs a million pairs per locale.
#pragma once

#include <locale.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "qxw32.h"

namespace qxw32::print_agreement {

enum class Rule : int { kSixteenBit, kUnsignedSign, kSpecialText, kPrecisionLimit, kCount };

inline const char* RuleName(Rule rule) {
  switch (rule) {
    case Rule::kSixteenBit: return "16-bit default integers";
    case Rule::kUnsignedSign: return "sign flags on %u";
    case Rule::kSpecialText: return "INF and NAN texts";
    case Rule::kPrecisionLimit: return "40-digit fraction limit";
    default: return "";
  }
}

struct Tally {
  size_t pairs = 0;
  size_t identical = 0;
  size_t by_rule[static_cast<int>(Rule::kCount)] = {};
  std::vector<std::string> shown;  // the first differences, for the report
};

// One pair: our format and value, and how the C library prints the expected text.
struct Pair {
  enum class Value { kNone, kInt, kLong, kLongLong, kDouble, kText };
  std::string ours, theirs;
  Value ours_value = Value::kNone, theirs_value = Value::kNone;
  int32_t integer = 0;
  long long wide_integer = 0;
  double real = 0;
  std::string text;
  bool special = false;  // expected: the special text padded to width
  int width = -1;
  bool left = false;
  std::vector<Rule> rules;
};

class PairMaker {
 public:
  explicit PairMaker(unsigned seed) : random_(seed) {}

  Pair Next() {
    static const char kConversions[] = "diuoxXcseEfgG%";
    Pair pair;
    const char conversion = kConversions[Below(sizeof kConversions - 1)];
    if (conversion == '%') {
      pair.ours = pair.theirs = "%%";
      return pair;
    }
    const bool integer = std::strchr("diuoxX", conversion) != nullptr;
    const bool floating = std::strchr("eEfgG", conversion) != nullptr;
    std::string flags;
    for (char flag : std::string("-+ #'")) {
      if (Below(4) == 0) flags.insert(flags.begin() + static_cast<long>(Below(flags.size() + 1)), flag);
    }
    if (conversion != 'c' && conversion != 's' && Below(3) == 0) flags += '0';
    pair.left = flags.find('-') != std::string::npos;
    std::string width, precision, theirs_precision;
    if (Below(2) == 0) {
      pair.width = static_cast<int>(1 + Below(30));
      width = std::to_string(pair.width);
    }
    if (conversion != 'c' && Below(2) == 0) {
      int p = static_cast<int>(Below(46));
      precision = "." + std::to_string(p);
      theirs_precision = "." + std::to_string(floating && p > 40 ? 40 : p);
      if (floating && p > 40) pair.rules.push_back(Rule::kPrecisionLimit);
    }
    const std::string head = "%" + flags + width;
    if (integer) {
      const bool full = Below(2) == 0;
      pair.integer = RandomInteger();
      pair.ours = head + precision + (full ? "l" : "") + conversion;
      pair.ours_value = full ? Pair::Value::kLong : Pair::Value::kInt;
      if (!full) pair.rules.push_back(Rule::kSixteenBit);
      if (conversion == 'u' && (flags.find('+') != std::string::npos || flags.find(' ') != std::string::npos)) {
        pair.rules.push_back(Rule::kUnsignedSign);
        pair.theirs = head + precision + "lld";
        pair.theirs_value = Pair::Value::kLongLong;
        pair.wide_integer = full ? static_cast<uint32_t>(pair.integer) : static_cast<uint16_t>(pair.integer);
      } else {
        pair.theirs = head + precision + (full ? "" : "h") + conversion;
        pair.theirs_value = Pair::Value::kInt;
      }
    } else if (conversion == 'c') {
      pair.integer = static_cast<int32_t>(32 + Below(95));
      pair.ours = pair.theirs = head + conversion;
      pair.ours_value = pair.theirs_value = Pair::Value::kInt;
    } else if (conversion == 's') {
      pair.text = RandomText();
      pair.ours = pair.theirs = head + precision + conversion;
      pair.ours_value = pair.theirs_value = Pair::Value::kText;
    } else {
      pair.real = RandomDouble();
      pair.ours = head + precision + conversion;
      pair.theirs = head + theirs_precision + conversion;
      pair.ours_value = pair.theirs_value = Pair::Value::kDouble;
      if (!std::isfinite(pair.real)) {
        pair.special = true;
        pair.rules.push_back(Rule::kSpecialText);
      }
    }
    return pair;
  }

  double RandomDouble() {
    switch (Below(8)) {
      case 0: {
        uint64_t bits = random_();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
      }
      case 1: return static_cast<double>(static_cast<int64_t>(random_() % 2000001) - 1000000) / 100.0;
      case 2: return std::ldexp(Uniform(), static_cast<int>(Below(120)) - 60);
      case 3: return (Below(2) == 0 ? 1 : -1) * std::pow(10.0, static_cast<int>(Below(40)) - 20);
      case 4: return Below(2) == 0 ? 0.0 : -0.0;
      case 5: {
        const double specials[] = {HUGE_VAL, -HUGE_VAL, std::nan(""), -std::nan(""), 0.5, 2.5, 1e300, 5e-324};
        return specials[Below(8)];
      }
      default: return Uniform() * std::pow(10.0, static_cast<int>(Below(16)) - 4);
    }
  }

  size_t Below(size_t n) { return static_cast<size_t>(random_() % n); }

 private:
  double Uniform() { return std::uniform_real_distribution<double>(-1.0, 1.0)(random_); }

  int32_t RandomInteger() {
    switch (Below(4)) {
      case 0: return static_cast<int32_t>(Below(201)) - 100;
      case 1: return static_cast<int32_t>(static_cast<int16_t>(random_()));
      case 2: return static_cast<int32_t>(random_() % 2000000) - 1000000;
      default: return static_cast<int32_t>(static_cast<uint32_t>(random_()));
    }
  }

  std::string RandomText() {
    std::string text(Below(21), 'a');
    for (char& c : text) c = static_cast<char>('a' + Below(26));
    return text;
  }

  std::mt19937_64 random_;
};

inline std::string Ours(HLOCALE h, const Pair& pair) {
  char out[512];
  int32_t n = 0;
  switch (pair.ours_value) {
    case Pair::Value::kNone: n = _QXN_FmtStrPrintN(h, out, sizeof out, pair.ours.c_str()); break;
    case Pair::Value::kInt: n = _QXN_FmtStrPrintN(h, out, sizeof out, pair.ours.c_str(), pair.integer); break;
    case Pair::Value::kLong:
      n = _QXN_FmtStrPrintN(h, out, sizeof out, pair.ours.c_str(), static_cast<long>(pair.integer));
      break;
    case Pair::Value::kDouble: n = _QXN_FmtStrPrintN(h, out, sizeof out, pair.ours.c_str(), pair.real); break;
    case Pair::Value::kText: n = _QXN_FmtStrPrintN(h, out, sizeof out, pair.ours.c_str(), pair.text.c_str()); break;
    case Pair::Value::kLongLong: break;
  }
  return n < 0 || static_cast<size_t>(n) >= sizeof out ? "(too long)" : std::string(out, static_cast<size_t>(n));
}

// What the C library prints under the calling thread's locale, the printer's rules applied.
inline std::string Expected(const Pair& pair) {
  if (pair.special) {
    const char* text = std::isnan(pair.real) ? (std::signbit(pair.real) ? "-NAN" : "+NAN")
                                             : pair.real < 0 ? "-INF" : "+INF";
    std::string out = text;
    if (pair.width > 4) out.insert(pair.left ? out.end() : out.begin(), static_cast<size_t>(pair.width - 4), ' ');
    return out;
  }
  char out[512];
  int n = 0;
  // The formats are made at run time; their conversions match the values passed.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  switch (pair.theirs_value) {
    case Pair::Value::kNone: n = std::snprintf(out, sizeof out, pair.theirs.c_str(), 0); break;
    case Pair::Value::kInt: n = std::snprintf(out, sizeof out, pair.theirs.c_str(), pair.integer); break;
    case Pair::Value::kLongLong: n = std::snprintf(out, sizeof out, pair.theirs.c_str(), pair.wide_integer); break;
    case Pair::Value::kDouble: n = std::snprintf(out, sizeof out, pair.theirs.c_str(), pair.real); break;
    case Pair::Value::kText: n = std::snprintf(out, sizeof out, pair.theirs.c_str(), pair.text.c_str()); break;
    case Pair::Value::kLong: break;
  }
#pragma GCC diagnostic pop
  return n < 0 || static_cast<size_t>(n) >= sizeof out ? "(too long)" : std::string(out, static_cast<size_t>(n));
}

// Compares count pairs under ours and theirs (a C library locale).
inline Tally Compare(HLOCALE ours, locale_t theirs, size_t count, unsigned seed) {
  Tally tally;
  PairMaker maker(seed);
  locale_t previous = uselocale(theirs);
  for (size_t i = 0; i < count; ++i) {
    Pair pair = maker.Next();
    ++tally.pairs;
    std::string mine = Ours(ours, pair), expected = Expected(pair);
    if (mine == expected) {
      ++tally.identical;
      for (Rule rule : pair.rules) ++tally.by_rule[static_cast<int>(rule)];
    } else if (tally.shown.size() < 20) {
      char value[64];
      std::snprintf(value, sizeof value, "%d / %.17g", pair.integer, pair.real);
      tally.shown.push_back(pair.ours + " of " + value + " \"" + pair.text + "\": \"" + mine + "\", the C library \"" +
                            expected + "\" (" + pair.theirs + ")");
    }
  }
  uselocale(previous);
  return tally;
}

// Doubles printed with %.17g and %'.17g that QXN_StrDouble does not read back exactly; the first
// few are kept in shown.
inline size_t RoundTripFailures(HLOCALE h, size_t count, unsigned seed, std::vector<std::string>* shown) {
  PairMaker maker(seed);
  size_t failures = 0;
  for (size_t i = 0; i < count; ++i) {
    double value = maker.RandomDouble();
    if (!std::isfinite(value)) continue;
    for (const char* format : {"%.17g", "%'.17g"}) {
      char text[64];
      _QXN_FmtStrPrintN(h, text, sizeof text, format, value);
      double back = 0;
      if (QXN_StrDouble(h, text, &back) == QXERR_OK && std::memcmp(&back, &value, sizeof back) == 0) continue;
      ++failures;
      if (shown->size() < 10) shown->push_back(std::string(format) + " \"" + text + "\"");
    }
  }
  return failures;
}

}  // namespace qxw32::print_agreement
