// What the time formatting and scanning suites share: a library of time records in every
// variant, the host zone fixed to one without a registry file, records of dates, and the three
// variants' entry points behind one call taking Latin-1 text (Wide widens each byte).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "library/writer/library_writer.h"
#include "library/writer/time_payload.h"
#include "library_fixture.h"
#include "qxw32.h"
#include "test_support.h"
#include "time/calendar.h"

namespace qxw32::test_support {

constexpr Variant kTimeVariants[] = {Variant::kNarrow, Variant::kWide, Variant::kMulti};

inline const char* VariantName(Variant v) {
  return v == Variant::kNarrow ? "Narrow" : v == Variant::kWide ? "Wide" : "Multibyte";
}

// A record of a Gregorian date (month 1-12) and time of day, with its weekday and yearDay.
inline QXTime At(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0) {
  QXTime t{};
  t.year = year;
  t.month = month - 1;
  t.day = day;
  t.hour = hour;
  t.minute = minute;
  t.second = second;
  t.millisecond = millisecond;
  const int64_t julian = DayNumber(year, month, day);
  t.weekday = WeekdayOfDayNumber(julian);
  t.yearDay = static_cast<int32_t>(julian - DayNumber(year, 1, 1));
  t.daylight = 0;
  return t;
}

struct Formatted {
  std::string text;
  uint16_t count;
};

inline std::u16string Widen(const std::string& bytes) {
  std::u16string units;
  for (char c : bytes) units += static_cast<char16_t>(static_cast<unsigned char>(c));
  return units;
}

inline std::string NarrowUnits(const std::u16string& units) {
  std::string bytes;
  for (char16_t c : units) {
    EXPECT_LT(c, 0x100) << "a unit beyond Latin-1";
    bytes += static_cast<char>(c);
  }
  return bytes;
}

// QX?_FmtStrTime of the variant into a buffer of max_len units.
inline Formatted FormatIn(HLOCALE h, Variant v, const std::string& format, const QXTime& t, uint16_t max_len = 256) {
  Formatted out{};
  if (v == Variant::kWide) {
    std::u16string dest(max_len + 1u, u'\x7F');
    out.count = QXW_FmtStrTime(h, dest.data(), Widen(format).c_str(), &t, max_len);
    EXPECT_EQ(dest[max_len], u'\x7F') << "written past maxLen";
    out.text = NarrowUnits(dest.substr(0, dest.find(u'\0')));
  } else {
    std::string dest(max_len + 1u, '\x7F');
    out.count = v == Variant::kNarrow ? QXN_FmtStrTime(h, dest.data(), format.c_str(), &t, max_len)
                                      : QXM_FmtStrTime(h, dest.data(), format.c_str(), &t, max_len);
    EXPECT_EQ(dest[max_len], '\x7F') << "written past maxLen";
    out.text = dest.substr(0, dest.find('\0'));
  }
  return out;
}

// QX?_ScanStrTime of the variant.
inline uint16_t ScanIn(HLOCALE h, Variant v, const std::string& input, const std::string& format, QXTime* t) {
  if (v == Variant::kWide) return QXW_ScanStrTime(h, Widen(input).c_str(), Widen(format).c_str(), t);
  if (v == Variant::kNarrow) return QXN_ScanStrTime(h, input.c_str(), format.c_str(), t);
  return QXM_ScanStrTime(h, input.c_str(), format.c_str(), t);
}

inline HLOCALE SystemLocaleOf(Variant v) {
  return v == Variant::kNarrow ? QXN_GetSysLocale() : v == Variant::kWide ? QXW_GetSysLocale() : QXM_GetSysLocale();
}

// Shift-JIS: the lead bytes 0x81-0x9F and 0xE0-0xFC.
inline std::vector<uint8_t> ShiftJisLeadBytes() {
  std::vector<uint8_t> map(32, 0);
  for (int b = 0x81; b <= 0xFC; ++b) {
    if (b <= 0x9F || b >= 0xE0) map[b >> 3] |= static_cast<uint8_t>(1u << (b & 7));
  }
  return map;
}

// Newest first: an era running to 2030, one before it, and after a gap the oldest; digits
// "a0".."a99", of which "a1" begins "a10".
inline writer::TimePlan ErasPlan(const char* era_date_format) {
  writer::TimePlan plan;
  plan.eras = {writer::EraPlan{2019, 5, 1, 2030, 12, 31, "N1", "S1"},
               writer::EraPlan{1989, 1, 8, 2019, 4, 30, "N2", "S2"},
               writer::EraPlan{1926, 12, 25, 1988, 12, 31, "N3", "S3"}};
  plan.before_eras_label = "before";
  plan.after_eras_label = "after";
  plan.era_date_format = era_date_format;
  plan.era_year_format = "%EC%Ey";
  for (int n = 0; n < 100; ++n) plan.alt_digits.push_back("a" + std::to_string(n));
  return plan;
}

// Time records of named plans in every variant, a zone of UTC without a registry file, and a
// client.
class TimeLocales : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("QX_REGISTRY", dir_.File("no-registry.reg").c_str(), 1);
    setenv("TZ", "UTC0", 1);
    ASSERT_EQ(_QX_InitClient(1, 1, 1), QXERR_OK);
  }
  void TearDown() override {
    for (HLOCALE h : opened_) {
      if (h != nullptr) EXPECT_EQ(QX_CloseLocale(&h), QXERR_OK);
    }
    QX_Exit();
  }

  static std::string BaseName(Variant v, const std::string& stem) {
    return stem + (v == Variant::kNarrow ? ".WIN1252" : v == Variant::kWide ? ".Unicode" : ".WIN932");
  }

  // A Shift-JIS plan has a Multibyte record only, with that code page's lead bytes.
  void Add(const std::string& stem, const writer::TimePlan& plan, bool shift_jis = false) {
    for (Variant v : kTimeVariants) {
      if (shift_jis && v != Variant::kMulti) continue;
      writer::LocalePlan locale = Locale(BaseName(v, stem), v);
      if (shift_jis) locale.lead_byte_map = ShiftJisLeadBytes();
      writer::CategoryRecordPlan record;
      record.name = BaseName(v, stem);
      record.description = "test time";
      record.payload = writer::BuildTimePayload(v, plan);
      locale.categories[kTime] = {record};
      plan_.locales.push_back(locale);
    }
  }

  HLOCALE Open(const std::string& stem, Variant v) {
    if (path_.empty()) {
      path_ = dir_.Write("time.qxl", writer::BuildLibrary(plan_));
      EXPECT_EQ(QX_SetLocaleLibrary(path_.c_str(), 1), QXERR_OK);
    }
    HLOCALE h = nullptr;
    EXPECT_EQ(QX_OpenLocale(&h, QXC_TIME, BaseName(v, stem).c_str()), QXERR_OK) << BaseName(v, stem);
    opened_.push_back(h);
    return h;
  }

  TempDir dir_;
  EnvironmentGuard registry_guard_{"QX_REGISTRY"};
  EnvironmentGuard tz_guard_{"TZ"};
  writer::LibraryPlan plan_;
  std::string path_;
  std::vector<HLOCALE> opened_;
};

}  // namespace qxw32::test_support
