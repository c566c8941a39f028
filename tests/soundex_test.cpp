// Soundex in the three variants: phonetic codes and their similarity under the built-in data,
// under library locales with the classic code table, with double-byte letters, and under the
// shipped locales.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "library/writer/ctype_payload.h"
#include "library/writer/soundex_payload.h"
#include "library_fixture.h"
#include "payload_load_support.h"
#include "shipped_locales.h"
#include "test_support.h"

namespace qxw32 {
namespace {

using test_support::ClientTest;
using test_support::TempDir;
using test_support::VariantName;

constexpr Variant kVariants[] = {Variant::kNarrow, Variant::kWide, Variant::kMulti};
constexpr int kUnlimited = -1;

// Fullwidth a and A: U+FF41 and U+FF21 in Wide, 0x8281 and 0x8260 in Shift JIS.
constexpr uint16_t kWideSmallA = 0xFF41, kWideCapitalA = 0xFF21;
constexpr uint16_t kMultiSmallA = 0x8281, kMultiCapitalA = 0x8260;

// The classic codes: b f p v 1, c g j k q s x z 2, d t 3, l 4, m n 5, r 6, the rest 0.
constexpr char kClassicCodes[] = "01230120022455012623010202";

std::u16string Widened(const std::string& bytes) {
  std::u16string wide;
  for (char c : bytes) wide += static_cast<char16_t>(static_cast<unsigned char>(c));
  return wide;
}

// The phonetic code of an ASCII word (Wide: one unit per byte) in the variant of h, read back
// as bytes; count kUnlimited takes the whole word. The destination has exactly the documented
// size, so that the sanitizer sees a code that overruns it.
std::string CodeOf(Variant v, HLOCALE h, const std::string& word, int count = kUnlimited) {
  const auto n = static_cast<unsigned short>(count);
  if (v == Variant::kWide) {
    QXWCHAR out[QX_SOUNDEX_CODE_SIZE];
    const std::u16string wide = Widened(word);
    QXWCHAR* answered = count == kUnlimited ? QXW_StrSoundex(h, out, wide.c_str()) : QXW_StrnSoundex(h, out, wide.c_str(), n);
    EXPECT_EQ(answered, out);
    std::string bytes;
    for (const QXWCHAR* p = out; *p != 0; ++p) bytes += static_cast<char>(*p <= 0xFF ? *p : '?');
    return bytes;
  }
  if (v == Variant::kNarrow) {
    char out[QX_SOUNDEX_CODE_SIZE];
    char* answered = count == kUnlimited ? QXN_StrSoundex(h, out, word.c_str()) : QXN_StrnSoundex(h, out, word.c_str(), n);
    EXPECT_EQ(answered, out);
    return out;
  }
  char out[QXM_SOUNDEX_CODE_SIZE];
  char* answered = count == kUnlimited ? QXM_StrSoundex(h, out, word.c_str()) : QXM_StrnSoundex(h, out, word.c_str(), n);
  EXPECT_EQ(answered, out);
  return out;
}

short SimilarityOf(Variant v, HLOCALE h, const std::string& a, const std::string& b, int count = kUnlimited) {
  const auto n = static_cast<unsigned short>(count);
  if (v == Variant::kWide) {
    const std::u16string wa = Widened(a), wb = Widened(b);
    return count == kUnlimited ? QXW_StrSoundexCmp(h, wa.c_str(), wb.c_str())
                               : QXW_StrnSoundexCmp(h, wa.c_str(), wb.c_str(), n);
  }
  if (v == Variant::kNarrow) {
    return count == kUnlimited ? QXN_StrSoundexCmp(h, a.c_str(), b.c_str()) : QXN_StrnSoundexCmp(h, a.c_str(), b.c_str(), n);
  }
  return count == kUnlimited ? QXM_StrSoundexCmp(h, a.c_str(), b.c_str()) : QXM_StrnSoundexCmp(h, a.c_str(), b.c_str(), n);
}

unsigned SoundexOf(Variant v, HLOCALE h, uint16_t ch) {
  return v == Variant::kNarrow ? QXN_ToSoundex(h, static_cast<unsigned char>(ch))
         : v == Variant::kWide ? QXW_ToSoundex(h, ch)
                               : QXM_ToSoundex(h, ch);
}

HLOCALE SystemHandle(Variant v) {
  return v == Variant::kNarrow ? QXN_GetSysLocale() : v == Variant::kWide ? QXW_GetSysLocale() : QXM_GetSysLocale();
}

class SoundexBuiltIn : public ClientTest {};

TEST_F(SoundexBuiltIn, CodesAreTheFirstLetterAndZeros) {
  struct Case {
    const char* word;
    const char* code;
  } cases[] = {{"robert", "R000"}, {"  x", "X000"}, {"", "0000"}, {"123", "0000"}, {"Z", "Z000"}};
  for (Variant v : kVariants) {
    HLOCALE h = SystemHandle(v);
    for (const Case& c : cases) {
      SCOPED_TRACE(VariantName(v) + " '" + c.word + "'");
      EXPECT_EQ(CodeOf(v, h, c.word), c.code);
    }
    EXPECT_EQ(SoundexOf(v, h, 'b'), 0u);
    // Every code is the first letter and "000", so words that share the first letter are alike.
    EXPECT_EQ(SimilarityOf(v, h, "robert", "rupert"), 4);
    EXPECT_EQ(SimilarityOf(v, h, "robert", "tymczak"), 3);
  }
}

// One locale per variant with the classic code table. The ctype comes from the library too:
// ASCII letters and, in Wide and Multibyte, the fullwidth letters with their upper case; '@' is
// a letter of class 0x400 alone, with code 2; Multibyte has the Shift JIS lead bytes.
class SoundexLibrary : public ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    writer::LibraryPlan library;
    for (Variant v : kVariants) library.locales.push_back(LocaleFor(v));
    path_ = dir_.Write("soundex.qxl", writer::BuildLibrary(library));
    ASSERT_EQ(QX_SetLocaleLibrary(path_.c_str(), 1), QXERR_OK);
    for (Variant v : kVariants) {
      HLOCALE h = nullptr;
      ASSERT_EQ(QX_OpenLocale(&h, QXC_CTYPE | QXC_soundex, NameOf(v)), QXERR_OK);
      handles_[static_cast<int>(v)] = h;
    }
  }
  void TearDown() override {
    for (HLOCALE h : handles_) {
      if (h != nullptr) {
        EXPECT_EQ(QX_CloseLocale(&h), QXERR_OK);
      }
    }
    ClientTest::TearDown();
  }
  HLOCALE Handle(Variant v) const { return handles_[static_cast<int>(v)]; }

