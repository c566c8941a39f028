// Arbitrary print formats in every variant, on the system locales and on shipped locales with
// separators, money and double-byte characters of their own, into destinations exactly as large
// as the input asks. The arguments come from the printer's own pre-scan, so that each is of the
// type its conversion reads (values from the input: any double, including infinities and
// not-a-numbers, any BCD record), as a correct caller passes them; a va_list cannot be built from
// input. A write past the destination faults, and a bounded result must be terminated.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <list>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "locale/locale.h"
#include "numeric/print_engine.h"
#include "qxw32.h"
#include "shipped_locales.h"

namespace {

using qxw32::ArgumentKind;
using qxw32::Variant;

const std::vector<std::string> kBases = {"de_DE.WIN1252", "ja_JP.WIN932", "de_DE.Unicode"};

std::vector<HLOCALE>& Locales() {
  static std::vector<HLOCALE> locales = qxw32_fuzz::OpenSystemAndShippedLocales(kBases);
  return locales;
}

template <Variant V>
void Print(HLOCALE h, qxw32_fuzz::FuzzInput& in) {
  using Unit = qxw32::UnitOf<V>;
  const qxw32::CLocale* locale = qxw32::ToLocale(h);
  const size_t size = in.Byte() | (in.Byte() & 0x0F) << 8;  // up to 4095 units
  const std::string values = in.Part();
  std::vector<Unit> format = qxw32_fuzz::Terminated<Unit>(in.Rest());

  qxw32::ArgumentPlan plan;
  qxw32::PlanArguments<V>(locale, format.data(), &plan);
  // Each value takes the next eight bytes of the values part, over and over.
  size_t at = 0;
  auto next_bytes = [&](void* out, size_t n) {
    std::memset(out, 0, n);
    for (size_t i = 0; i < n && !values.empty(); ++i, ++at) static_cast<uint8_t*>(out)[i] = values[at % values.size()];
  };
  static const Unit kText[] = {'t', 'e', 'x', 't', 0};
  std::list<QXBCD> bcds;
  int32_t count = 0;
  int16_t short_count = 0;
  std::vector<qxw32::PrintArgument> list(plan.caller_count);
  for (size_t i = 0; i < plan.caller_count; ++i) {
    qxw32::PrintArgument& a = list[i];
    a.kind = plan.caller_kinds[i];
    switch (a.kind) {
      case ArgumentKind::kInt:
      case ArgumentKind::kLong: next_bytes(&a.integer, sizeof a.integer); break;
      case ArgumentKind::kDouble: next_bytes(&a.real, sizeof a.real); break;
      case ArgumentKind::kLongDouble: next_bytes(&a.extended, 10); break;
      case ArgumentKind::kBCD: next_bytes(&bcds.emplace_back(), sizeof(QXBCD)); a.address = &bcds.back(); break;
      case ArgumentKind::kText:
      case ArgumentKind::kWideText: a.address = kText; break;
      case ArgumentKind::kPointer: next_bytes(&a.address, sizeof a.address); break;
      case ArgumentKind::kShortCount: a.address = &short_count; break;
      case ArgumentKind::kCount: a.address = &count; break;
      case ArgumentKind::kNone: break;
    }
  }
  // Exactly as large as asked, so that a write past it faults.
  std::vector<Unit> destination(size);
  qxw32::ArgumentSource source(list.data(), &plan);
  qxw32::PrintCounts counts = qxw32::PrintToString<V>(locale, destination.data(), size, format.data(), source);
  if (size != 0 && std::find(destination.begin(), destination.end(), Unit{0}) == destination.end()) std::abort();
  if (counts.chars > counts.units) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<HLOCALE>& locales = Locales();
  qxw32_fuzz::FuzzInput in(data, size);
  HLOCALE h = locales[in.Byte() % locales.size()];
  switch (qxw32::ToLocale(h)->variant()) {
    case Variant::kNarrow: Print<Variant::kNarrow>(h, in); break;
    case Variant::kWide: Print<Variant::kWide>(h, in); break;
    case Variant::kMulti: Print<Variant::kMulti>(h, in); break;
  }
  return 0;
}
