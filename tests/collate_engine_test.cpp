// The collating compare, its sort keys and its norix compare in the three variants, on locales
// opened from library files written with the project's writer; and the property that ties keys
// to compares.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "collate/collate_data.h"
#include "library/writer/collate_payload.h"
#include "library/writer/library_writer.h"
#include "library_fixture.h"
#include "payload_load_support.h"
#include "test_support.h"

namespace qxw32 {
namespace {

using test_support::AllVariants;
using writer::CollateLevelPlan;
using writer::CollatePlan;
using writer::ContractionPlan;

constexpr uint16_t kUnlimited = 0xFFFF;  // a row's count meaning "no count": the unlimited form

// Codes that stand for variant-dependent characters in the rows: 'F' a character outside page 0
// (Narrow: a high byte), 'Z' one of a page no level stores, 'T' a double-byte character whose
// trail byte is a blank, 'q' an ignorable character the locale does not define.
template <Variant V>
struct Codes {
  static constexpr bool kPaged = V != Variant::kNarrow;
  static constexpr uint16_t far = kPaged ? 0x8141 : 0xE9;
  static constexpr uint16_t absent = 0x9F41;
  static constexpr uint16_t blank_trail = 0x8120;
  static uint16_t Of(char16_t c) {
    switch (c) {
      case u'F': return far;
      case u'Z': return absent;
      case u'T': return blank_trail;
      default: return c;
    }
  }
};

template <Variant V>
using UnitOf = typename VariantTraits<V>::Unit;
template <Variant V>
using Text = std::basic_string<UnitOf<V>>;

// Encodes codes as the variant stores them: Multibyte codes above 0xFF as lead and trail byte.
template <Variant V>
Text<V> Encode(const std::u16string& codes) {
  Text<V> text;
  for (char16_t c : codes) {
    uint16_t code = Codes<V>::Of(c);
    if constexpr (V == Variant::kMulti) {
      if (code > 0xFF) text.push_back(static_cast<char>(code >> 8));
      text.push_back(static_cast<char>(code & 0xFF));
    } else {
      text.push_back(static_cast<UnitOf<V>>(code));
    }
  }
  return text;
}

template <Variant V>
std::vector<uint16_t> Codes16(const std::u16string& text) {
  std::vector<uint16_t> codes;
  for (char16_t c : text) codes.push_back(Codes<V>::Of(c));
  return codes;
}

// The public entry points of one variant, with keys read back as 16-bit units.
template <Variant V>
struct Api;

template <>
struct Api<Variant::kNarrow> {
  using U = char;
  static short Str(HLOCALE h, const U* a, const U* b) { return QXN_StrCollate(h, a, b); }
  static short Strn(HLOCALE h, const U* a, uint16_t n, const U* b, uint16_t m) { return QXN_StrnCollate(h, a, n, b, m); }
  static short Buffer(HLOCALE h, const U* a, uint16_t n, const U* b, uint16_t m) {
    return QXN_BufferCollate(h, a, n, b, m);
  }
  static short Norix(HLOCALE h, const U* a, uint16_t n, const U* b, uint16_t m, uint8_t e) {
    return QXN_StrNorixCompare(h, a, n, b, m, e);
  }
  static short NorixEngine(HLOCALE h, const U* a, uint16_t n, const U* b, uint16_t m, uint8_t e) {
    return __QXN_StrNorixCompare(h, a, n, b, m, e);
  }
  static uint16_t Key(HLOCALE h, const U* s, uint16_t count, uint16_t size, std::vector<uint16_t>* units) {
    std::vector<char> buffer(size + 2u, '\x7F');
    uint16_t n = count == kUnlimited ? QXN_StrTransform(h, buffer.data(), s, size)
                                     : QXN_StrnTransform(h, buffer.data(), s, count, size);
    units->clear();
    for (char c : buffer) units->push_back(static_cast<uint8_t>(c));
    return n;
  }
};

template <>
struct Api<Variant::kWide> {
  using U = QXWCHAR;
  static short Str(HLOCALE h, const U* a, const U* b) { return QXW_StrCollate(h, a, b); }
  static short Strn(HLOCALE h, const U* a, uint16_t n, const U* b, uint16_t m) { return QXW_StrnCollate(h, a, n, b, m); }
  static short Buffer(HLOCALE h, const U* a, uint16_t n, const U* b, uint16_t m) {
    return QXW_BufferCollate(h, a, n, b, m);
  }
  static short Norix(HLOCALE h, const U* a, uint16_t n, const U* b, uint16_t m, uint8_t e) {
    return QXW_StrNorixCompare(h, a, n, b, m, e);
  }
  static short NorixEngine(HLOCALE h, const U* a, uint16_t n, const U* b, uint16_t m, uint8_t e) {
    return __QXW_StrNorixCompare(h, a, n, b, m, e);
  }
  static uint16_t Key(HLOCALE h, const U* s, uint16_t count, uint16_t size, std::vector<uint16_t>* units) {
    std::vector<QXWCHAR> buffer(size + 2u, 0x7F7F);
    uint16_t n = count == kUnlimited ? QXW_StrTransform(h, buffer.data(), s, size)
                                     : QXW_StrnTransform(h, buffer.data(), s, count, size);
    units->assign(buffer.begin(), buffer.end());
    return n;
  }
};

template <>
struct Api<Variant::kMulti> {
  using U = char;
  static short Str(HLOCALE h, const U* a, const U* b) { return QXM_StrCollate(h, a, b); }
  static short Strn(HLOCALE h, const U* a, uint16_t n, const U* b, uint16_t m) { return QXM_StrnCollate(h, a, n, b, m); }
  static short Buffer(HLOCALE h, const U* a, uint16_t n, const U* b, uint16_t m) {
    return QXM_BufferCollate(h, a, n, b, m);
  }
  static short Norix(HLOCALE h, const U* a, uint16_t n, const U* b, uint16_t m, uint8_t e) {
    return QXM_StrNorixCompare(h, a, n, b, m, e);
  }
  static short NorixEngine(HLOCALE h, const U* a, uint16_t n, const U* b, uint16_t m, uint8_t e) {
    return __QXM_StrNorixCompare(h, a, n, b, m, e);
  }
  // Keys are 16-bit units in host order; the buffer starts one byte off to show that the key
  // needs no alignment.
  static uint16_t Key(HLOCALE h, const U* s, uint16_t count, uint16_t size, std::vector<uint16_t>* units) {
    std::vector<char> buffer(2 * (size + 2u) + 1, '\x7F');
    char* key = buffer.data() + 1;
    uint16_t n = count == kUnlimited ? QXM_StrTransform(h, key, s, size) : QXM_StrnTransform(h, key, s, count, size);
    units->clear();
    for (size_t i = 0; i < size + 2u; ++i) {
      uint16_t unit;
      std::memcpy(&unit, key + 2 * i, 2);
      units->push_back(unit);
    }
    return n;
  }
};

// Every code defined except those given, as a map of the variant's size.
template <Variant V>
std::vector<uint8_t> DefinedExcept(std::initializer_list<uint16_t> undefined) {
  std::vector<uint8_t> map(VariantTraits<V>::kDefinedMapBytes, 0xFF);
  for (uint16_t c : undefined) {
    if (c / 8 < map.size()) map[c / 8] &= static_cast<uint8_t>(~(1u << (c % 8)));
  }
  return map;
}

// Lead bytes 0x81..0x9F, as in the double-byte sets.
std::vector<uint8_t> LeadBytes() {
  std::vector<uint8_t> map(32, 0);
  for (unsigned b = 0x81; b <= 0x9F; ++b) writer::SetBit(map, b);
  return map;
}

class CollatingTest : public test_support::ClientTest {
 public:  // also for the model checks outside the tests
  // Opens one locale per plan through one library file, in order.
  std::vector<HLOCALE> OpenAll(std::vector<writer::LocalePlan> locales) {
    writer::LibraryPlan library;
    for (writer::LocalePlan& locale : locales) {
      if (locale.variant == Variant::kMulti && locale.lead_byte_map.empty()) locale.lead_byte_map = LeadBytes();
      library.locales.push_back(locale);
    }
    std::string path = dir_.Write("tables" + std::to_string(files_++) + ".qxl", writer::BuildLibrary(library));
    EXPECT_EQ(QX_SetLocaleLibrary(path.c_str(), 1), QXERR_OK);
    std::vector<HLOCALE> handles;
    for (const writer::LocalePlan& locale : locales) {
      HLOCALE h = nullptr;
      EXPECT_EQ(QX_OpenLocale(&h, QXC_COLLATE, locale.entry_name.c_str()), QXERR_OK) << locale.entry_name;
      handles.push_back(h);
    }
    return handles;
  }