  static const char* NameOf(Variant v) {
    return v == Variant::kNarrow ? "sx_NN.TEST" : v == Variant::kWide ? "sx_WW.TEST" : "sx_MM.TEST";
  }

 private:
  static writer::LocalePlan LocaleFor(Variant v) {
    writer::CtypePlan ctype;
    ctype.class_names = {"space", "digit", "lower", "upper", "xdigit", "cntrl", "punct", "blank"};
    writer::TranslationPlan upper{"toupper", {}, {}};
    writer::SoundexPlan soundex;
    for (uint16_t i = 0; i < 26; ++i) {
      const auto code = static_cast<uint8_t>(kClassicCodes[i] - '0');
      std::vector<std::pair<int, int>> cases = {{'a' + i, 'A' + i}};
      if (v == Variant::kWide) cases.push_back({kWideSmallA + i, kWideCapitalA + i});
      if (v == Variant::kMulti) cases.push_back({kMultiSmallA + i, kMultiCapitalA + i});
      for (auto [small, capital] : cases) {
        ctype.class_values[small] = QX_CLASS_LOWER;
        ctype.class_values[capital] = QX_CLASS_UPPER;
        upper.entries[small] = capital;
        if (code != 0) soundex.codes[small] = soundex.codes[capital] = code;
      }
    }
    ctype.class_values[' '] = QX_CLASS_BLANK | QX_CLASS_SPACE;
    ctype.class_values['\t'] = QX_CLASS_BLANK | QX_CLASS_SPACE;
    for (uint16_t digit = '0'; digit <= '9'; ++digit) ctype.class_values[digit] = QX_CLASS_DIGIT;
    ctype.class_values['@'] = 0x400;
    soundex.codes['@'] = 2;
    ctype.translations = {upper};

    writer::LocalePlan locale = test_support::Locale(NameOf(v), v);
    if (v == Variant::kMulti) {
      locale.lead_byte_map.assign(32, 0);
      for (unsigned b = 0x81; b <= 0x9F; ++b) writer::SetBit(locale.lead_byte_map, b);
    }
    std::vector<uint8_t> ctype_payload = writer::BuildCtypePayload(v, ctype);
    std::vector<uint8_t> soundex_payload = writer::BuildSoundexPayload(v, soundex);
    EXPECT_FALSE(ctype_payload.empty());
    EXPECT_FALSE(soundex_payload.empty());
    locale.categories[kCtype] = {{NameOf(v), "letters for soundex", 1, 0, ctype_payload}};
    locale.categories[kSoundex] = {{NameOf(v), "classic codes", 1, 0, soundex_payload}};
    return locale;
  }

