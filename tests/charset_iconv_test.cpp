// The shipped character sets against glibc's iconv: every code of every set converts to the
// character iconv gives it and back, and conversions between any two sets agree with iconv
// through Unicode on a mebibyte of text.
#include <gtest/gtest.h>
#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "charset/character_set.h"
#include "charset_fixture.h"
#include "frame/client.h"
#include "tools/localedef/charmap.h"

namespace qxw32 {
namespace {

struct SetCase {
  const char* name;
  const char* iconv_name;  // also the machine's charmap of the set
  // Bytes the host's code page defines and iconv does not: the library gives them a character.
  std::vector<uint8_t> host_bytes;
};

const SetCase kSets[] = {
    {"DOS437", "IBM437", {}},
    {"DOS850", "IBM850", {}},
    {"DOS852", "IBM852", {}},
    {"DOS857", "IBM857", {}},
    {"DOS860", "IBM860", {}},
    {"DOS861", "IBM861", {}},
    {"DOS863", "IBM863", {}},
    {"DOS865", "IBM865", {}},
    {"DOS866", "IBM866", {}},
    {"ROMAN8", "HP-ROMAN8", {}},
    {"WIN1250", "CP1250", {}},
    {"WIN1251", "CP1251", {}},
    {"WIN1252", "CP1252", {0x81, 0x8D, 0x8F, 0x90, 0x9D}},
    {"WIN1253", "CP1253", {}},
    {"WIN1254", "CP1254", {}},
    {"WIN932", "WINDOWS-31J", {0x80, 0xA0, 0xFD, 0xFE, 0xFF}},
    {"WIN936", "GBK", {}},
    {"WIN949", "CP949", {}},
    {"WIN950", "BIG5", {}},
};

std::string CodeBytes(uint16_t code) {
  std::string bytes;
  if (code > 0xFF) bytes.push_back(static_cast<char>(code >> 8));
  bytes.push_back(static_cast<char>(code & 0xFF));
  return bytes;
}

std::string Hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof(text), "%04X", value);
  return text;
}

// One direction of glibc's iconv, reset before every use.
class Iconv {
 public:
  Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Iconv() {
    if (ok()) iconv_close(cd_);
  }
  Iconv(const Iconv&) = delete;
  Iconv& operator=(const Iconv&) = delete;
  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // The whole of input converted, or none when iconv refuses any of it.
  std::optional<std::string> Convert(const std::string& input) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    std::string output(input.size() * 4 + 8, '\0');
    char* in = const_cast<char*>(input.data());
    char* out = output.data();
    size_t in_left = input.size(), out_left = output.size();
    if (iconv(cd_, &in, &in_left, &out, &out_left) == static_cast<size_t>(-1) || in_left != 0) return std::nullopt;
    if (iconv(cd_, nullptr, nullptr, &out, &out_left) == static_cast<size_t>(-1)) return std::nullopt;
    output.resize(output.size() - out_left);
    return output;
  }

  // Input of fixed-size units converted, leaving out each unit iconv has no equivalent for. The
  // input goes to iconv a stretch of units at a time: AddressSanitizer's iconv checks all the
  // input it is handed at every call, which over a mebibyte with many units left out costs
  // seconds.
  std::string ConvertDropping(const std::string& input, size_t unit_bytes) {
    const size_t stretch_bytes = 1024 * unit_bytes;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    std::string output(input.size() * 2 + 8, '\0');
    char* in = const_cast<char*>(input.data());
    char* out = output.data();
    size_t in_left = input.size(), out_left = output.size();
    while (in_left != 0) {
      const size_t stretch = std::min(in_left, stretch_bytes);
      size_t stretch_left = stretch;
      const size_t converted = iconv(cd_, &in, &stretch_left, &out, &out_left);
      in_left -= stretch - stretch_left;
      if (converted != static_cast<size_t>(-1)) continue;
      if (errno != EILSEQ || in_left < unit_bytes) break;
      in += unit_bytes;
      in_left -= unit_bytes;
    }
    output.resize(output.size() - out_left);
    return output;
  }

 private:
  iconv_t cd_;
};

