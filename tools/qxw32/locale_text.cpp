/*
 * Carries text between the encoding the user works in and the codes of an open locale. Ready comes
 * first: it settles the unit size and opens in_, and out_ only when output is asked for. In and
 * Out take a null converter to mean that the bytes are copied unchanged, so a caller of Out must
 * have passed output as true.
 */
#include "locale_text.h"

#include <cstring>

#include "library_call.h"
#include "report.h"

namespace qxw32_tool {

void LocaleText::Declare(Options& options) {
  options.Value('e', "encoding", "ENC",
                "the encoding of the input and output: a character set or UTF-8 (default: UTF-8 for a Wide "
                "locale, else the locale's code page)",
                &encoding_);
}

bool LocaleText::Ready(HLOCALE h, bool output) {
  QXLocaleDetails details{};
  if (!Succeeded(QX_GetHlocaleInfo(h, &details), "cannot describe the locale")) return false;
  wide_ = details.variant == QX_VARIANT_WIDE;
  char set[QX_CHARSET_NAME_SIZE] = {};
  QX_GetHlocaleCharacterSetName(h, set);
  locale_set_ = wide_ ? "Unicode" : TextOf(set);
  // This may point into locale_set_, which therefore must not change while encoding is in use.
  const char* encoding = encoding_ != nullptr ? encoding_ : wide_ ? kUtf8 : locale_set_.c_str();
  // The locale's own code page needs no conversion, and its text is taken as it is.
  if (!wide_ && locale_set_ == encoding) return true;
  // Only an explicit --encoding gets here with an empty name: without one, encoding is locale_set_
  // itself and the comparison above has already returned.
  if (locale_set_.empty()) {
    Error("the locale's name tells no character set to convert %s text into", encoding);
    return false;
  }
  in_ = std::make_unique<TextConversion>();
  if (!in_->Open(encoding, locale_set_.c_str(), nullptr)) return false;
  if (output) {
    out_ = std::make_unique<TextConversion>();
    if (!out_->Open(locale_set_.c_str(), encoding, nullptr)) return false;
  }
  return true;
}

bool LocaleText::In(std::string_view text, const std::string& where, std::string* codes) {
  codes->clear();
  if (in_ == nullptr) {
    codes->assign(text);
  } else {
    TextConversion::Result result = in_->Convert(text, true, codes);
    if (result.outcome == TextConversion::Outcome::kMalformed) {
      const std::string_view rest = text.substr(result.at);
      // When the fault lies at the very end of the text, rest is empty and the byte is shown as
      // 00.
      Error("%s: malformed UTF-8 at byte offset %zu of the line (first byte %02X)", where.c_str(), result.at,
            rest.empty() ? 0u : static_cast<unsigned char>(rest[0]));
      return false;
    }
    if (result.outcome != TextConversion::Outcome::kDone) return false;
  }
  // The terminator counts in codes->size(): two Wide units give 4 bytes and 2 more.
  codes->append(unit_bytes(), '\0');
  return true;
}

bool LocaleText::Out(std::string_view codes, std::string* text) {
  text->clear();
  if (out_ == nullptr) {
    text->assign(codes);
    return true;
  }
  return out_->Convert(codes, true, text).outcome == TextConversion::Outcome::kDone;
}

// Counts losses on the way in; those of out_ are not included.
unsigned long long LocaleText::missing() const { return in_ != nullptr ? in_->missing() : 0; }

void LocaleText::WarnMissing(const char* what_for) const {
  const unsigned long long n = missing();
  if (n == 0) return;
  Warning("%llu character%s of the input had no equivalent in %s, the locale's code page, and %s left out of %s", n,
          n == 1 ? "" : "s", locale_set_.c_str(), n == 1 ? "was" : "were", what_for);
}

}  // namespace qxw32_tool