  static writer::LocalePlan LocaleFor(Variant v, const CollatePlan& plan, std::vector<uint8_t> defined = {}) {
    static int serial = 0;
    std::string name = "co_T" + std::to_string(serial++) + ".TEST";
    writer::LocalePlan locale = test_support::Locale(name, v);
    locale.defined_map = std::move(defined);
    std::vector<uint8_t> payload = writer::BuildCollatePayload(v, plan);
    EXPECT_FALSE(payload.empty());
    locale.categories[kCollate] = {{name, "collating test", 1, 0, payload}};
    return locale;
  }

  HLOCALE Open(Variant v, const CollatePlan& plan, std::vector<uint8_t> defined = {}) {
    return OpenAll({LocaleFor(v, plan, std::move(defined))})[0];
  }

  // Sets levels and flags (0 keeps a value).
  static void Set(HLOCALE h, uint16_t levels, uint16_t flags) {
    CollationInfo info{levels, flags, 0, 0};
    ASSERT_EQ(QX_CollationInfo(h, QX_COLLATION_SET, &info), QXERR_OK);
  }

  test_support::TempDir dir_;
  int files_ = 0;
};

template <class T>
class Collating : public CollatingTest {
 protected:
  static constexpr Variant V = T::value;
  using C = Codes<V>;
  using A = Api<V>;

  // Two levels. Capitals differ from small letters at level 1 only, '-' is ignorable at level
  // 0, "ch" is a contraction, 'x' expands to the weights of "ab" with a level-1 weight of its
  // own, and q is ignorable everywhere and not defined.
  static CollatePlan Sample() {
    CollatePlan plan;
    plan.levels.resize(2);
    auto& l0 = plan.levels[0].weights;
    auto& l1 = plan.levels[1].weights;
    l0 = {{'a', 10}, {'A', 10}, {'b', 20}, {'B', 20}, {'c', 30}, {'h', 40}, {'d', 50}, {' ', 5}, {C::far, 60}};
    l1 = {{'a', 1}, {'A', 2}, {'b', 1}, {'B', 2}, {'c', 1}, {'h', 1}, {'d', 1}, {' ', 1}, {C::far, 1}, {'-', 3}};
    if (C::kPaged) {
      l0[C::blank_trail] = 70;
      l1[C::blank_trail] = 1;
    }
    plan.contractions = {{{'c', 'h'}, {{35}, {1}}}, {{'x'}, {{10, 20}, {1, 3}}}};
    return plan;
  }

