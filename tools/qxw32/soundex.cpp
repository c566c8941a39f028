// qxw32 soundex [OPTION]... WORD...: the phonetic code of each WORD under a locale, one line
// each; with --compare, the similarity 0..4 of two words. Words come as UTF-8: they are
// converted into the locale's character set, and the codes back, whenever the library has a
// conversion between that set and Unicode; otherwise they are taken as bytes.
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <qxw32.h>

#include "io.h"
#include "library_call.h"
#include "locale_choice.h"
#include "options.h"
#include "report.h"
#include "subcommand.h"
#include "unicode_text.h"

namespace qxw32_tool {
namespace {

constexpr std::string_view kName = "soundex";

// The locale the words are coded under: the one --locale names, opened with the categories
// Soundex reads, or the built-in Narrow locale. Text crosses into it as its variant reads text.
class SoundexLocale {
 public:
  explicit SoundexLocale(const LocaleChoice& choice) {
    if (!choice.AddLibraries()) return;
    if (choice.locale == nullptr) {
      // The built-in locale leaves opened_ and converts_ false, so the destructor closes nothing,
      // and words and codes pass through as plain bytes without the warning in LocaleText.
      handle_ = QXN_GetSysLocale();
      ok_ = true;
      return;
    }
    if (!choice.Open(choice.HeldCategories(QXC_CTYPE | QXC_soundex), &handle_)) return;
    // Set before the query below, so that a locale that opened but cannot be described is still
    // closed by the destructor.
    opened_ = true;
    QXLocaleDetails details{};
    if (!Succeeded(QX_GetHlocaleInfo(handle_, &details), "cannot describe locale \"%s\"", choice.locale)) return;
    variant_ = details.variant;
    charset_ = TextOf(details.characterSetName);
    // A Wide locale takes UTF-16 directly and needs no conversions opened. For the other variants
    // a failed open is not an error: converts_ stays false and the words go in as bytes.
    converts_ = variant_ == QX_VARIANT_WIDE || QX_OpenLocaleConversions(handle_, "Unicode", "DEFAULT") == QXERR_OK;
    ok_ = true;
  }
  ~SoundexLocale() {
    if (!opened_) return;
    // The conversions hang on the handle, so they are closed before it. A Wide locale has
    // converts_ set without having opened any, hence the second test.
    if (converts_ && variant_ != QX_VARIANT_WIDE) QX_CloseLocaleConversions(handle_);
    Succeeded(QX_CloseLocale(&handle_), "cannot close the locale");
  }
  SoundexLocale(const SoundexLocale&) = delete;
  SoundexLocale& operator=(const SoundexLocale&) = delete;

  bool ok() const { return ok_; }

  // The code of word, in UTF-8 when the words are converted; nothing after a report.
  std::optional<std::string> Code(const std::string& word, std::optional<unsigned short> count) {
    if (variant_ == QX_VARIANT_WIDE) {
      const std::u16string text = Utf16(word);
      QXWCHAR code[QX_SOUNDEX_CODE_SIZE];
      // This tests whether a count was given, not its value: --count 0 still takes the counting
      // call, with 0.
      if (count) {
        QXW_StrnSoundex(handle_, code, text.c_str(), *count);
      } else {
        QXW_StrSoundex(handle_, code, text.c_str());
      }
      return Utf8(code);
    }
    // Narrow and Multibyte locales share this path: the word is brought into the locale's set,
    // coded there, and the code returns through Unicode to UTF-8.
    std::optional<std::string> text = LocaleText(word);
    if (!text) return std::nullopt;
    char code[QXM_SOUNDEX_CODE_SIZE];
    if (variant_ == QX_VARIANT_MULTIBYTE) {
      if (count) {
        QXM_StrnSoundex(handle_, code, text->c_str(), *count);
      } else {
        QXM_StrSoundex(handle_, code, text->c_str());
      }
    } else if (count) {
      QXN_StrnSoundex(handle_, code, text->c_str(), *count);
    } else {
      QXN_StrSoundex(handle_, code, text->c_str());
    }
    if (!converts_) return std::string(code);
    QXWCHAR unicode[QXM_SOUNDEX_CODE_SIZE];
    if (!Succeeded(QX_StrConvertFromLocale(handle_, unicode, code, sizeof unicode),
                   "cannot convert a code from %s", charset_.c_str())) {
      return std::nullopt;
    }
    return Utf8(unicode);
  }

  // Chooses the library call by variant and by the presence of a count, as Code does, but the
  // result is a number, so nothing is converted back. An empty result means LocaleText has already
  // reported the reason.
  std::optional<short> Similarity(const std::string& a, const std::string& b, std::optional<unsigned short> count) {
    if (variant_ == QX_VARIANT_WIDE) {
      const std::u16string ta = Utf16(a), tb = Utf16(b);
      return count ? QXW_StrnSoundexCmp(handle_, ta.c_str(), tb.c_str(), *count)
                   : QXW_StrSoundexCmp(handle_, ta.c_str(), tb.c_str());
    }
    // Both words are converted before either is checked, so two bad words give two reports.
    std::optional<std::string> ta = LocaleText(a), tb = LocaleText(b);
    if (!ta || !tb) return std::nullopt;
    if (variant_ == QX_VARIANT_MULTIBYTE) {
      return count ? QXM_StrnSoundexCmp(handle_, ta->c_str(), tb->c_str(), *count)
                   : QXM_StrSoundexCmp(handle_, ta->c_str(), tb->c_str());
    }
    return count ? QXN_StrnSoundexCmp(handle_, ta->c_str(), tb->c_str(), *count)
                 : QXN_StrSoundexCmp(handle_, ta->c_str(), tb->c_str());
  }