  TempDir dir_;
  std::string path_;
  HLOCALE handles_[4] = {};
};

TEST_F(SoundexLibrary, PhoneticCodes) {
  struct Case {
    const char* word;
    int count;
    const char* code;
  } cases[] = {
      {"Robert", kUnlimited, "R163"},
      {"robert", kUnlimited, "R163"},
      {"Rupert", kUnlimited, "R163"},
      {"Tymczak", kUnlimited, "T522"},
      // The first letter's own code holds back neither the f nor the second l.
      {"Pfister", kUnlimited, "P123"},
      {"Lloyd", kUnlimited, "L430"},
      {"lloyd", kUnlimited, "L430"},
      {"Lee", kUnlimited, "L000"},
      // A letter of code 0 ends a run: the c after the h is stored again.
      {"Ashcraft", kUnlimited, "A226"},
      {"Jackson", kUnlimited, "J250"},
      {"Gutierrez", kUnlimited, "G362"},
      // A character that is not a letter ends the word.
      {"Rob-ert", kUnlimited, "R100"},
      {"Ro3bert", kUnlimited, "R000"},
      {"  \tRobert", kUnlimited, "R163"},
      {" 1Robert", kUnlimited, "0000"},
      {"", kUnlimited, "0000"},
      {"123", kUnlimited, "0000"},
      {"   ", kUnlimited, "0000"},
      {"@bc", kUnlimited, "@120"},
      {"b@c", kUnlimited, "B200"},
      // Of count characters, the letters after the first take part before position count - 1.
      {"Robert", 0, "0000"},
      {"Robert", 1, "R000"},
      {"Robert", 2, "R000"},
      {"Robert", 3, "R000"},
      {"Robert", 4, "R100"},
      {"Robert", 6, "R160"},
      {"Robert", 7, "R163"},
      {"Robert", 65535, "R163"},
      {"  Robert", 2, "0000"},
      {"  Robert", 3, "R000"},
      {"", 5, "0000"},
  };
  for (Variant v : kVariants) {
    for (const Case& c : cases) {
      SCOPED_TRACE(VariantName(v) + " '" + c.word + "' count " + std::to_string(c.count));
      EXPECT_EQ(CodeOf(v, Handle(v), c.word, c.count), c.code);
    }
  }
}

TEST_F(SoundexLibrary, Similarity) {
  struct Case {
    const char* a;
    const char* b;
    int count;
    short similarity;
  } cases[] = {
      {"Robert", "Rupert", kUnlimited, 4},
      {"", "123", kUnlimited, 4},
      {"Lee", "Robert", kUnlimited, 0},  // L000 and R163
      {"Robert", "Tymczak", kUnlimited, 0},
      {"Robert", "Rubin", kUnlimited, 2},    // R163 and R150: the first letter and the 1
      {"Smith", "Schmidt", kUnlimited, 3},   // S530 and S253: 5 and 3 in order
      {"Robert", "Tobert", kUnlimited, 3},   // R163 and T163
      {"Robert", "Tobert", 3, 3},            // R000 and T000
      {"Robert", "Rubin", 3, 4},             // both R000
      {"Robert", "Rubin", 6, 3},             // R160 and R150: the 1, and the 0 after it
  };
  for (Variant v : kVariants) {
    for (const Case& c : cases) {
      SCOPED_TRACE(VariantName(v) + " " + c.a + " / " + c.b + " count " + std::to_string(c.count));
      EXPECT_EQ(SimilarityOf(v, Handle(v), c.a, c.b, c.count), c.similarity);
    }
  }
}

