// The time category's readers in every variant: the time items of QX_GetLocaleItem, the era
// lookup with its era years and labels, and the alternative digits.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "library/writer/time_payload.h"
#include "library_fixture.h"
#include "payload_load_support.h"
#include "test_support.h"
#include "time/alt_digits.h"
#include "time/calendar.h"
#include "time/era_lookup.h"

namespace qxw32 {
namespace {

using test_support::ClientTest;
using test_support::TempDir;
using writer::EraPlan;
using writer::TimePlan;

// Tests loop over this list instead of being written once per variant, so an expectation in such a
// loop has to hold for all three. SCOPED_TRACE then names the variant a failure came from.
constexpr Variant kVariants[] = {Variant::kNarrow, Variant::kWide, Variant::kMulti};

// Both Add and Open build names here, so a locale is asked for under exactly the name it was
// stored with. Each variant has its own suffix, which lets one stem stand for three locales in the
// same library.
std::string BaseName(Variant v, const std::string& stem) {
  return stem + (v == Variant::kNarrow ? ".WIN1252" : v == Variant::kWide ? ".Unicode" : ".WIN932");
}

// Newest first: an era still running in 2030, one before it, and after a gap the oldest.
TimePlan ErasPlan(uint8_t years_from_january) {
  TimePlan plan;
  // The second era ends on 30 April 2019, the day before the first begins, so that border has no
  // hole. The third ends on 31 December 1988 and the second starts on 8 January 1989, which leaves
  // 1 to 7 January 1989 in no era.
  plan.eras = {EraPlan{2019, 5, 1, 2030, 12, 31, "N1", "S1"}, EraPlan{1989, 1, 8, 2019, 4, 30, "N2", "S2"},
               EraPlan{1926, 12, 25, 1988, 12, 31, "N3", "S3"}};
  // With 1 the era year changes every 1 January, with 0 on each anniversary of the era's start. 7
  // January 1990 in the 1989 era is therefore year 2 under the first rule and year 1 under the
  // second.
  plan.era_years_from_january = years_from_january;
  plan.before_eras_label = "before";
  plan.after_eras_label = "after";
  plan.era_date_format = "%EY%m";
  plan.era_year_format = "%EC%Ey";
  plan.short_date_format = "%d.%m.%y";
  plan.alt_digits = {"zero", "one", "two"};
  return plan;
}

// A library with one time record per variant for each plan, under stem + the variant's base.
class TimeReaders : public ClientTest {
 protected:
  // Only collects locales in plan_; nothing is written yet. Every Add of a test must come before
  // its first Open, because a plan added later does not reach the library file.
  void Add(const std::string& stem, const TimePlan& plan) {
    for (Variant v : kVariants) {
      writer::LocalePlan locale = test_support::Locale(BaseName(v, stem), v);
      writer::CategoryRecordPlan record;
      record.name = BaseName(v, stem);
      record.description = "test time";
      record.payload = writer::BuildTimePayload(v, plan);
      locale.categories[kTime] = {record};
      plan_.locales.push_back(locale);
    }
  }

  HLOCALE Open(const std::string& stem, Variant v) {
    // The first call writes the library and makes it current. Later calls find path_ set and reuse
    // it, so a test can open many locales from one file.
    if (path_.empty()) {
      path_ = dir_.Write("time.qxl", writer::BuildLibrary(plan_));
      EXPECT_EQ(QX_SetLocaleLibrary(path_.c_str(), 1), QXERR_OK);
    }
    HLOCALE h = nullptr;
    // A function that returns a value cannot use ASSERT, so a failure is only recorded here and
    // callers check the handle against null before they use it.
    EXPECT_EQ(QX_OpenLocale(&h, QXC_TIME, BaseName(v, stem).c_str()), QXERR_OK);
    opened_.push_back(h);
    return h;
  }