  HLOCALE OpenSample() { return Open(V, Sample(), DefinedExcept<V>({'q'})); }
};
TYPED_TEST_SUITE(Collating, AllVariants);

struct Row {
  const char16_t* s1;
  uint16_t n1;
  const char16_t* s2;
  uint16_t n2;
  int expected;
  bool paged_only = false;
};

template <Variant V>
void ExpectCompares(HLOCALE h, const std::vector<Row>& rows) {
  for (const Row& row : rows) {
    if (row.paged_only && V == Variant::kNarrow) continue;
    SCOPED_TRACE(testing::Message() << test_support::VariantName(V) << ": \"" << std::u16string(row.s1).size()
                                    << " units\" row " << (&row - rows.data()) << ", counts " << row.n1 << "/"
                                    << row.n2);
    Text<V> a = Encode<V>(row.s1), b = Encode<V>(row.s2);
    if (row.n1 == kUnlimited && row.n2 == kUnlimited) {
      EXPECT_EQ(Api<V>::Str(h, a.c_str(), b.c_str()), row.expected);
    } else {
      EXPECT_EQ(Api<V>::Strn(h, a.c_str(), row.n1, b.c_str(), row.n2), row.expected);
    }
  }
}

TYPED_TEST(Collating, LevelsZeroWeightsContractionsAndExpansions) {
  constexpr Variant V = TestFixture::V;
  HLOCALE h = this->OpenSample();
  const uint16_t U = kUnlimited;
  ExpectCompares<V>(h, {
      {u"", U, u"", U, 0},
      {u"", U, u"a", U, -1},
      {u"a", U, u"", U, 1},
      {u"-", U, u"", U, 2},        // invisible at level 0, seen at level 1
      {u"ab", U, u"abc", U, -1},   // a prefix at level 0
      {u"abc", U, u"ab", U, 1},
      {u"ab", U, u"Ab", U, -2},
      {u"Ab", U, u"ab", U, 2},
      {u"a-b", U, u"ab", U, 2},
      {u"ch", U, u"c", U, 1},      // the contraction weighs 35, c alone 30
      {u"ch", U, u"cb", U, 1},
      {u"ch", U, u"d", U, -1},
      {u"x", U, u"ab", U, 2},      // equal expansions at level 0
      {u"ab", U, u"x", U, -2},
      {u"x", U, u"abd", U, -1},
      {u"F", U, u"d", U, 1},
      {u"dF", U, u"dd", U, 1},
      {u"aqb", U, u"ab", U, 3},    // equal at both levels: the tie-break finds q
      {u"ab", U, u"aqb", U, -3},
      {u"aq", U, u"aq", U, 0},
      {u"aZb", U, u"ab", U, 0, true},  // an absent page is ignorable and, here, defined
      {u"T", U, u"d", U, 1, true},
  });
}

// Strings that agree on a long start: the part they share decides nothing, but still counts
// towards positions, counts and the tie-break, and a contraction may begin in it.
TYPED_TEST(Collating, CommonStarts) {
  constexpr Variant V = TestFixture::V;
  HLOCALE h = this->OpenSample();
  const uint16_t U = kUnlimited;
  ExpectCompares<V>(h, {
      {u"abch", U, u"abcd", U, 1},              // "ch" (35) against c (30), not h against d
      {u"aaaaaaaach", U, u"aaaaaaaac", U, 1},
      {u"aaaaaaaacd", U, u"aaaaaaaach", U, -1},
      {u"aaaaaaaab", U, u"aaaaaaaaB", U, -2},
      {u"aaaaaaaa", U, u"aaaaaaaaa", U, -1},
      {u"aaaab", 3, u"aaaac", 3, 0},
      {u"aaaab", 4, u"aaaac", 5, -1},
      {u"aaaach", 5, u"aaaacd", 5, 0},           // the count cuts the contraction
      {u"xab", U, u"xAb", U, -2},               // an expansion in the shared part
      {u"xxab", U, u"xxa", U, 1},
      {u"aqqb", U, u"aqb", U, 3},               // the tie-break still sees the shared q
      {u"aqb", U, u"aqqb", U, -3},
      {u"ab-", U, u"ab", U, 2},
      {u"ab", U, u"ab-", U, -2},
      {u"-a", U, u"a", U, 2},
      {u"abF", U, u"abd", U, 1},
      {u"abFd", U, u"abFa", U, 1},
  });
  // Level 0 as a position level and as a backward level.
  CollatePlan position;
  position.levels = {{kLevelPosition, 0, {{'a', 10}, {'b', 20}}}};
  CollatePlan backward;
  backward.levels = {{kLevelBackward, 0, {{'a', 1}, {'b', 2}, {'c', 3}}}};
  std::vector<HLOCALE> more = this->OpenAll({this->LocaleFor(V, position), this->LocaleFor(V, backward)});
  ExpectCompares<V>(more[0], {
      {u"aaa-b", U, u"aaab", U, 1},   // b at position 5 against 4
      {u"aaab", U, u"aaa-b", U, -1},
      {u"aaa-b", U, u"aaa-b", U, 0},
  });
  ExpectCompares<V>(more[1], {
      {u"aab", U, u"aac", U, -1},
      {u"aaba", U, u"aaab", U, -1},   // the last difference decides
      {u"aab", U, u"aabc", U, -1},    // a prefix orders first
  });
}

TYPED_TEST(Collating, CountsLimitContractions) {
  constexpr Variant V = TestFixture::V;
  HLOCALE h = this->OpenSample();
  ExpectCompares<V>(h, {
      {u"cha", 1, u"c", 1, 0},    // "ch" would reach past the count: c's own weight
      {u"ch", 2, u"c", 1, 1},
      {u"chd", 2, u"chb", 2, 0},  // the contraction used both counted characters
      {u"chd", 3, u"chb", 3, 1},
      {u"abc", 2, u"abd", 2, 0},
      {u"abc", 0, u"", 0, 0},
      {u"abc", 0, u"a", 1, -1},
      {u"ab", 1, u"Ab", 1, -2},
      {u"Fd", 1, u"Fa", 1, 0},    // a double-byte character counts once
      {u"aqb", 2, u"ab", 1, 3},
  });
}

TYPED_TEST(Collating, BufferSizesBecomeCharacterCounts) {
  constexpr Variant V = TestFixture::V;
  using A = typename TestFixture::A;
  HLOCALE h = this->OpenSample();
  // No terminators: the sizes alone end the buffers.
  Text<V> abd = Encode<V>(u"abd"), abc = Encode<V>(u"abc");
  const size_t unit = sizeof(UnitOf<V>);
  EXPECT_EQ(A::Buffer(h, abd.data(), 2 * unit, abc.data(), 2 * unit), 0);
  EXPECT_EQ(A::Buffer(h, abd.data(), 3 * unit, abc.data(), 3 * unit), 1);
  EXPECT_EQ(A::Buffer(h, abd.data(), 3 * unit, abc.data(), 2 * unit), 1);
  if constexpr (V == Variant::kWide) {
    EXPECT_EQ(A::Buffer(h, abd.data(), 5, abc.data(), 5), 0) << "an odd byte is no character";
  }
  Text<V> aF = Encode<V>(u"aF"), a = Encode<V>(u"a");
  if constexpr (V == Variant::kMulti) {
    EXPECT_EQ(A::Buffer(h, aF.data(), 2, a.data(), 1), 0) << "a double-byte character cut by the end";
    EXPECT_EQ(A::Buffer(h, aF.data(), 3, a.data(), 1), 1);
  }
  EXPECT_EQ(A::Buffer(h, a.c_str(), 8 * unit, aF.c_str(), 8 * unit), -1) << "the terminator ends a buffer";
}

TYPED_TEST(Collating, TrailingBlanksOnlyWithFlagTwo) {
  constexpr Variant V = TestFixture::V;
  HLOCALE h = this->OpenSample();
  const uint16_t U = kUnlimited;
  ExpectCompares<V>(h, {{u"ab  ", U, u"ab", U, 1}});
  this->Set(h, 0, 2);
  ExpectCompares<V>(h, {
      {u"ab  ", U, u"ab", U, 0},
      {u"  ", U, u"", U, 0},
      {u"a b", U, u"ab", U, -1},    // inner blanks stay
      {u"ab  x", 4, u"ab", 2, 0},
      {u"aT", U, u"a", U, 1, true},  // a trail byte 0x20 is no blank
      {u"aT  ", U, u"aT", U, 0, true},
  });
}

TYPED_TEST(Collating, LevelsInUseAndTheirValidation) {
  constexpr Variant V = TestFixture::V;
  HLOCALE h = this->OpenSample();
  const uint16_t U = kUnlimited;
  ExpectCompares<V>(h, {{u"ab", U, u"Ab", U, -2}});
  CollationInfo info{3, 0, 0, 0};
  EXPECT_EQ(QX_CollationInfo(h, QX_COLLATION_SET, &info), QXERR_INVALID_ARGUMENT) << "more levels than stored";
  EXPECT_EQ(info.levels, 2);
  EXPECT_EQ(info.flags, 5);
  EXPECT_EQ(info.method, kMethodCollating);
  info = {0, 3, 0, 0};
  EXPECT_EQ(QX_CollationInfo(h, QX_COLLATION_SET, &info), QXERR_INVALID_ARGUMENT);
  this->Set(h, 1, 0);
  // The tie-break looks only at characters the locale does not define.
  ExpectCompares<V>(h, {{u"ab", U, u"Ab", U, 0}, {u"aqb", U, u"ab", U, 2}});
  info = {};
  ASSERT_EQ(QX_CollationInfo(h, QX_COLLATION_RESET, &info), QXERR_OK);
  ExpectCompares<V>(h, {{u"ab", U, u"Ab", U, -2}});
}

// a and b weigh alike at level 0 and differ on a backward level 1.
TYPED_TEST(Collating, BackwardLevelsLetTheLastDifferenceDecide) {
  constexpr Variant V = TestFixture::V;
  CollatePlan backward1;
  backward1.levels = {{0, 0, {{'a', 10}, {'b', 10}, {'c', 20}}}, {kLevelBackward, 0, {{'a', 1}, {'b', 2}, {'c', 1}}}};
  CollatePlan backward0;
  backward0.levels = {{kLevelBackward, 0, {{'a', 1}, {'b', 2}}}};
  std::vector<HLOCALE> h = this->OpenAll({this->LocaleFor(V, backward1), this->LocaleFor(V, backward0)});
  const uint16_t U = kUnlimited;
  ExpectCompares<V>(h[0], {{u"ab", U, u"ba", U, 2}, {u"ba", U, u"ab", U, -2}, {u"abc", U, u"bac", U, 2},
                           {u"abc", U, u"abc", U, 0}});
  // The end of a string outranks a remembered difference.
  ExpectCompares<V>(h[1], {{u"b", U, u"ab", U, -1}, {u"ab", U, u"b", U, 1}, {u"ab", U, u"ba", U, 1}});
}

// Level 1 is a position level: '-' is ignorable at both levels but moves what follows it.
TYPED_TEST(Collating, PositionLevels) {
  constexpr Variant V = TestFixture::V;
  auto plan = [](uint8_t flags) {
    CollatePlan s;
    s.levels = {{0, 0, {{'a', 10}, {'A', 10}, {'b', 20}}}, {flags, 0, {{'a', 1}, {'A', 2}, {'b', 1}}}};
    return s;
  };
  std::vector<HLOCALE> h = this->OpenAll({this->LocaleFor(V, plan(kLevelPosition)),
                                          this->LocaleFor(V, plan(kLevelPosition | kLevelBackward))});
  const uint16_t U = kUnlimited;
  // Forward: the first difference, a position before a weight within one pair.
  ExpectCompares<V>(h[0], {{u"a-b", U, u"ab", U, 2}, {u"Ab", U, u"a-b", U, 2}, {u"Aa", U, u"aA", U, 2},
                           {u"ab", U, u"ab", U, 0}});
  // Backward and position: the last position difference, before the last weight difference.
  ExpectCompares<V>(h[1], {{u"a-b", U, u"ab", U, 2}, {u"Ab", U, u"a-b", U, -2}, {u"Aa", U, u"aA", U, -2}});
}

TYPED_TEST(Collating, TheMethodTwoFunctionsAreInstalledAndRefilled) {
  constexpr Variant V = TestFixture::V;
  HLOCALE h = this->OpenSample();
  CLocale* locale = ToLocale(h);
  if constexpr (V == Variant::kWide) {
    EXPECT_EQ(locale->collate_fns.wide.str_collate, _QXW_StrCollate);
    EXPECT_EQ(locale->collate_fns.wide.buffer_collate, _QXW_BufferCollate);
    EXPECT_EQ(locale->collate_fns.wide.norix_compare, _QXW_StrNorixCompare);
  } else if constexpr (V == Variant::kMulti) {
    EXPECT_EQ(locale->collate_fns.narrow.str_collate, _QXM_StrCollate);
    EXPECT_EQ(locale->collate_fns.narrow.strn_transform, _QXM_StrnTransform);
  } else {
    EXPECT_EQ(locale->collate_fns.narrow.strn_collate, _QXN_StrnCollate);
    EXPECT_EQ(locale->collate_fns.narrow.buffer_collate, _QXN_BufferCollate);
    EXPECT_EQ(locale->collate_fns.narrow.str_transform, _QXN_StrTransform);
  }
  EXPECT_EQ(locale->collate_fns.collation_info, _QX_CollationInfo);
  if constexpr (V == Variant::kNarrow) {
    auto reversed = [](HLOCALE, const char* a, const char* b) -> short { return static_cast<short>(-std::strcmp(a, b)); };
    ASSERT_EQ(QXN_SetCollationFn(h, reversed), QXERR_OK);
    EXPECT_EQ(QXN_StrCollate(h, "a", "b"), 1);
    this->Set(h, 0, 1);
    EXPECT_EQ(QXN_StrCollate(h, "a", "b"), -1) << "a set puts the collating compare back";
  }
}

TYPED_TEST(Collating, NorixCompare) {
  constexpr Variant V = TestFixture::V;
  using A = typename TestFixture::A;
  HLOCALE h = this->OpenSample();
  struct NorixRow {
    const char16_t* s1;
    uint16_t n1;
    const char16_t* s2;
    uint16_t n2;
    uint8_t exact;
    int expected;
  };
  const NorixRow rows[] = {
      {u"abc", 3, u"ab", 2, 0, 0},  {u"abc", 3, u"ab", 2, 1, 1},   // string 2 a prefix of string 1
      {u"ab", 2, u"abc", 3, 0, -1}, {u"ab", 2, u"abc", 3, 1, -1},
      {u"abc", 3, u"", 0, 0, 0},    {u"abc", 3, u"", 0, 1, 1},     {u"", 0, u"abc", 3, 0, -1},
      {u"", 0, u"", 0, 1, 0},       {u"Ab", 2, u"ab", 2, 0, 0},    // positive above the first level
      {u"Ab", 2, u"ab", 2, 1, 2},   {u"ab", 2, u"Ab", 2, 0, -2},   {u"abd", 3, u"abc", 3, 0, 1},
      {u"ab  ", 4, u"ab", 2, 1, 0},                                 // exact: blanks removed
      {u"aqb", 3, u"ab", 2, 1, 0},                                  // the temporary flags have no tie-break
  };
  for (const NorixRow& row : rows) {
    SCOPED_TRACE(testing::Message() << "row " << (&row - rows) << " exact " << int(row.exact));
    Text<V> a = Encode<V>(row.s1), b = Encode<V>(row.s2);
    EXPECT_EQ(A::Norix(h, a.c_str(), row.n1, b.c_str(), row.n2, row.exact), row.expected);
  }
  CollationInfo info{};
  ASSERT_EQ(QX_CollationInfo(h, QX_COLLATION_GET, &info), QXERR_OK);
  EXPECT_EQ(info.levels, 2);
  EXPECT_EQ(info.flags, 5) << "put back exactly";
  EXPECT_EQ(info.method, kMethodCollating);
  auto* data = static_cast<CollateData*>(ToLocale(h)->category_data[kCollate]);
  EXPECT_EQ(data->last_set.flags, 5);

  // The engine alone runs under the handle's flags 5: the tie-break applies.
  Text<V> aqb = Encode<V>(u"aqb"), ab = Encode<V>(u"ab"), abc = Encode<V>(u"abc");
  EXPECT_EQ(A::NorixEngine(h, aqb.c_str(), 3, ab.c_str(), 2, 0), 3);
  EXPECT_EQ(A::NorixEngine(h, abc.c_str(), 3, ab.c_str(), 2, 0), 0);
  // Another thread's temporary set is refused, so it compares with flags 5.
  short other = 0;
  std::thread([&] { other = A::Norix(h, aqb.c_str(), 3, ab.c_str(), 2, 0); }).join();
  EXPECT_EQ(other, 3);
}

// Keys as unit sequences, terminator included.
template <Variant V>
void ExpectKey(HLOCALE h, const std::u16string& source, uint16_t count, uint16_t size,
               const std::vector<uint16_t>& expected) {
  SCOPED_TRACE(testing::Message() << test_support::VariantName(V) << " key of " << source.size()
                                  << " characters, count " << count << ", size " << size);
  std::vector<uint16_t> units;
  Text<V> s = Encode<V>(source);
  uint16_t n = Api<V>::Key(h, s.c_str(), count, size, &units);
  ASSERT_EQ(n, expected.size());
  std::vector<uint16_t> written(units.begin(), units.begin() + n + 1);
  std::vector<uint16_t> want = expected;
  want.push_back(0);
  EXPECT_EQ(written, want);
  EXPECT_EQ(units[n + 1], V == Variant::kNarrow ? 0x7F : 0x7F7F) << "written past the terminator";
}

TYPED_TEST(Collating, SortKeys) {
  constexpr Variant V = TestFixture::V;
  constexpr bool kNarrow = V == Variant::kNarrow;
  auto position_plan = [](uint8_t flags) {
    CollatePlan s;
    s.levels = {{0, 0, {{'a', 10}, {'b', 20}}}, {flags, 0, {{'a', 1}, {'b', 2}}}};
    return s;
  };
  CollatePlan one;
  one.levels = {{0, 0, {{'a', 10}, {'b', 20}, {'c', 30}}}};
  one.contractions = {{{'c', 'b'}, {{33}}}};
  CollatePlan backward;
  backward.levels = {{kLevelBackward, 0, {{'a', 1}, {'b', 2}, {'c', 3}, {'d', 4}, {'e', 5}, {'f', 6}}}};
  CollatePlan empty_position;
  empty_position.levels = {{0, 0, {{'a', 10}}}, {kLevelPosition, 0, {}}};
  CollatePlan contraction_position = position_plan(kLevelPosition);
  contraction_position.contractions = {{{'b', 'a'}, {{30}, {3}}}};
  std::vector<HLOCALE> h = this->OpenAll({
      this->LocaleFor(V, one), this->LocaleFor(V, backward), this->LocaleFor(V, empty_position),
      this->LocaleFor(V, position_plan(kLevelPosition)),
      this->LocaleFor(V, position_plan(kLevelPosition | kLevelBackward)), this->LocaleFor(V, this->Sample()),
      this->LocaleFor(V, contraction_position),
  });
  const uint16_t U = kUnlimited;
  ExpectKey<V>(h[0], u"a-b", U, 100, {10, 20});
  ExpectKey<V>(h[0], u"--", U, 100, {});
  ExpectKey<V>(h[0], u"", U, 100, {});
  ExpectKey<V>(h[0], u"abab", U, 3, {10, 20, 10});
  ExpectKey<V>(h[0], u"aba", U, 3, {10, 20, 10});
  ExpectKey<V>(h[0], u"ab", U, 0, {});
  ExpectKey<V>(h[0], u"acb", U, 100, {10, 33});
  ExpectKey<V>(h[0], u"acb", 2, 100, {10, 30});  // the contraction would pass the count
  ExpectKey<V>(h[0], u"acba", 3, 100, {10, 33});
  ExpectKey<V>(h[1], u"abcdef", U, 100, {6, 5, 4, 3, 2, 1});
  ExpectKey<V>(h[1], u"abcdef", U, 4, {1, 2, 3, 4});  // cut while the backward level was written
  // Building stops once size units are written, even where the key would have ended there.
  ExpectKey<V>(h[1], u"abcdef", U, 6, {1, 2, 3, 4, 5, 6});
  ExpectKey<V>(h[2], u"aa", U, 3, {10, 10, 2});
  ExpectKey<V>(h[2], u"aa", U, 100, {10, 10});        // no weight, no marker
  // Elements are the position plus 0x0101 (Narrow: two bytes, low first) and the weight.
  // A contraction's weight takes the position of its first character: "ba" at 1, "a" at 3.
  if (kNarrow) {
    ExpectKey<V>(h[6], u"baa", U, 100, {30, 10, 2, 0x02, 0x01, 3, 0x04, 0x01, 1});
  } else {
    ExpectKey<V>(h[6], u"baa", U, 100, {30, 10, 2, 0x0102, 3, 0x0104, 1});
  }
  if (kNarrow) {
    ExpectKey<V>(h[3], u"a-b", U, 100, {10, 20, 2, 0x02, 0x01, 1, 0x04, 0x01, 2});
    ExpectKey<V>(h[4], u"a-b", U, 100, {10, 20, 2, 0x04, 0x01, 2, 0x02, 0x01, 1});
    ExpectKey<V>(h[3], u"a-b", U, 4, {10, 20, 2, 0x02});
  } else {
    ExpectKey<V>(h[3], u"a-b", U, 100, {10, 20, 2, 0x0102, 1, 0x0104, 2});
    ExpectKey<V>(h[4], u"a-b", U, 100, {10, 20, 2, 0x0104, 2, 0x0102, 1});
  }
  // Two levels with a contraction and an expansion; flags 2 drops trailing blanks.
  ExpectKey<V>(h[5], u"xch ", U, 100, {10, 20, 35, 5, 1, 3, 1, 1});
  this->Set(h[5], 0, 2);
  ExpectKey<V>(h[5], u"xch  ", U, 100, {10, 20, 35, 1, 3, 1});
  ExpectKey<V>(h[5], u"aq", U, 100, {10, 1});  // the tie-break adds nothing
}

// Neither compares, limited compares, keys nor norix compares allocate: with one allocation
// left before failure, the allocator still has it afterwards.
TYPED_TEST(Collating, NothingIsAllocated) {
  constexpr Variant V = TestFixture::V;
  using A = typename TestFixture::A;
  HLOCALE h = this->OpenSample();
  Text<V> a = Encode<V>(u"xchaF-q  "), b = Encode<V>(u"xchAF-q");
  std::vector<uint16_t> units;
  host::FailAllocationAfter(1);
  int sink = 0;
  for (int i = 0; i < 10; ++i) {
    sink += A::Str(h, a.c_str(), b.c_str()) + A::Strn(h, a.c_str(), 5, b.c_str(), 6);
    sink += A::Norix(h, a.c_str(), 5, b.c_str(), 6, 1);
    // The helper's vectors come from the C++ heap, not from the library's allocator.
    sink += A::Key(h, a.c_str(), kUnlimited, 64, &units);
  }
  void* probe = host::Allocate(8);
  host::StopFailingAllocations();
  EXPECT_NE(probe, nullptr);
  host::Free(probe);
  EXPECT_NE(sink, 0);
}

// --- The key/compare property ---

// Weights of level l lie above every weight of the levels after it, so that a string whose
// weights at a level end first also has the smaller key (the key has no level separator).
struct WeightRange {
  uint16_t low, high;
};
WeightRange RangeOf(Variant v, size_t level) {
  if (v == Variant::kNarrow) return {static_cast<uint16_t>(200 - 60 * level), static_cast<uint16_t>(250 - 60 * level)};
  return {static_cast<uint16_t>(0x6000 - 0x1800 * level), static_cast<uint16_t>(0x7000 - 0x1800 * level)};
}

struct Generated {
  CollatePlan plan;
  std::vector<uint16_t> alphabet;
};

// Random weights and ignorables, random contractions and expansions, random backward levels
// above level 0. On a backward level a weight is zero exactly where level 0's is: the two
// strings then have as many weights there as at level 0, where they were equal.
Generated Generate(Variant v, std::mt19937& rng) {
  auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; };
  auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
  Generated g;
  g.alphabet = {' ', 'a', 'b', 'c', 'd', 'e'};
  if (v == Variant::kNarrow) {
    for (uint16_t c : {0x66, 0x67, 0x68, 0xE0, 0xE1}) g.alphabet.push_back(c);
  } else {
    for (uint16_t c : {0x8141, 0x8142, 0x8143, 0x4E00, 0x0410}) g.alphabet.push_back(c);
  }
  size_t levels = chance(0.8) ? 2 + pick(3) : 1;
  g.plan.levels.resize(levels);
  for (size_t l = 1; l < levels; ++l) g.plan.levels[l].flags = chance(0.4) ? kLevelBackward : 0;
  auto weight = [&](size_t l, bool level0_zero) -> uint16_t {
    bool backward = l > 0 && (g.plan.levels[l].flags & kLevelBackward) != 0;
    bool zero = l == 0 ? chance(0.2) : backward ? level0_zero : chance(0.25);
    if (zero) return 0;
    WeightRange r = RangeOf(v, l);
    return static_cast<uint16_t>(std::uniform_int_distribution<int>(r.low, r.high)(rng));
  };
  // Neighbours in the alphabet often share their level-0 weight, so that many pairs differ
  // only at later levels.
  uint16_t previous = 0;
  for (uint16_t c : g.alphabet) {
    uint16_t w0 = previous != 0 && chance(0.5) ? previous : weight(0, false);
    previous = w0;
    g.plan.levels[0].weights[c] = w0;
    for (size_t l = 1; l < levels; ++l) g.plan.levels[l].weights[c] = weight(l, w0 == 0);
  }
  size_t sequences = pick(6);
  for (size_t i = 0; i < sequences; ++i) {
    ContractionPlan s;
    size_t chars = chance(0.3) ? 1 : 2 + pick(2);  // one character: an expansion
    for (size_t k = 0; k < chars; ++k) s.chars.push_back(g.alphabet[1 + pick(g.alphabet.size() - 1)]);
    size_t slots = 1 + pick(3);
    s.weights.resize(levels);
    for (size_t slot = 0; slot < slots; ++slot) {
      uint16_t w0 = weight(0, false);
      s.weights[0].push_back(w0);
      for (size_t l = 1; l < levels; ++l) s.weights[l].push_back(weight(l, w0 == 0));
    }
    g.plan.contractions.push_back(s);
  }
  return g;
}

std::u16string RandomString(const std::vector<uint16_t>& alphabet, std::mt19937& rng) {
  size_t length = std::uniform_int_distribution<size_t>(0, 8)(rng);
  std::u16string s;
  for (size_t i = 0; i < length; ++i) s.push_back(alphabet[std::uniform_int_distribution<size_t>(0, alphabet.size() - 1)(rng)]);
  return s;
}

// Mostly a small change of s, so that many pairs agree deep into the levels.
std::u16string Neighbour(const std::u16string& s, const std::vector<uint16_t>& alphabet, std::mt19937& rng) {
  auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
  std::u16string t = s;
  switch (pick(5)) {
    case 0: return RandomString(alphabet, rng);
    case 1: if (!t.empty()) t[pick(t.size())] = alphabet[pick(alphabet.size())]; break;
    case 2: t.insert(t.begin() + static_cast<ptrdiff_t>(pick(t.size() + 1)), alphabet[pick(alphabet.size())]); break;
    case 3: if (!t.empty()) t.erase(t.begin() + static_cast<ptrdiff_t>(pick(t.size()))); break;
    default: if (t.size() >= 2) std::swap(t[0], t[t.size() - 1]); break;
  }
  return t;
}

int Sign(int v) { return (v > 0) - (v < 0); }

int CompareKeys(const std::vector<uint16_t>& a, size_t na, const std::vector<uint16_t>& b, size_t nb) {
  for (size_t i = 0; i <= na && i <= nb; ++i) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  return 0;
}

// Codes as the text of variant V: the generated codes are real codes, not placeholders.
template <Variant V>
Text<V> EncodeCodes(const std::u16string& codes) {
  Text<V> text;
  for (char16_t code : codes) {
    if constexpr (V == Variant::kMulti) {
      if (code > 0xFF) text.push_back(static_cast<char>(code >> 8));
      text.push_back(static_cast<char>(code & 0xFF));
    } else {
      text.push_back(static_cast<UnitOf<V>>(code));
    }
  }
  return text;
}

// Compares pairs of generated strings under each table and checks that the keys order as the
// compares do. With long_prefixes both strings start with the same long run of characters, which
// often ends inside a contraction.
template <Variant V>
void CheckKeyOrder(const std::vector<Generated>& tables, const std::vector<HLOCALE>& handles, std::mt19937& rng,
                   bool long_prefixes) {
  constexpr int kPairs = 300;
  constexpr uint16_t kKeySize = 2000;
  int checked = 0, deep = 0;
  for (size_t t = 0; t < tables.size(); ++t) {
    HLOCALE h = handles[t];
    std::vector<uint16_t> alphabet = tables[t].alphabet;
    // Multibyte text has double-byte characters with lead 0x81 only.
    if (V == Variant::kMulti) std::erase_if(alphabet, [](uint16_t c) { return c > 0xFF && (c >> 8) != 0x81; });
    // Mostly every stored level, sometimes fewer.
    uint16_t stored = static_cast<uint16_t>(tables[t].plan.levels.size());
    uint16_t levels = rng() % 4 != 0 ? stored : static_cast<uint16_t>(1 + rng() % stored);
    uint16_t flags = rng() % 2 == 0 ? 1 : 2;  // never the tie-break
    CollationInfo info{levels, flags, 0, 0};
    ASSERT_EQ(QX_CollationInfo(h, QX_COLLATION_SET, &info), QXERR_OK);
    for (int p = 0; p < kPairs; ++p) {
      std::u16string prefix;
      if (long_prefixes) {
        size_t length = 8 + rng() % 33;
        for (size_t i = 0; i < length; ++i) prefix.push_back(alphabet[rng() % alphabet.size()]);
      }
      std::u16string tail = RandomString(alphabet, rng);
      std::u16string s1 = prefix + tail;
      std::u16string s2 = prefix + Neighbour(tail, alphabet, rng);
      Text<V> a = EncodeCodes<V>(s1), b = EncodeCodes<V>(s2);
      bool limited = rng() % 3 == 0;
      uint16_t n1 = limited ? static_cast<uint16_t>(rng() % (s1.size() + 2)) : kUnlimited;
      uint16_t n2 = limited ? static_cast<uint16_t>(rng() % (s2.size() + 2)) : kUnlimited;
      int order = limited ? Api<V>::Strn(h, a.c_str(), n1, b.c_str(), n2) : Api<V>::Str(h, a.c_str(), b.c_str());
      std::vector<uint16_t> k1, k2;
      uint16_t l1 = Api<V>::Key(h, a.c_str(), n1, kKeySize, &k1);
      uint16_t l2 = Api<V>::Key(h, b.c_str(), n2, kKeySize, &k2);
      ASSERT_LT(l1, kKeySize);
      ASSERT_LT(l2, kKeySize);
      ASSERT_EQ(Sign(order), CompareKeys(k1, l1, k2, l2))
          << "table " << t << " pair " << p << ": compare " << order << ", flags " << flags << ", levels " << levels
          << ", prefix of " << prefix.size();
      ++checked;
      if (order >= 2 || order <= -2) ++deep;
    }
  }
  EXPECT_EQ(checked, static_cast<int>(tables.size()) * kPairs);
  EXPECT_GT(deep, checked / 40) << "too few pairs reach a level below the first";
}

TYPED_TEST(Collating, KeysOrderAsTheCompareDoes) {
  constexpr Variant V = TestFixture::V;
  std::mt19937 rng(20240611u + static_cast<unsigned>(V));
  constexpr int kTables = 30;
  std::vector<Generated> tables;
  std::vector<writer::LocalePlan> locales;
  for (int t = 0; t < kTables; ++t) {
    tables.push_back(Generate(V, rng));
    locales.push_back(this->LocaleFor(V, tables.back().plan));
  }
  std::vector<HLOCALE> handles = this->OpenAll(locales);
  CheckKeyOrder<V>(tables, handles, rng, false);
}

TYPED_TEST(Collating, KeysOrderAsTheCompareDoesAfterLongCommonPrefixes) {
  constexpr Variant V = TestFixture::V;
  std::mt19937 rng(77031u + static_cast<unsigned>(V));
  constexpr int kTables = 30;
  std::vector<Generated> tables;
  std::vector<writer::LocalePlan> locales;
  for (int t = 0; t < kTables; ++t) {
    tables.push_back(Generate(V, rng));
    locales.push_back(this->LocaleFor(V, tables.back().plan));
  }
  std::vector<HLOCALE> handles = this->OpenAll(locales);
  CheckKeyOrder<V>(tables, handles, rng, true);
}

// --- Compares against a model of the levels ---

// A string's weights at one level with their positions, as the reader of the collating compare
// yields them, computed from the plan itself: the first sequence of the plan that starts with the
// character, lies within the limit and matches applies; a sequence's weights take the position
// of its first character.
struct Weighed {
  uint16_t weight;
  size_t position;
};
std::vector<Weighed> ModelWeights(const CollatePlan& plan, size_t level, const std::u16string& s, size_t limit) {
  std::vector<Weighed> out;
  const size_t end = std::min(s.size(), limit);
  for (size_t i = 0; i < end;) {
    const ContractionPlan* applied = nullptr;
    for (const ContractionPlan& c : plan.contractions) {
      if (c.chars[0] == s[i] && i + c.chars.size() <= end && std::equal(c.chars.begin(), c.chars.end(), s.begin() + i)) {
        applied = &c;
        break;
      }
    }
    if (applied != nullptr) {
      if (level < applied->weights.size()) {
        for (uint16_t w : applied->weights[level]) {
          if (w != 0) out.push_back({w, i + 1});
        }
      }
      i += applied->chars.size();
      continue;
    }
    auto found = plan.levels[level].weights.find(s[i]);
    if (found != plan.levels[level].weights.end() && found->second != 0) out.push_back({found->second, i + 1});
    ++i;
  }
  return out;
}

// The collating compare without the tie-break: level by level, positions before weights on a
// position level, the last difference on a backward level, the end of one sequence at once.
int ModelCompare(const CollatePlan& plan, uint16_t levels, uint16_t flags, const std::u16string& s1, size_t limit1,
                 const std::u16string& s2, size_t limit2) {
  auto without_trailing_blanks = [&](const std::u16string& s, size_t limit) {
    size_t kept = 0;
    for (size_t i = 0; i < std::min(s.size(), limit); ++i) {
      if (s[i] != u' ') kept = i + 1;
    }
    return kept;
  };
  if ((flags & kCollateIgnoreTrailingBlanks) != 0) {
    limit1 = without_trailing_blanks(s1, limit1);
    limit2 = without_trailing_blanks(s2, limit2);
  }
  for (uint16_t level = 0; level < levels; ++level) {
    const int step = level + 1;
    const bool backward = (plan.levels[level].flags & kLevelBackward) != 0;
    const bool position = (plan.levels[level].flags & kLevelPosition) != 0;
    std::vector<Weighed> a = ModelWeights(plan, level, s1, limit1), b = ModelWeights(plan, level, s2, limit2);
    int position_difference = 0, weight_difference = 0;
    for (size_t k = 0;; ++k) {
      if (k == a.size() || k == b.size()) {
        if (a.size() != b.size()) return a.size() > b.size() ? step : -step;
        break;
      }
      int difference = 0;
      if (position && a[k].position != b[k].position) {
        difference = a[k].position > b[k].position ? step : -step;
        if (backward) position_difference = difference;
      } else if (a[k].weight != b[k].weight) {
        difference = a[k].weight > b[k].weight ? step : -step;
        if (backward) weight_difference = difference;
      }
      if (difference != 0 && !backward) return difference;
    }
    if (position_difference != 0) return position_difference;
    if (weight_difference != 0) return weight_difference;
  }
  return 0;
}

// The key as its units are written, level after level: a position level's marker and its
// elements (the biased position, low byte first for Narrow, then the weight), the marker taken
// out again when the level has no weight; a backward level reversed by whole elements once it
// is complete. The key is cut as soon as it holds size units. Answers the length.
size_t ModelKey(Variant v, const CollatePlan& plan, uint16_t levels, uint16_t flags, const std::u16string& s,
                size_t limit, size_t size, std::vector<uint16_t>* key) {
  if ((flags & kCollateIgnoreTrailingBlanks) != 0) {
    size_t kept = 0;
    for (size_t i = 0; i < std::min(s.size(), limit); ++i) {
      if (s[i] != u' ') kept = i + 1;
    }
    limit = kept;
  }
  std::vector<uint16_t>& out = *key;
  out.clear();
  auto put = [&](uint16_t unit) {
    out.push_back(unit);
    return out.size() < size;
  };
  for (uint16_t level = 0; level < levels; ++level) {
    const bool backward = (plan.levels[level].flags & kLevelBackward) != 0;
    const bool position = (plan.levels[level].flags & kLevelPosition) != 0;
    const size_t start = out.size();
    const size_t width = !position ? 1 : v == Variant::kNarrow ? 3 : 2;
    if (position && !put(2)) return size;
    for (const Weighed& w : ModelWeights(plan, level, s, limit)) {
      if (position) {
        auto element = static_cast<uint16_t>(w.position + 0x0101);
        bool fits = v == Variant::kNarrow ? put(element & 0xFF) && put(element >> 8) : put(element);
        if (!fits) return size;
      }
      if (!put(w.weight)) return size;
    }
    const size_t from = position ? start + 1 : start;
    if (position && out.size() == from) out.pop_back();
    if (backward && out.size() > from) {
      std::vector<uint16_t> units(out.begin() + static_cast<ptrdiff_t>(from), out.end());
      for (size_t e = 0; e < units.size() / width; ++e) {
        std::copy_n(units.end() - static_cast<ptrdiff_t>((e + 1) * width), width,
                    out.begin() + static_cast<ptrdiff_t>(from + e * width));
      }
    }
  }
  return out.size();
}

// Any flags on any of min_levels to max_levels levels, level 0 included; zeros anywhere;
// sequences and expansions.
Generated GenerateAnyLevels(Variant v, std::mt19937& rng, size_t min_levels, size_t max_levels) {
  auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; };
  auto pick = [&](size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng); };
  Generated g;
  g.alphabet = {' ', 'a', 'b', 'c', 'd', 'e', 'f'};
  if (v == Variant::kNarrow) {
    for (uint16_t c : {0xE0, 0xE1}) g.alphabet.push_back(c);
  } else {
    for (uint16_t c : {0x8141, 0x8142, 0x4E00}) g.alphabet.push_back(c);
  }
  const uint8_t kFlags[] = {0, 0, kLevelBackward, kLevelPosition, kLevelBackward | kLevelPosition};
  size_t levels = min_levels + pick(max_levels - min_levels + 1);
  g.plan.levels.resize(levels);
  for (CollateLevelPlan& level : g.plan.levels) level.flags = chance(0.5) ? 0 : kFlags[pick(std::size(kFlags))];
  auto weight = [&]() -> uint16_t { return chance(0.25) ? 0 : static_cast<uint16_t>(1 + pick(6)); };
  for (uint16_t c : g.alphabet) {
    for (CollateLevelPlan& level : g.plan.levels) level.weights[c] = weight();
  }
  size_t sequences = pick(5);
  for (size_t i = 0; i < sequences; ++i) {
    ContractionPlan s;
    size_t chars = chance(0.3) ? 1 : 2 + pick(2);
    for (size_t k = 0; k < chars; ++k) s.chars.push_back(g.alphabet[1 + pick(g.alphabet.size() - 1)]);
    s.weights.resize(levels);
    size_t slots = 1 + pick(3);
    for (std::vector<uint16_t>& weights : s.weights) {
      for (size_t slot = 0; slot < slots; ++slot) weights.push_back(weight());
    }
    g.plan.contractions.push_back(s);
  }
  return g;
}