TEST_F(SoundexLibrary, CharacterCodes) {
  for (Variant v : kVariants) {
    SCOPED_TRACE(VariantName(v));
    HLOCALE h = Handle(v);
    EXPECT_EQ(SoundexOf(v, h, 'b'), 1u);
    EXPECT_EQ(SoundexOf(v, h, 'R'), 6u);
    EXPECT_EQ(SoundexOf(v, h, 'a'), 0u);
    EXPECT_EQ(SoundexOf(v, h, '@'), 2u);
    EXPECT_EQ(SoundexOf(v, h, 0), 0u);
  }
  EXPECT_EQ(QXW_ToSoundex(Handle(Variant::kWide), kWideSmallA + 17), 6u);
  EXPECT_EQ(QXW_ToSoundex(Handle(Variant::kWide), 0x4E00), 0u);
  EXPECT_EQ(QXM_ToSoundex(Handle(Variant::kMulti), kMultiCapitalA + 17), 6u);
}

// "robert" in fullwidth letters: Shift JIS 0x82 0x92, 0x82 0x8F, ...; its upper-case R is
// 0x82 0x71, whose second byte reads as 'q'.
constexpr char kMultiRobert[] = "\x82\x92\x82\x8F\x82\x82\x82\x85\x82\x92\x82\x94";
constexpr char kMultiRob[] = "\x82\x92\x82\x8F\x82\x82";