  // Handles are closed before the base fixture tears down, so tests need not close what Open gave
  // them. Null entries from failed opens are skipped.
  void TearDown() override {
    for (HLOCALE h : opened_) {
      if (h != nullptr) EXPECT_EQ(QX_CloseLocale(&h), QXERR_OK);
    }
    ClientTest::TearDown();
  }

  TempDir dir_;
  writer::LibraryPlan plan_;
  std::string path_;
  std::vector<HLOCALE> opened_;
};

// The text an item answers, widened to 16-bit units whatever the variant wrote.
std::u16string ItemText(HLOCALE h, uint16_t item, int32_t* status = nullptr) {
  union {
    char narrow[256];
    char16_t wide[256];
  } out;
  // The fill leaves no zero unit in the buffer, so a terminator found below must have been written
  // by the call. If it writes nothing, the result is 256 filler units, which cannot pass for an
  // empty string.
  std::memset(&out, 0x7F, sizeof(out));
  int32_t s = QX_GetLocaleItem(h, &out, item);
  if (status != nullptr) *status = s;
  std::u16string text;
  if (ToLocale(h)->variant() == Variant::kWide) {
    for (size_t i = 0; i < 256 && out.wide[i] != 0; ++i) text += out.wide[i];
  } else {
    // The cast to unsigned keeps bytes from 0x80 up from being sign-extended. Each byte becomes
    // one unit; no code page is applied.
    for (size_t i = 0; i < 256 && out.narrow[i] != 0; ++i) text += static_cast<unsigned char>(out.narrow[i]);
  }
  return text;
}

// Reads an era's start or end day, which is answered as a four-byte number and not as text. The
// byte after it must keep its filler, which proves that the call wrote no further.
int32_t ItemDay(HLOCALE h, uint16_t item) {
  uint8_t out[8];
  std::memset(out, 0x7F, sizeof(out));
  EXPECT_EQ(QX_GetLocaleItem(h, out, item), QXERR_OK);
  EXPECT_EQ(out[4], 0x7F) << "four bytes only";
  // Puts the bytes together with the lowest first. The top byte is widened to unsigned before the
  // shift, since shifting it as an int could reach the sign bit.
  return static_cast<int32_t>(out[0] | out[1] << 8 | out[2] << 16 | static_cast<uint32_t>(out[3]) << 24);
}

// Takes the month as 1 to 12 and stores it as 0 to 11, so the tables below can show calendar
// dates. Fields not set here stay zero.
QXTime Date(int year, int month, int day) {
  QXTime t{};
  t.year = year;
  t.month = month - 1;
  t.day = day;
  return t;
}

struct Lookup {
  uint16_t result;
  std::u16string name;
  uint16_t era_year;
};

// Calls the lookup for one variant and widens the name, so that one table of expectations serves
// all of them. The capacity is passed on as given and must not exceed the 64 units of the buffer.
template <Variant V>
Lookup LookUpIn(HLOCALE h, EraNameMode mode, const QXTime& t, size_t capacity) {
  using Unit = typename VariantTraits<V>::Unit;
  constexpr Unit kUntouched = 0x7F;
  Unit name[64];
  for (Unit& unit : name) unit = kUntouched;
  Lookup out{};
  // A marker that shows whether the lookup stored a year at all; a test without eras expects to
  // find it unchanged.
  out.era_year = 0xABCD;
  out.result = EraLookup<V>(*ToLocale(h), name, capacity, mode, &out.era_year, t);
  // An untouched buffer has no terminator, so it must not be walked. It gives an empty name, as
  // does a buffer holding just a terminator.
  if (name[0] != kUntouched) {
    for (size_t i = 0; name[i] != 0; ++i) out.name += static_cast<char16_t>(name[i]);
  }
  return out;
}

// Turns the handle's run-time variant into the template argument that EraLookup needs, so tests
// can loop over variants with a plain call.
Lookup LookUp(HLOCALE h, EraNameMode mode, const QXTime& t, size_t capacity = 64) {
  switch (ToLocale(h)->variant()) {
    case Variant::kNarrow: return LookUpIn<Variant::kNarrow>(h, mode, t, capacity);
    case Variant::kWide: return LookUpIn<Variant::kWide>(h, mode, t, capacity);
    case Variant::kMulti: return LookUpIn<Variant::kMulti>(h, mode, t, capacity);
  }
  return {};
}

size_t EraCountOf(HLOCALE h) {
  switch (ToLocale(h)->variant()) {
    case Variant::kNarrow: return EraCount<Variant::kNarrow>(*ToLocale(h));
    case Variant::kWide: return EraCount<Variant::kWide>(*ToLocale(h));
    case Variant::kMulti: return EraCount<Variant::kMulti>(*ToLocale(h));
  }
  return 0;
}

// The capacity may be lowered to test cutting but must stay within the 32 units of the buffers.
// When the lookup reports nothing found, the result is empty whatever the buffer holds.
std::u16string AltDigit(HLOCALE h, int32_t n, int* found, size_t capacity = 32) {
  char16_t wide[32] = {};
  char narrow[32] = {};
  const CLocale& locale = *ToLocale(h);
  std::u16string text;
  switch (locale.variant()) {
    case Variant::kWide:
      *found = AltDigitLookup<Variant::kWide>(locale, n, wide, capacity);
      return *found ? std::u16string(wide) : text;
    case Variant::kNarrow:
      *found = AltDigitLookup<Variant::kNarrow>(locale, n, narrow, capacity);
      break;
    case Variant::kMulti:
      *found = AltDigitLookup<Variant::kMulti>(locale, n, narrow, capacity);
      break;
  }
  if (*found) text.assign(narrow, narrow + std::strlen(narrow));
  return text;
}

// --- the time items ---

TEST_F(TimeReaders, BuiltInItemsInEveryVariant) {
  struct Row {
    uint16_t item;
    const char16_t* text;
  };
  // Names run in blocks: short days from 1, full days from 8, short months from 15, full months
  // from 28. The built-in locale has no eras, so the era texts, at both ends of their ranges, are
  // expected to be empty but still succeed.
  const Row rows[] = {{1, u"Sun"},       {7, u"Sat"},         {8, u"Sunday"},   {14, u"Saturday"},
                      {15, u"Jan"},      {26, u"Dec"},        {28, u"January"}, {39, u"December"},
                      {41, u"AM"},       {42, u"PM"},         {43, u"%a %b %d %X %Z %Y"},
                      {44, u"%a %b %d"}, {45, u"%I:%M:%S"},   {46, u"%I:%M:%S %p"},
                      {47, u""},         {48, u""},           {49, u""},        {64, u""},
                      {65, u""},         {80, u""},           {113, u""},       {114, u""},
                      {115, u""}};
  for (HLOCALE h : {QXN_GetSysLocale(), QXW_GetSysLocale(), QXM_GetSysLocale()}) {
    SCOPED_TRACE(test_support::VariantName(ToLocale(h)->variant()));
    for (const Row& row : rows) {
      SCOPED_TRACE(row.item);
      int32_t status = -1;
      EXPECT_EQ(ItemText(h, row.item, &status), row.text);
      EXPECT_EQ(status, QXERR_OK);
    }
    for (uint16_t item : {81, 96, 97, 112}) EXPECT_EQ(ItemDay(h, item), 0) << item;
    char out[8];
    // Numbers 27 and 40 each follow a December and belong to no block, and 116 lies past the last
    // item. They are errors, unlike an unused era slot, which answers empty or 0.
    for (uint16_t item : {27, 40, 116}) {
      EXPECT_EQ(QX_GetLocaleItem(h, out, item), QXERR_INVALID_CATEGORY) << item;
    }
  }
}

TEST_F(TimeReaders, LibraryItemsInEveryVariant) {
  TimePlan plan = ErasPlan(1);
  // The changed entries sit at the ends of their blocks, so a shifted index would show: day 0 is
  // item 1, and month 11 is item 28 + 11 = 39.
  plan.abbreviated_day_names[0] = "So";
  plan.month_names[11] = "Dezember";
  plan.am_string = "vorm.";
  Add("de_DE", plan);
  for (Variant v : kVariants) {
    SCOPED_TRACE(test_support::VariantName(v));
    HLOCALE h = Open("de_DE", v);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(ItemText(h, 1), u"So");
    EXPECT_EQ(ItemText(h, 39), u"Dezember");
    EXPECT_EQ(ItemText(h, 41), u"vorm.");
    EXPECT_EQ(ItemText(h, 47), u"%EY%m");
    EXPECT_EQ(ItemText(h, 48), u"%EC%Ey");
    // Era i, newest first, has its name at 49 + i, its second name at 65 + i, its start day at 81
    // + i and its end day at 97 + i. With three eras, 52, 68 and 84 are the first unused slots.
    EXPECT_EQ(ItemText(h, 49), u"N1");
    EXPECT_EQ(ItemText(h, 51), u"N3");
    EXPECT_EQ(ItemText(h, 52), u"");
    EXPECT_EQ(ItemText(h, 65), u"S1");
    EXPECT_EQ(ItemText(h, 67), u"S3");
    EXPECT_EQ(ItemText(h, 68), u"");
    EXPECT_EQ(ItemDay(h, 81), DayNumber(2019, 5, 1));
    EXPECT_EQ(ItemDay(h, 83), DayNumber(1926, 12, 25));
    EXPECT_EQ(ItemDay(h, 84), 0);
    EXPECT_EQ(ItemDay(h, 97), DayNumber(2030, 12, 31));
    EXPECT_EQ(ItemDay(h, 98), DayNumber(2019, 4, 30));
    EXPECT_EQ(ItemDay(h, 112), 0);
    EXPECT_EQ(ItemText(h, 113), u"before");
    EXPECT_EQ(ItemText(h, 114), u"after");
    EXPECT_EQ(ItemText(h, 115), u"%d.%m.%y");
    EXPECT_EQ(EraCountOf(h), 3u);
  }
}

// --- the era lookup ---

TEST_F(TimeReaders, ErasYearsAndLabels) {
  Add("january", ErasPlan(1));
  Add("anniversary", ErasPlan(0));
  struct Row {
    const char* stem;
    QXTime t;
    uint16_t result;
    const char16_t* name;  // of mode kEraName
    uint16_t era_year;
  };
  // Both border days belong to an era. Counting from January, 30 April 2019 gives 2019 - 1989 + 1
  // = 31. Counting by anniversary, 7 January 2019 gives 30, as only 29 full years have passed
  // since 8 January 1989.
  const Row rows[] = {
      {"january", Date(2020, 6, 1), kEraFound, u"N1", 2},
      {"january", Date(2019, 5, 1), kEraFound, u"N1", 1},
      {"january", Date(2019, 12, 31), kEraFound, u"N1", 1},
      {"january", Date(2030, 12, 31), kEraFound, u"N1", 12},
      {"january", Date(2019, 4, 30), kEraFound, u"N2", 31},
      // The first era year ends on 31 December; every 1 January begins a new one.
      {"january", Date(1989, 12, 31), kEraFound, u"N2", 1},
      {"january", Date(1990, 1, 1), kEraFound, u"N2", 2},
      {"january", Date(1926, 12, 25), kEraFound, u"N3", 1},
      {"january", Date(1927, 1, 1), kEraFound, u"N3", 2},
      // Each anniversary of the start begins a new era year.
      {"anniversary", Date(1990, 1, 7), kEraFound, u"N2", 1},
      {"anniversary", Date(1990, 1, 8), kEraFound, u"N2", 2},
      {"anniversary", Date(2019, 1, 7), kEraFound, u"N2", 30},
      {"anniversary", Date(2019, 4, 30), kEraFound, u"N2", 31},
      {"anniversary", Date(2030, 12, 31), kEraFound, u"N1", 12},
      // Outside: the labels and the record's year; a gap between eras is no era.
      {"january", Date(2031, 1, 1), kAfterEras, u"after", 2031},
      {"january", Date(1926, 12, 24), kBeforeEras, u"before", 1926},
      {"january", Date(1, 1, 1), kBeforeEras, u"before", 1},
      {"january", Date(1989, 1, 1), kNoEra, u"", 1989},
  };
  for (Variant v : kVariants) {
    for (const Row& row : rows) {
      SCOPED_TRACE(testing::Message() << test_support::VariantName(v) << " " << row.stem << " " << row.t.year << "-"
                                      << row.t.month + 1 << "-" << row.t.day);
      HLOCALE h = Open(row.stem, v);
      ASSERT_NE(h, nullptr);
      Lookup named = LookUp(h, kEraName, row.t);
      EXPECT_EQ(named.result, row.result);
      EXPECT_EQ(named.name, row.name);
      EXPECT_EQ(named.era_year, row.era_year);
      Lookup second = LookUp(h, kEraSecondName, row.t);
      EXPECT_EQ(second.result, row.result);
      if (row.result == kEraFound) {
        // The plan's second names differ from the first only in their leading letter, so N2
        // becomes S2. Outside the eras both modes give the same label.
        EXPECT_EQ(second.name, u"S" + std::u16string(row.name).substr(1));
      } else {
        EXPECT_EQ(second.name, row.name);
      }
    }
  }
}

TEST_F(TimeReaders, OneEraHasNoBeforeAndAnOpenEraCountsOn) {
  TimePlan open = ErasPlan(0);
  // The end year 0xFFFF lies beyond any date tried here, so even 9999 is still inside the era.
  open.eras = {EraPlan{2019, 5, 1, 0xFFFF, 12, 31, "R", "R"}};
  Add("open", open);
  for (Variant v : kVariants) {
    SCOPED_TRACE(test_support::VariantName(v));
    HLOCALE h = Open("open", v);
    ASSERT_NE(h, nullptr);
    Lookup before = LookUp(h, kEraName, Date(2019, 4, 30));
    // With a single era, an earlier date gives kNoEra although the plan has a label for it, and
    // the year stored is the calendar year.
    EXPECT_EQ(before.result, kNoEra);
    EXPECT_EQ(before.era_year, 2019);
    // 2524 - 2019 is 505, and the 506th era year starts only on 1 May, hence the change between
    // these two days.
    EXPECT_EQ(LookUp(h, kEraName, Date(2524, 4, 30)).era_year, 505);
    EXPECT_EQ(LookUp(h, kEraName, Date(2524, 5, 1)).era_year, 506);
    EXPECT_EQ(LookUp(h, kEraName, Date(9999, 12, 31)).era_year, 7981);
  }
}

TEST_F(TimeReaders, NamesAreCutToTheirDestination) {
  Add("january", ErasPlan(1));
  for (Variant v : kVariants) {
    SCOPED_TRACE(test_support::VariantName(v));
    HLOCALE h = Open("january", v);
    ASSERT_NE(h, nullptr);
    // The capacity counts the terminator: 2 leaves room for one character, 4 for three, and 1 for
    // the terminator alone.
    EXPECT_EQ(LookUp(h, kEraName, Date(2020, 1, 1), 2).name, u"N");
    EXPECT_EQ(LookUp(h, kEraName, Date(2031, 1, 1), 4).name, u"aft");
    EXPECT_EQ(LookUp(h, kEraName, Date(2031, 1, 1), 1).name, u"");
    // A null destination with capacity 0 asks for the result and era year only; both must still
    // come back, here 2020 - 2019 + 1 = 2.
    uint16_t era_year = 0;
    switch (v) {
      case Variant::kNarrow:
        EXPECT_EQ(EraLookup<Variant::kNarrow>(*ToLocale(h), nullptr, 0, kEraName, &era_year, Date(2020, 1, 1)),
                  kEraFound);
        break;
      case Variant::kWide:
        EXPECT_EQ(EraLookup<Variant::kWide>(*ToLocale(h), nullptr, 0, kEraName, &era_year, Date(2020, 1, 1)),
                  kEraFound);
        break;
      case Variant::kMulti:
        EXPECT_EQ(EraLookup<Variant::kMulti>(*ToLocale(h), nullptr, 0, kEraName, &era_year, Date(2020, 1, 1)),
                  kEraFound);
        break;
    }
    EXPECT_EQ(era_year, 2);
  }
}

TEST_F(TimeReaders, WithoutErasNoEra) {
  for (HLOCALE h : {QXN_GetSysLocale(), QXW_GetSysLocale(), QXM_GetSysLocale()}) {
    SCOPED_TRACE(test_support::VariantName(ToLocale(h)->variant()));
    Lookup none = LookUp(h, kEraName, Date(2020, 1, 1));
    EXPECT_EQ(none.result, kNoEra);
    // Having no eras at all differs from a date in a gap: both give kNoEra, but the gap stores the
    // calendar year and this case stores nothing.
    EXPECT_EQ(none.era_year, 0xABCD) << "untouched";
    EXPECT_EQ(EraCountOf(h), 0u);
  }
}

// --- the alternative digits ---

TEST_F(TimeReaders, AlternativeDigits) {
  Add("january", ErasPlan(1));
  TimePlan hundred;
  // Fills entries 0 to 99 with repeating letters. Entry 99 is 'A' + 99 % 26 = 'A' + 21, which is
  // V, and 100 is the first number past the end.
  for (int n = 0; n < 100; ++n) hundred.alt_digits.push_back(std::string(1, static_cast<char>('A' + n % 26)));
  Add("hundred", hundred);
  for (Variant v : kVariants) {
    SCOPED_TRACE(test_support::VariantName(v));
    HLOCALE h = Open("january", v);
    ASSERT_NE(h, nullptr);
    int found = -1;
    EXPECT_EQ(AltDigit(h, 0, &found), u"zero");
    EXPECT_EQ(found, 1);
    EXPECT_EQ(AltDigit(h, 2, &found), u"two");
    EXPECT_EQ(AltDigit(h, 3, &found), u"");
    EXPECT_EQ(found, 0) << "the list ends before 3";
    EXPECT_EQ(AltDigit(h, 99, &found), u"");
    EXPECT_EQ(found, 0);
    EXPECT_EQ(AltDigit(h, -1, &found), u"");
    EXPECT_EQ(found, 0);
    // Three units hold two letters and the terminator, so "one" is cut to "on", and a cut digit
    // still counts as found.
    EXPECT_EQ(AltDigit(h, 1, &found, 3), u"on");
    EXPECT_EQ(found, 1);
    HLOCALE full = Open("hundred", v);
    ASSERT_NE(full, nullptr);
    EXPECT_EQ(AltDigit(full, 99, &found), u"V");
    EXPECT_EQ(found, 1);
    EXPECT_EQ(AltDigit(full, 100, &found), u"");
    EXPECT_EQ(found, 0);
  }
  // The built-in locales carry no alternative digits, so even 0 is not found.
  for (HLOCALE h : {QXN_GetSysLocale(), QXW_GetSysLocale(), QXM_GetSysLocale()}) {
    int found = -1;
    EXPECT_EQ(AltDigit(h, 0, &found), u"");
    EXPECT_EQ(found, 0);
  }
}

}  // namespace
}  // namespace qxw32