// The one UTF-16 unit of converted text, or 0 when it is none or more than one.
uint16_t OneUnit(const std::optional<std::string>& units) {
  if (!units || units->size() != 2) return 0;
  return static_cast<uint16_t>(static_cast<uint8_t>((*units)[0]) | static_cast<uint8_t>((*units)[1]) << 8);
}

std::string UnitBytes(uint16_t unit) { return std::string{static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)}; }

// Bytes as a code of the set: one byte, or a pair lead first; 0 when they are neither.
uint16_t CodeOf(const std::string& bytes) {
  if (bytes.size() == 1) return static_cast<uint8_t>(bytes[0]);
  if (bytes.size() == 2) return static_cast<uint16_t>(static_cast<uint8_t>(bytes[0]) << 8 | static_cast<uint8_t>(bytes[1]));
  return 0;
}

class ShippedSets : public test_support::CharsetClientTest {
 protected:
  void SetUp() override {
    CharsetClientTest::SetUp();
    std::string path = (test_support::SourceDataDir() / "charsets.qxl").string();
    ASSERT_EQ(QX_SetLocaleLibrary(path.c_str(), 1), QXERR_OK);
  }
};

// The codes a check walks: every single byte, and every pair the set defines or, with_charmap,
// the charmap does.
std::set<uint16_t> CodesOf(const SetCase& set_case, TCharacterSet& set, bool with_charmap) {
  std::set<uint16_t> codes;
  for (uint16_t b = 1; b < 256; ++b) codes.insert(b);
  if (set.Kind() != kMultiByteSet) return codes;
  if (with_charmap) {
    localedef::Charmap charmap;
    localedef::Diagnostics diagnostics;
    EXPECT_TRUE(charmap.Load(set_case.iconv_name, diagnostics));
    for (const auto& [bytes, character] : charmap.byte_sequences()) {
      if (uint16_t code = CodeOf(bytes); code > 0xFF) codes.insert(code);
    }
  }
  for (uint32_t code = 0x100; code <= 0xFFFF; ++code) {
    if (set.ToUnicode(static_cast<uint16_t>(code)) != 0) codes.insert(static_cast<uint16_t>(code));
  }
  return codes;
}

// The characters iconv writes into the set although no code of the set reads as them: one-way
// fallbacks of its own (WINDOWS-31J writes U+00A3 as the full-width U+FFE1). The library has no
// code for them and treats them as characters without equivalent.
std::set<uint16_t> IconvFallbacks(const SetCase& set_case, TCharacterSet& set, const std::vector<uint16_t>& candidates) {
  std::set<uint16_t> fallbacks;
  Iconv encode(set_case.iconv_name, "UTF-16LE");
  EXPECT_TRUE(encode.ok());
  for (uint16_t unicode : candidates) {
    if ((unicode >= 0xD800 && unicode <= 0xDFFF) || set.FromUnicode(unicode) != 0) continue;
    if (encode.Convert(UnitBytes(unicode))) fallbacks.insert(unicode);
  }
  return fallbacks;
}

std::vector<uint16_t> EveryCharacter() {
  std::vector<uint16_t> all;
  for (uint32_t unicode = 1; unicode <= 0xFFFF; ++unicode) all.push_back(static_cast<uint16_t>(unicode));
  return all;
}