// Every compare, also of strings alike for long stretches, limited or not, with fewer levels or
// trailing blanks ignored, gives the model's level and sign, and every key, cut or whole, the
// model's units.
template <Variant V>
void ExpectComparesAndKeysFollowTheModel(CollatingTest& test, size_t min_levels, size_t max_levels, unsigned seed) {
  std::mt19937 rng(seed + static_cast<unsigned>(V));
  constexpr int kTables = 40, kPairs = 400;
  std::vector<Generated> tables;
  std::vector<writer::LocalePlan> locales;
  for (int t = 0; t < kTables; ++t) {
    tables.push_back(GenerateAnyLevels(V, rng, min_levels, max_levels));
    locales.push_back(test.LocaleFor(V, tables.back().plan));
  }
  std::vector<HLOCALE> handles = test.OpenAll(locales);
  int below_first = 0;
  for (int t = 0; t < kTables; ++t) {
    const CollatePlan& plan = tables[t].plan;
    std::vector<uint16_t> alphabet = tables[t].alphabet;
    if (V == Variant::kMulti) std::erase_if(alphabet, [](uint16_t c) { return c > 0xFF && (c >> 8) != 0x81; });
    uint16_t stored = static_cast<uint16_t>(plan.levels.size());
    uint16_t levels = rng() % 3 != 0 ? stored : static_cast<uint16_t>(1 + rng() % stored);
    uint16_t flags = rng() % 3 == 0 ? 2 : 1;
    test.Set(handles[t], levels, flags);
    for (int p = 0; p < kPairs; ++p) {
      std::u16string prefix;
      if (p % 2 == 0) {
        for (size_t i = 0, n = rng() % 12; i < n; ++i) prefix.push_back(alphabet[rng() % alphabet.size()]);
      }
      std::u16string s1 = prefix + RandomString(alphabet, rng);
      std::u16string s2 = p % 4 == 3 ? RandomString(alphabet, rng) : prefix + Neighbour(s1.substr(prefix.size()), alphabet, rng);
      if (p % 5 == 0) s2 = s1;
      bool limited = rng() % 3 == 0;
      uint16_t n1 = limited ? static_cast<uint16_t>(rng() % (s1.size() + 2)) : kUnlimited;
      uint16_t n2 = limited ? static_cast<uint16_t>(rng() % (s2.size() + 2)) : kUnlimited;
      Text<V> a = EncodeCodes<V>(s1), b = EncodeCodes<V>(s2);
      int order = limited ? Api<V>::Strn(handles[t], a.c_str(), n1, b.c_str(), n2) : Api<V>::Str(handles[t], a.c_str(), b.c_str());
      int expected = ModelCompare(plan, levels, flags, s1, n1, s2, n2);
      ASSERT_EQ(order, expected) << "table " << t << " pair " << p << ", levels " << levels << ", flags " << flags
                                 << ", counts " << n1 << "/" << n2 << ", lengths " << s1.size() << "/" << s2.size();
      if (expected >= 2 || expected <= -2) ++below_first;
      const uint16_t size = rng() % 4 == 0 ? static_cast<uint16_t>(1 + rng() % 24) : 2000;
      std::vector<uint16_t> key, expected_key;
      const uint16_t length = Api<V>::Key(handles[t], a.c_str(), n1, size, &key);
      ASSERT_EQ(length, ModelKey(V, plan, levels, flags, s1, n1, size, &expected_key)) << "table " << t << " pair " << p;
      expected_key.push_back(0);
      key.resize(expected_key.size());
      ASSERT_EQ(key, expected_key) << "table " << t << " pair " << p << ", size " << size;
    }
  }
  EXPECT_GT(below_first, kTables * kPairs / 40) << "too few pairs reach a level below the first";
}

