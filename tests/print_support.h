// Printing through every exported form of a locale's variant at once: the variadic and va_list
// forms, bounded and not, which must print the same text and answer its length in characters
// (unbounded) and units (bounded). Formats and "%s" arguments are given as bytes, which reach
// Wide as the 16-bit units of their UTF-8, and the text comes back the same way.
#pragma once

#include <gtest/gtest.h>

#include <cstdarg>
#include <list>
#include <string>

#include "library/writer/slot_text.h"
#include "locale/locale.h"
#include "numeric_fixture.h"
#include "qxw32.h"

namespace qxw32::test_support {

// A "%s" argument, passed in the variant's units; null stays null.
struct Str {
  const char* bytes;
};

template <Variant V>
class PrintArguments {
 public:
  using Unit = typename VariantTraits<V>::Unit;
  const Unit* Pass(Str s) {
    if (s.bytes == nullptr) return nullptr;
    kept_.push_back(TextIn<V>(s.bytes));
    return kept_.back().c_str();
  }
  template <class A>
  A Pass(A a) {
    return a;
  }

 private:
  std::list<std::basic_string<Unit>> kept_;  // a list, so that no text moves
};

inline int32_t VPrint(HLOCALE h, char* d, const char* f, ...) {
  va_list a;
  va_start(a, f);
  int32_t n = ToLocale(h)->variant() == Variant::kMulti ? QXM_VFmtStrPrint(h, d, f, a) : QXN_VFmtStrPrint(h, d, f, a);
  va_end(a);
  return n;
}
inline int32_t VPrint(HLOCALE h, char16_t* d, const char16_t* f, ...) {
  va_list a;
  va_start(a, f);
  int32_t n = QXW_VFmtStrPrint(h, d, f, a);
  va_end(a);
  return n;
}
inline int32_t VPrintN(HLOCALE h, char* d, size_t size, const char* f, ...) {
  va_list a;
  va_start(a, f);
  int32_t n = ToLocale(h)->variant() == Variant::kMulti ? QXM_VFmtStrPrintN(h, d, size, f, a)
                                                        : QXN_VFmtStrPrintN(h, d, size, f, a);
  va_end(a);
  return n;
}
inline int32_t VPrintN(HLOCALE h, char16_t* d, size_t size, const char16_t* f, ...) {
  va_list a;
  va_start(a, f);
  int32_t n = QXW_VFmtStrPrintN(h, d, size, f, a);
  va_end(a);
  return n;
}

struct Printed {
  std::string text;     // bytes; Wide: UTF-8 of the units
  int32_t chars = -1;   // what the unbounded forms answered
  int32_t units = -1;   // what the bounded forms answered
};

// Every text the tests print fits, since the unbounded forms write it whole.
constexpr size_t kPrintRoom = 8192;

template <Variant V, class... Args>
Printed PrintAs(HLOCALE h, const std::string& format, Args... args) {
  using Unit = typename VariantTraits<V>::Unit;
  PrintArguments<V> pass;
  const std::basic_string<Unit> f = TextIn<V>(format);
  Unit variadic[kPrintRoom], listed[kPrintRoom], bounded[kPrintRoom], listed_bounded[kPrintRoom];
  int32_t n_variadic, n_bounded;
  if constexpr (V == Variant::kNarrow) {
    n_variadic = _QXN_FmtStrPrint(h, variadic, f.c_str(), pass.Pass(args)...);
    n_bounded = _QXN_FmtStrPrintN(h, bounded, kPrintRoom, f.c_str(), pass.Pass(args)...);
  } else if constexpr (V == Variant::kWide) {
    n_variadic = _QXW_FmtStrPrint(h, variadic, f.c_str(), pass.Pass(args)...);
    n_bounded = _QXW_FmtStrPrintN(h, bounded, kPrintRoom, f.c_str(), pass.Pass(args)...);
  } else {
    n_variadic = _QXM_FmtStrPrint(h, variadic, f.c_str(), pass.Pass(args)...);
    n_bounded = _QXM_FmtStrPrintN(h, bounded, kPrintRoom, f.c_str(), pass.Pass(args)...);
  }
  int32_t n_listed = VPrint(h, listed, f.c_str(), pass.Pass(args)...);
  int32_t n_listed_bounded = VPrintN(h, listed_bounded, kPrintRoom, f.c_str(), pass.Pass(args)...);
  EXPECT_EQ(n_listed, n_variadic) << format;
  EXPECT_EQ(n_listed_bounded, n_bounded) << format;
  Printed out;
  out.chars = n_variadic;
  out.units = n_bounded;
  if (n_bounded < 0 || static_cast<size_t>(n_bounded) >= kPrintRoom) return out;
  std::basic_string<Unit> units(bounded, static_cast<size_t>(n_bounded));
  EXPECT_EQ(bounded[n_bounded], 0) << format;
  EXPECT_EQ(std::basic_string<Unit>(variadic, static_cast<size_t>(n_bounded)), units) << format;
  EXPECT_EQ(std::basic_string<Unit>(listed, static_cast<size_t>(n_bounded)), units) << format;
  EXPECT_EQ(std::basic_string<Unit>(listed_bounded, static_cast<size_t>(n_bounded)), units) << format;
  if constexpr (V == Variant::kWide) {
    out.text = writer::SlotText(units).Bytes();
  } else {
    out.text = units;
  }
  return out;
}

// In the variant of h.
template <class... Args>
Printed PrintIn(HLOCALE h, const std::string& format, Args... args) {
  switch (ToLocale(h)->variant()) {
    case Variant::kNarrow: return PrintAs<Variant::kNarrow>(h, format, args...);
    case Variant::kWide: return PrintAs<Variant::kWide>(h, format, args...);
    case Variant::kMulti: return PrintAs<Variant::kMulti>(h, format, args...);
  }
  return {};
}

}  // namespace qxw32::test_support