TEST_F(SoundexLibrary, MultibyteDoubleByteLetters) {
  HLOCALE h = Handle(Variant::kMulti);
  struct Case {
    std::string word;
    int count;
    std::string code;
  } cases[] = {
      {kMultiRobert, kUnlimited, "\x82\x71" "163"},
      {std::string("\x82\x92") + "obert", kUnlimited, "\x82\x71" "163"},
      {std::string("r") + (kMultiRobert + 2), kUnlimited, "R163"},
      // Counts are characters: four take the first letter, o and b.
      {kMultiRobert, 4, "\x82\x71" "100"},
      {kMultiRobert, 3, "\x82\x71" "000"},
      // A lead byte before the terminator is a character of its own, and no letter.
      {"r\x82", kUnlimited, "R000"},
      {"\x82", kUnlimited, "0000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.word) + " count " + std::to_string(c.count));
    EXPECT_EQ(CodeOf(Variant::kMulti, h, c.word, c.count), c.code);
  }
  // The first letters compare as characters, the rest by byte position: the 0x71 of a
  // double-byte R is searched for among the other code's bytes like a digit.
  EXPECT_EQ(QXM_StrSoundexCmp(h, kMultiRobert, "\x82\x92" "upert"), 4);
  EXPECT_EQ(QXM_StrSoundexCmp(h, kMultiRobert, "Robert"), 2);  // 82 71 '1' '6' against 'R' '1' '6' '3'
  EXPECT_EQ(QXM_StrSoundexCmp(h, kMultiRobert, kMultiRob), 3);  // 0x71 and '1' found, '6' not
  EXPECT_EQ(QXM_StrnSoundexCmp(h, kMultiRobert, kMultiRob, 4), 4);
  // The search runs to the end of the other code, so it finds the 3 in byte 4 of this one.
  EXPECT_EQ(QXM_StrSoundexCmp(h, "Rd", kMultiRobert), 1);
}

TEST_F(SoundexLibrary, WideFullwidthLetters) {
  HLOCALE h = Handle(Variant::kWide);
  const std::u16string robert = u"\uFF52\uFF4F\uFF42\uFF45\uFF52\uFF54";
  QXWCHAR out[QX_SOUNDEX_CODE_SIZE];
  EXPECT_EQ(QXW_StrSoundex(h, out, robert.c_str()), out);
  EXPECT_EQ(std::u16string(out), u"\uFF32" u"163");
  // Positions are characters: the digits line up with those of the ASCII word.
  EXPECT_EQ(QXW_StrSoundexCmp(h, robert.c_str(), u"Robert"), 3);
}

TEST_F(SoundexLibrary, NullArguments) {
  for (Variant v : kVariants) {
    SCOPED_TRACE(VariantName(v));
    HLOCALE h = Handle(v);
    char narrow[QXM_SOUNDEX_CODE_SIZE];
    QXWCHAR wide[QX_SOUNDEX_CODE_SIZE];
    switch (v) {
      case Variant::kNarrow:
        EXPECT_EQ(QXN_StrSoundex(h, nullptr, "Robert"), nullptr);
        EXPECT_EQ(QXN_StrnSoundex(h, nullptr, "Robert", 3), nullptr);
        EXPECT_STREQ(QXN_StrSoundex(h, narrow, nullptr), "0000");
        EXPECT_EQ(QXN_StrSoundexCmp(h, nullptr, ""), 4);
        EXPECT_EQ(QXN_StrnSoundexCmp(h, "Robert", nullptr, 9), 0);
        break;
      case Variant::kWide:
        EXPECT_EQ(QXW_StrSoundex(h, nullptr, u"Robert"), nullptr);
        EXPECT_EQ(QXW_StrnSoundex(h, nullptr, u"Robert", 3), nullptr);
        EXPECT_EQ(std::u16string(QXW_StrSoundex(h, wide, nullptr)), u"0000");
        EXPECT_EQ(QXW_StrSoundexCmp(h, nullptr, u""), 4);
        EXPECT_EQ(QXW_StrnSoundexCmp(h, u"Robert", nullptr, 9), 0);
        break;
      default:
        EXPECT_EQ(QXM_StrSoundex(h, nullptr, "Robert"), nullptr);
        EXPECT_EQ(QXM_StrnSoundex(h, nullptr, "Robert", 3), nullptr);
        EXPECT_STREQ(QXM_StrSoundex(h, narrow, nullptr), "0000");
        EXPECT_EQ(QXM_StrSoundexCmp(h, nullptr, ""), 4);
        EXPECT_EQ(QXM_StrnSoundexCmp(h, "Robert", nullptr, 9), 0);
        break;
    }
  }
}

#ifdef QXW32_BUILT_DATA_REGISTRY

class ShippedSoundex : public test_support::ShippedLocales {};

// The compiled locales give every letter the classic code of the letter it collates with.
TEST_F(ShippedSoundex, CodesOfTheShippedLocales) {
  struct Case {
    const char* locale;
    Variant variant;
    const char* word;
    const char* code;
  } cases[] = {
      {"en_US.WIN1252", Variant::kNarrow, "Robert", "R163"},
      {"en_US.WIN1252", Variant::kNarrow, "Tymczak", "T522"},
      {"de_DE.WIN1252", Variant::kNarrow, "M\xFCller", "M460"},
      {"fr_FR.WIN1252", Variant::kNarrow, "\xE7" "a", "\xC7" "000"},
      {"fr_FR.WIN1252", Variant::kNarrow, "Fran\xE7ois", "F652"},
      {"ja_JP.WIN932", Variant::kMulti, "Pfister", "P123"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.locale) + " " + c.word);
    HLOCALE h = nullptr;
    ASSERT_EQ(QX_OpenLocale(&h, QXC_ALL, c.locale), QXERR_OK);
    EXPECT_EQ(CodeOf(c.variant, h, c.word), c.code);
    EXPECT_EQ(QX_CloseLocale(&h), QXERR_OK);
  }
  HLOCALE wide = nullptr;
  ASSERT_EQ(QX_OpenLocale(&wide, QXC_ALL, "de_DE.Unicode"), QXERR_OK);
  QXWCHAR out[QX_SOUNDEX_CODE_SIZE];
  EXPECT_EQ(std::u16string(QXW_StrSoundex(wide, out, u"m\u00FCller")), u"M460");
  EXPECT_EQ(QX_CloseLocale(&wide), QXERR_OK);
}

// Japanese orders the fullwidth letters apart from the ASCII ones, so only the ASCII letters
// have codes; a fullwidth first letter still leads the code, in two bytes.
TEST_F(ShippedSoundex, DoubleByteFirstLetterUnderJapanese) {
  HLOCALE h = nullptr;
  ASSERT_EQ(QX_OpenLocale(&h, QXC_ALL, "ja_JP.WIN932"), QXERR_OK);
  const char word[] = "\x82\x92" "obert";  // fullwidth r, then ASCII
  char out[QXM_SOUNDEX_CODE_SIZE];
  EXPECT_EQ(std::string(QXM_StrSoundex(h, out, word)), "\x82\x71" "163");
  EXPECT_EQ(QXM_ToSoundex(h, 'b'), 1u);
  EXPECT_EQ(QXM_StrSoundexCmp(h, word, "Robert"), 2);
  EXPECT_EQ(QXM_StrSoundexCmp(h, word, "\x82\x71" "upert"), 4);
  EXPECT_EQ(QX_CloseLocale(&h), QXERR_OK);
}

#endif  // QXW32_BUILT_DATA_REGISTRY

}  // namespace
}  // namespace qxw32