// Every code converts to iconv's character and every character back to iconv's code. Two kinds
// of difference are the library's by design and counted apart: the host bytes of the case, and
// characters with several codes, for which the library answers the last code of its table where
// iconv answers the one its charmap marks reversible (both codes read as the character).
TEST_F(ShippedSets, EveryCodeAgreesWithIconv) {
  for (const SetCase& set_case : kSets) {
    SCOPED_TRACE(set_case.name);
    TCharacterSet* set = CreateCharacterSet(set_case.name, CurrentClient());
    ASSERT_NE(set, nullptr);
    ASSERT_TRUE(set->IsValid());
    Iconv decode("UTF-16LE", set_case.iconv_name), encode(set_case.iconv_name, "UTF-16LE");
    ASSERT_TRUE(decode.ok() && encode.ok());
    size_t codes = 0, forward_same = 0, host = 0, characters = 0, backward_same = 0, several_codes = 0;
    std::vector<std::string> faults;
    for (uint16_t code : CodesOf(set_case, *set, true)) {
      ++codes;
      uint16_t ours = set->ToUnicode(code);
      uint16_t theirs = OneUnit(decode.Convert(CodeBytes(code)));
      bool host_byte = code <= 0xFF && std::count(set_case.host_bytes.begin(), set_case.host_bytes.end(), code) != 0;
      if (ours == theirs) {
        ++forward_same;
      } else if (host_byte && theirs == 0) {
        ++host;
      } else {
        faults.push_back("code " + Hex(code) + " -> " + Hex(ours) + ", iconv " + Hex(theirs));
      }
      if (ours == 0 || host_byte) continue;
      ++characters;
      uint16_t back = set->FromUnicode(ours);
      uint16_t iconv_back = 0;
      if (std::optional<std::string> bytes = encode.Convert(UnitBytes(ours))) iconv_back = CodeOf(*bytes);
      if (back == iconv_back) {
        ++backward_same;
      } else if (set->ToUnicode(back) == ours && set->ToUnicode(iconv_back) == ours) {
        ++several_codes;
      } else {
        faults.push_back("U+" + Hex(ours) + " -> " + Hex(back) + ", iconv " + Hex(iconv_back));
      }
    }
    const std::set<uint16_t> fallbacks = IconvFallbacks(set_case, *set, EveryCharacter());
    std::string fallback_list;
    for (uint16_t unicode : fallbacks) fallback_list += " U+" + Hex(unicode);
    EXPECT_EQ(host, set_case.host_bytes.size());
    EXPECT_TRUE(faults.empty()) << faults.size() << " differences, the first: " << faults.front();
    RecordProperty(set_case.name, "to Unicode: " + std::to_string(forward_same) + " of " + std::to_string(codes) +
                                      " codes as iconv, " + std::to_string(host) + " host bytes iconv refuses; back: " +
                                      std::to_string(backward_same) + " of " + std::to_string(characters) +
                                      " codes' characters to iconv's code, " + std::to_string(several_codes) +
                                      " to another code of the same character; iconv's own fallbacks:" +
                                      (fallback_list.empty() ? std::string(" none") : fallback_list));
    delete set;
  }
}

// --- Conversions between two sets ---

constexpr size_t kTextBytes = 1 << 20;
constexpr size_t kCharsPerCall = 4096;

struct Pair {
  const SetCase* source;
  const SetCase* target;
};

std::vector<Pair> AllPairs() {
  std::vector<Pair> pairs;
  for (const SetCase& source : kSets) {
    for (const SetCase& target : kSets) {
      if (&source != &target) pairs.push_back({&source, &target});
    }
  }
  return pairs;
}

// The characters of the host bytes, which iconv has no code for in any set.
bool IsHostCharacter(uint16_t unicode) {
  for (const SetCase& set_case : kSets) {
    for (uint8_t b : set_case.host_bytes) {
      if (unicode == b || (std::strcmp(set_case.name, "WIN932") == 0 && unicode >= 0xF8F0 && unicode <= 0xF8F3)) {
        return true;
      }
    }
  }
  return false;
}

// Names the pair in test listings, rather than its bytes.
void PrintTo(const Pair& pair, std::ostream* out) { *out << pair.source->name << " -> " << pair.target->name; }

class SetPairs : public ShippedSets, public ::testing::WithParamInterface<Pair> {};

