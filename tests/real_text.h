// Real text of a language on the machine: the translated messages of its message catalogs
// (/usr/share/locale/<language>/LC_MESSAGES/*.mo), their lines and words, and one-character
// edits of them (case, accent, punctuation), for checks of compiled locales against the C
// library's.
#pragma once

#include <iconv.h>
#include <locale.h>
#include <wctype.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace qxw32::agreement {

inline std::u32string DecodeUtf8(const std::string& utf8) {
  std::u32string out;
  for (size_t i = 0; i < utf8.size();) {
    unsigned char b = static_cast<unsigned char>(utf8[i]);
    size_t n = b < 0x80 ? 1 : b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 0;
    if (n == 0 || i + n > utf8.size()) return {};  // not UTF-8: the text is left out
    char32_t c = n == 1 ? b : b & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) {
      unsigned char t = static_cast<unsigned char>(utf8[i + k]);
      if ((t & 0xC0) != 0x80) return {};
      c = c << 6 | (t & 0x3F);
    }
    out.push_back(c);
    i += n;
  }
  return out;
}

inline std::string EncodeUtf8(const std::u32string& text) {
  std::string out;
  for (char32_t c : text) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | c >> 6));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | c >> 12));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | c >> 18));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

// The translations of a GNU message catalog (.mo); nothing for a file that is not one. Every
// offset and length is checked against the file's size before it is used.
inline std::vector<std::string> CatalogTranslations(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto u32 = [&](size_t at, bool swap) -> std::optional<uint32_t> {
    if (at > bytes.size() || bytes.size() - at < 4) return std::nullopt;
    uint32_t v;
    std::memcpy(&v, bytes.data() + at, 4);
    return swap ? __builtin_bswap32(v) : v;
  };
  std::vector<std::string> out;
  std::optional<uint32_t> magic = u32(0, false);
  // Catalogs name their charset in their header; those not in UTF-8 are converted.
  auto to_utf8 = [](const std::string& text, const std::string& charset) -> std::string {
    if (charset.empty() || charset == "UTF-8" || charset == "utf-8") return text;
    iconv_t cd = iconv_open("UTF-8", charset.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return {};
    std::string result(4 * text.size() + 4, '\0');
    char* in = const_cast<char*>(text.data());
    char* outp = result.data();
    size_t in_left = text.size(), out_left = result.size();
    size_t done = iconv(cd, &in, &in_left, &outp, &out_left);
    iconv_close(cd);
    if (done == static_cast<size_t>(-1)) return {};
    result.resize(result.size() - out_left);
    return result;
  };
  std::string charset;
  if (!magic || (*magic != 0x950412DEu && *magic != 0xDE120495u)) return out;
  bool swap = *magic == 0xDE120495u;
  std::optional<uint32_t> count = u32(8, swap), table = u32(16, swap);
  if (!count || !table) return out;
  for (uint32_t i = 0; i < *count; ++i) {
    std::optional<uint32_t> length = u32(*table + 8ull * i, swap), offset = u32(*table + 8ull * i + 4, swap);
    if (!length || !offset || *offset > bytes.size() || bytes.size() - *offset < *length) break;
    std::string text = bytes.substr(*offset, *length);
    // The header entry (of the empty source, sorted first) is no text but names the charset.
    if (text.compare(0, 8, "Project-") == 0 || (i == 0 && text.find("Content-Type:") != std::string::npos)) {
      size_t at = text.find("charset=");
      if (at != std::string::npos) charset = text.substr(at + 8, text.find_first_of(" \n;", at + 8) - (at + 8));
      continue;
    }
    // Plural forms are separated by NUL.
    for (size_t start = 0; start <= text.size();) {
      size_t end = text.find('\0', start);
      if (end == std::string::npos) end = text.size();
      if (end > start) out.push_back(to_utf8(text.substr(start, end - start), charset));
      start = end + 1;
    }
  }
  return out;
}

// The translations of every catalog of a language on the machine (/usr/share/locale/<dir>),
// or of the named catalogs only ("libc" is the C library's own, which its locales package
// brings everywhere).
inline std::vector<std::string> LanguageTexts(const std::string& language_dir,
                                              const std::vector<std::string>& catalogs = {}) {
  std::vector<std::string> texts;
  std::string dir = "/usr/share/locale/" + language_dir + "/LC_MESSAGES";
  std::error_code error;
  std::vector<std::string> paths;
  if (catalogs.empty()) {
    for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
      if (entry.path().extension() == ".mo") paths.push_back(entry.path().string());
    }
  } else {
    for (const std::string& name : catalogs) paths.push_back(dir + "/" + name + ".mo");
  }
  std::sort(paths.begin(), paths.end());
  for (const std::string& path : paths) {
    std::vector<std::string> more = CatalogTranslations(path);
    texts.insert(texts.end(), more.begin(), more.end());
  }
  return texts;
}