TYPED_TEST(Collating, ComparesAndKeysFollowTheModel) {
  ExpectComparesAndKeysFollowTheModel<TestFixture::V>(*this, 1, 4, 52022u);
}

// Keys of more levels than one pass of packed entries covers: the later passes read the tables.
TYPED_TEST(Collating, ComparesAndKeysOfManyLevelsFollowTheModel) {
  ExpectComparesAndKeysFollowTheModel<TestFixture::V>(*this, 5, 8, 7101u);
}

// Where the key order and the compare part by design.
TYPED_TEST(Collating, WhereKeysAndComparesPart) {
  constexpr Variant V = TestFixture::V;
  using A = typename TestFixture::A;
  // A level-1 weight above the level-0 weights: "a" is a level-0 prefix of "ab" (compare -1),
  // but its key goes on with the level-1 weight 90 where "ab"'s has b's 20.
  CollatePlan heavy;
  heavy.levels = {{0, 0, {{'a', 10}, {'b', 20}}}, {0, 0, {{'a', 90}, {'b', 90}}}};
  // A backward level where the sequences differ in length although level 0 is equal: the
  // compare takes the end of "a" first (-2), the reversed key of "a-" starts with '-''s 1.
  CollatePlan uneven;
  uneven.levels = {{0, 0, {{'a', 10}}}, {kLevelBackward, 0, {{'a', 2}, {'-', 1}}}};
  std::vector<HLOCALE> h = this->OpenAll({this->LocaleFor(V, heavy), this->LocaleFor(V, uneven)});
  std::vector<uint16_t> k1, k2;
  Text<V> a = Encode<V>(u"a"), ab = Encode<V>(u"ab"), a_dash = Encode<V>(u"a-");
  EXPECT_EQ(A::Str(h[0], a.c_str(), ab.c_str()), -1);
  uint16_t n1 = A::Key(h[0], a.c_str(), kUnlimited, 20, &k1), n2 = A::Key(h[0], ab.c_str(), kUnlimited, 20, &k2);
  EXPECT_EQ(CompareKeys(k1, n1, k2, n2), 1);
  this->Set(h[1], 0, 1);
  EXPECT_EQ(A::Str(h[1], a.c_str(), a_dash.c_str()), -2);
  n1 = A::Key(h[1], a.c_str(), kUnlimited, 20, &k1);
  n2 = A::Key(h[1], a_dash.c_str(), kUnlimited, 20, &k2);
  EXPECT_EQ(CompareKeys(k1, n1, k2, n2), 1);
}

}  // namespace
}  // namespace qxw32