// A mebibyte of the source set's characters, in a fixed pseudo-random order, converted under
// DEFAULT: what the library writes reads as the same Unicode text as what iconv writes when it
// leaves out the characters the target lacks. The characters iconv has fallbacks for in the
// target are left out of the text, and so are the host bytes' characters, which iconv reads in
// no set.
TEST_P(SetPairs, AgreeWithIconvThroughUnicode) {
  const SetCase& from = *GetParam().source;
  const SetCase& to = *GetParam().target;
  TCharacterSet* source = CreateCharacterSet(from.name, CurrentClient());
  TCharacterSet* target = CreateCharacterSet(to.name, CurrentClient());
  ASSERT_TRUE(source != nullptr && source->IsValid() && target != nullptr && target->IsValid());
  std::vector<uint16_t> codes, characters;
  for (uint16_t code : CodesOf(from, *source, false)) {
    uint16_t unicode = source->ToUnicode(code);
    if (unicode == 0 || IsHostCharacter(unicode)) continue;
    codes.push_back(code);
    characters.push_back(unicode);
  }
  const std::set<uint16_t> fallbacks = IconvFallbacks(to, *target, characters);
  std::vector<uint16_t> alphabet;
  for (size_t i = 0; i < codes.size(); ++i) {
    if (fallbacks.count(characters[i]) == 0) alphabet.push_back(codes[i]);
  }
  delete source;
  delete target;
  ASSERT_FALSE(alphabet.empty());
  std::vector<std::string> calls;  // the text, cut where the library is called
  std::string text;
  uint32_t seed = 12345;
  text.reserve(kTextBytes + 2 * kCharsPerCall);
  while (text.size() < kTextBytes) {
    std::string call;
    call.reserve(2 * kCharsPerCall);
    for (size_t i = 0; i < kCharsPerCall; ++i) {
      seed = seed * 1103515245u + 12345u;
      uint16_t code = alphabet[(seed >> 8) % alphabet.size()];
      if (code > 0xFF) call.push_back(static_cast<char>(code >> 8));
      call.push_back(static_cast<char>(code & 0xFF));
    }
    text += call;
    calls.push_back(std::move(call));
  }

  HCONVERSION h = nullptr;
  ASSERT_EQ(QX_OpenConversion(&h, from.name, to.name, "DEFAULT"), QXERR_OK);
  std::string ours;
  std::vector<uint8_t> out(0xFFFF);
  for (const std::string& call : calls) {
    unsigned short count = kCharsPerCall;
    ASSERT_EQ(QX_BufferConvert(h, out.data(), static_cast<unsigned short>(out.size()), call.data(), &count), QXERR_OK);
    ASSERT_EQ(count, kCharsPerCall);
    // BufferConvert writes no terminator, and the text holds no zero: the output is what
    // precedes the first byte the call left untouched.
    ours.append(reinterpret_cast<const char*>(out.data()), std::strlen(reinterpret_cast<const char*>(out.data())));
    std::memset(out.data(), 0, out.size());
  }
  EXPECT_EQ(QX_CloseConversion(h), QXERR_OK);

  // glibc's wide characters are its pivot, so each of these is one step of iconv: with two, a
  // character left out makes iconv redo the first step up to it.
  Iconv to_unicode("WCHAR_T", from.iconv_name), from_unicode(to.iconv_name, "WCHAR_T");
  Iconv read_target("WCHAR_T", to.iconv_name);
  ASSERT_TRUE(to_unicode.ok() && from_unicode.ok() && read_target.ok());
  std::optional<std::string> unicode = to_unicode.Convert(text);
  ASSERT_TRUE(unicode.has_value());
  std::string theirs = from_unicode.ConvertDropping(*unicode, sizeof(wchar_t));
  std::optional<std::string> ours_read = read_target.Convert(ours);
  std::optional<std::string> theirs_read = read_target.Convert(theirs);
  ASSERT_TRUE(ours_read.has_value()) << "iconv cannot read what the library wrote";
  ASSERT_TRUE(theirs_read.has_value());
  std::wstring_view ours_text(reinterpret_cast<const wchar_t*>(ours_read->data()), ours_read->size() / sizeof(wchar_t));
  std::wstring_view theirs_text(reinterpret_cast<const wchar_t*>(theirs_read->data()),
                                theirs_read->size() / sizeof(wchar_t));
  size_t at = 0;
  while (at < ours_text.size() && at < theirs_text.size() && ours_text[at] == theirs_text[at]) ++at;
  EXPECT_TRUE(at == ours_text.size() && at == theirs_text.size())
      << "the texts part at character " << at << ": library "
      << (at < ours_text.size() ? "U+" + Hex(static_cast<uint32_t>(ours_text[at])) : "end") << ", iconv "
      << (at < theirs_text.size() ? "U+" + Hex(static_cast<uint32_t>(theirs_text[at])) : "end");
}

INSTANTIATE_TEST_SUITE_P(Shipped, SetPairs, ::testing::ValuesIn(AllPairs()),
                         [](const ::testing::TestParamInfo<Pair>& info) {
                           return std::string(info.param.source->name) + "_to_" + info.param.target->name;
                         });

}  // namespace
}  // namespace qxw32