 private:
  // A Narrow or Multibyte word in the locale's character set; nothing after a report.
  std::optional<std::string> LocaleText(const std::string& word) {
    if (!converts_) {
      // The warning comes once per locale object, at the first word with a byte of 0x80 or more.
      // ASCII words pass silently, and so does every word under the built-in locale, where opened_
      // is false.
      if (opened_ && !warned_ && !IsAscii(word)) {
        Warning("the library has no conversion between Unicode and %s; words are taken as bytes", charset_.c_str());
        warned_ = true;
      }
      return word;
    }
    const std::u16string unicode = Utf16(word);
    // A character takes at most two bytes in the locale's set; the library counts in 16 bits.
    if (unicode.size() > 0x7FFE) {
      Error("a word of %zu characters is too long", unicode.size());
      return std::nullopt;
    }
    // Two bytes per UTF-16 unit plus the terminator. At the limit above, 0x7FFE units make 65533
    // bytes, which still fits the unsigned short passed below.
    std::string text(2 * unicode.size() + 1, '\0');
    if (!Succeeded(QX_StrConvertToLocale(handle_, text.data(), unicode.c_str(), static_cast<unsigned short>(text.size())),
                   "cannot convert \"%s\" into %s", word.c_str(), charset_.c_str())) {
      return std::nullopt;
    }
    // The buffer was sized for the worst case; cut it at the terminator the conversion wrote.
    text.resize(std::char_traits<char>::length(text.c_str()));
    return text;
  }

  static bool IsAscii(const std::string& word) {
    // The unsigned type matters: where plain char is signed, bytes from 0x80 up would be negative
    // and pass for ASCII.
    for (unsigned char c : word) {
      if (c >= 0x80) return false;
    }
    return true;
  }

  HLOCALE handle_ = nullptr;
  bool ok_ = false;
  bool opened_ = false;
  bool converts_ = false;
  bool warned_ = false;
  // The default serves the built-in locale, which is never asked for its details.
  int variant_ = QX_VARIANT_NARROW;
  std::string charset_;
};

// Writes each code as soon as it is made, so the lines before a word that fails have already gone
// out. A failed write ends the loop but not the status; standard output is checked after the
// subcommand returns.
int WriteCodes(SoundexLocale& locale, const std::vector<const char*>& words, std::optional<unsigned short> count) {
  for (const char* word : words) {
    std::optional<std::string> code = locale.Code(word, count);
    if (!code) return kExitFailure;
    *code += '\n';
    if (!WriteOut(code->data(), code->size())) break;
  }
  return kExitOk;
}

int RunSoundex(std::span<char* const> args) {
  LocaleChoice choice;
  bool compare = false;
  std::optional<unsigned short> count;
  std::vector<const char*> words;
  Options options(kName, "[OPTION]... WORD...\n[OPTION]... --compare WORD WORD",
                  "Prints the phonetic code of each WORD under a locale, one line each: its first letter\n"
                  "and three digits. With --compare, prints how alike the codes of two words are, from 0\n"
                  "to 4 (4: the same code). Without --locale the built-in locale codes every letter 0.");
  choice.Declare(options);
  options.Flag('c', "compare", "print the similarity of the two WORDs instead of their codes", &compare);
  options.Custom('n', "count", "N", "look only at the first N characters of each word (0 to 65535)",
                 [&count](const char* value) {
                   char* end = nullptr;
                   const unsigned long n = std::strtoul(value, &end, 10);
                   // strtoul would skip leading blanks and accept a sign, so the first character
                   // must be a digit; that also refuses an empty value. "12x" fails on *end, and
                   // 65536 or a number too big for unsigned long fails on the range.
                   if (*value < '0' || *value > '9' || *end != '\0' || n > 0xFFFF) return false;
                   count = static_cast<unsigned short>(n);
                   return true;
                 });
  options.Operands("WORD", 1, kAnyCount, &words);
  if (std::optional<int> exit = options.Parse(args)) return *exit;
  // The number of words is known only after Parse has filled the vector, so this check cannot move
  // above it.
  if (compare && words.size() != 2) return options.UsageError("--compare takes two words");
  ClientSession session;
  if (!session.ok()) return kExitFailure;
  int status = kExitOk;
  {
    // The inner block ends the locale's life before session.Exit() below, so its handle is closed
    // while the session is still open. On the early return the order holds too, as locals are
    // destroyed in reverse.
    SoundexLocale locale(choice);
    if (!locale.ok()) return kExitFailure;
    if (!compare) {
      status = WriteCodes(locale, words, count);
    } else if (std::optional<short> similarity = locale.Similarity(words[0], words[1], count)) {
      const std::string line = std::to_string(*similarity) + '\n';
      WriteOut(line.data(), line.size());
    } else {
      status = kExitFailure;
    }
  }
  // A session that does not end properly turns even a successful run into a failure.
  if (!session.Exit()) return kExitFailure;
  return status;
}

const Registration kRegistration(kName, "print the Soundex codes of words under a locale, or how alike two are",
                                 RunSoundex);

}  // namespace
}  // namespace qxw32_tool