// Lines (up to 60 characters) and words of texts, each once, in a fixed random order.
inline std::vector<std::u32string> LinesAndWords(const std::vector<std::string>& texts, unsigned seed) {
  std::set<std::u32string> seen;
  std::vector<std::u32string> items;
  auto add = [&](const std::u32string& item) {
    if (!item.empty() && item.size() <= 60 && seen.insert(item).second) items.push_back(item);
  };
  for (const std::string& text : texts) {
    std::u32string decoded = DecodeUtf8(text);
    size_t start = 0;
    for (size_t i = 0; i <= decoded.size(); ++i) {
      if (i < decoded.size() && decoded[i] != '\n' && decoded[i] != '\t' && decoded[i] >= 0x20) continue;
      std::u32string line = decoded.substr(start, i - start);
      add(line);
      size_t word = 0;
      for (size_t k = 0; k <= line.size(); ++k) {
        if (k < line.size() && line[k] != ' ') continue;
        add(line.substr(word, k - word));
        word = k + 1;
      }
      start = i + 1;
    }
  }
  std::mt19937 random(seed);
  std::shuffle(items.begin(), items.end(), random);
  return items;
}

// One-character changes of a text: the other case of a letter, an accent added, taken away
// or changed (from the C library's translit_combining, which names each accented letter's
// base), a punctuation mark put in or a character taken out.
class Edits {
 public:
  Edits(locale_t theirs, std::function<bool(char32_t)> holds, unsigned seed)
      : theirs_(theirs), holds_(std::move(holds)), random_(seed) {
    std::ifstream in("/usr/share/i18n/locales/translit_combining");
    for (std::string line; std::getline(in, line);) {
      unsigned from = 0, to = 0;
      if (std::sscanf(line.c_str(), "<U%X> <U%X>", &from, &to) != 2) continue;
      if (!holds_(from) || !holds_(to)) continue;
      base_[from] = to;
      accented_[to].push_back(from);
    }
  }

  std::u32string Edit(std::u32string text) {
    if (text.empty()) return text;
    size_t at = Below(text.size());
    char32_t& c = text[at];
    switch (Below(4)) {
      case 0: {
        char32_t other = iswupper_l(c, theirs_) ? towlower_l(c, theirs_) : towupper_l(c, theirs_);
        if (other != c && holds_(other)) c = other;
        break;
      }
      case 1: {
        auto base = base_.find(c);
        char32_t plain = base != base_.end() ? base->second : c;
        auto variants = accented_.find(plain);
        if (variants != accented_.end() && Below(3) != 0) {
          c = variants->second[Below(variants->second.size())];
        } else {
          c = plain;
        }
        break;
      }
      case 2: {
        static const char32_t kMarks[] = U" -'.,/";
        char32_t mark = kMarks[Below(6)];
        if (holds_(mark)) text.insert(text.begin() + static_cast<ptrdiff_t>(at), mark);
        break;
      }
      default:
        text.erase(text.begin() + static_cast<ptrdiff_t>(at));
        break;
    }
    return text;
  }

 private:
  size_t Below(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(random_); }

  locale_t theirs_;
  std::function<bool(char32_t)> holds_;
  std::mt19937 random_;
  std::map<char32_t, char32_t> base_;
  std::map<char32_t, std::vector<char32_t>> accented_;
};

}  // namespace qxw32::agreement
