#include "tools/localedef/source_tokenizer.h"

#include <cstdint>
#include <utility>

#include "ctype/utf8.h"

namespace qxw32::localedef {

namespace {

int DigitValue(char c, int base) {
  int value = c >= '0' && c <= '9'   ? c - '0'
              : c >= 'a' && c <= 'f' ? c - 'a' + 10
              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                     : 99;
  return value < base ? value : -1;
}

}  // namespace

int ReadByteEscape(std::string_view text, size_t* pos) {
  size_t i = *pos;
  if (i >= text.size()) return -1;
  int base = 8, max_digits = 3;
  char kind = text[i];
  if (kind == 'x' || kind == 'X') {
    base = 16;
    max_digits = 2;
    ++i;
  } else if (kind == 'd' || kind == 'D') {
    base = 10;
    ++i;
  }
  int value = 0, digits = 0;
  for (; digits < max_digits && i < text.size() && DigitValue(text[i], base) >= 0; ++digits, ++i) {
    value = value * base + DigitValue(text[i], base);
  }
  if (digits == 0) return -1;
  *pos = i;
  return value > 0xFF ? -2 : value;
}

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

class Tokenizer {
 public:
  Tokenizer(std::string_view text, const std::string& file) : text_(text), file_(file) {}

  std::vector<SourceLine> Run() {
    while (pos_ < text_.size()) ReadLogicalLine();
    return std::move(lines_);
  }

 private:
  bool AtEnd() const { return pos_ >= text_.size(); }
  char Peek(size_t ahead = 0) const { return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0'; }
  bool Has(size_t ahead) const { return pos_ + ahead < text_.size(); }

  void Fail(const std::string& message) {
    if (!current_.error.empty()) return;
    current_.error = message;
    current_.error_line = line_;
  }

  // An escape character with nothing but blanks after it on its line joins the next line.
  bool AtContinuation() const {
    if (Peek() != escape_) return false;
    size_t i = pos_ + 1;
    while (i < text_.size() && IsBlank(text_[i])) ++i;
    return i >= text_.size() || text_[i] == '\n';
  }

  void SkipContinuation() {
    while (!AtEnd() && text_[pos_] != '\n') ++pos_;
    if (!AtEnd()) {
      ++pos_;
      ++line_;
    }
  }

  // Whether only blanks stand before position at on its line.
  bool AtLineStart(size_t at) const {
    while (at > 0 && IsBlank(text_[at - 1])) --at;
    return at == 0 || text_[at - 1] == '\n';
  }

  void SkipToLineEnd() {
    while (!AtEnd() && text_[pos_] != '\n') ++pos_;
  }

  // The character at pos_, UTF-8 decoded; a byte that does not start a well-formed sequence
  // stands for itself and is reported.
  char32_t ReadCharacter() {
    utf8::Decoded d = utf8::Decode(std::string_view(text_).substr(pos_));
    if (d.status != utf8::Status::kCharacter) {
      Fail("the text is not valid UTF-8");
      return static_cast<unsigned char>(text_[pos_++]);
    }
    pos_ += d.length;
    return d.character;
  }

  // At an escape character that does not end the line: /x41, /d65, /101 stand for that byte
  // value; the escape character before any other character stands for that character.
  char32_t ReadEscape() {
    ++pos_;
    if (AtEnd() || Peek() == '\n') {
      Fail("expected a character after the escape character");
      return escape_;
    }
    int value = ReadByteEscape(text_, &pos_);
    if (value == -1) return ReadCharacter();
    if (value == -2) {
      Fail("a byte escape must have a value of at most 255");
      return 0;
    }
    return static_cast<char32_t>(value);
  }

  void AddToken(Token token) {
    if (current_.statement.tokens.empty()) current_.statement.at.line = line_;
    current_.statement.tokens.push_back(std::move(token));
  }

  bool EndsInEscape(size_t from, size_t to) const {
    while (to > from && IsBlank(text_[to - 1])) --to;
    return to > from + 1 && text_[to - 1] == escape_;
  }

  void ReadLogicalLine() {
    current_ = SourceLine();
    current_.statement.at.file = file_;
    bool continued = false;
    while (true) {
      while (!AtEnd() && IsBlank(text_[pos_])) ++pos_;
      if (AtEnd()) break;
      char c = text_[pos_];
      size_t comment_start = pos_;
      if (c == '\n') {
        ++pos_;
        ++line_;
        break;
      }
      if (c == comment_ || (c == '#' && !comment_set_)) {
        SkipToLineEnd();
        // A comment line inside a continued statement leaves the statement open: zh_CN comments
        // out one line of its "hanzi" class that way.
        bool comment_line = AtLineStart(comment_start);
        if (continued && comment_line && !AtEnd()) {
          ++pos_;
          ++line_;
        }
        // A comment after the values that ends in the escape character still continues the
        // line, as uk_UA's name lists ("<U043D><U0434>"; %nd  /) expect.
        if (!comment_line && !AtEnd() && EndsInEscape(comment_start, pos_)) {
          ++pos_;
          ++line_;
          continued = true;
        }
        continue;
      }
      if (AtContinuation()) {
        SkipContinuation();
        continued = true;
        continue;
      }
      if (current_.statement.tokens.empty() && ReadCharDefinition()) continue;
      if (c == ';' || c == ',' || c == '(' || c == ')') {
        Token token;
        token.kind = c == ';'   ? Token::Kind::kSemicolon
                     : c == ',' ? Token::Kind::kComma
                     : c == '(' ? Token::Kind::kOpenParen
                                : Token::Kind::kCloseParen;
        token.text.assign(1, c);
        ++pos_;
        AddToken(std::move(token));
      } else if (c == '"') {
        ReadString();
      } else if (c == '<') {
        ReadSymbol();
      } else if (c == '.' && Peek(1) == '.') {
        ReadEllipsis();
      } else {
        ReadWord();
      }
    }
    if (!current_.statement.tokens.empty() || !current_.error.empty()) {
      if (current_.statement.at.line == 0) current_.statement.at.line = current_.error_line;
      lines_.push_back(std::move(current_));
    }
  }

  // `comment_char c` and `escape_char c`: the character is taken as it stands, since the
  // old escape character would otherwise read `escape_char /` as a continued line.
  bool ReadCharDefinition() {
    std::string_view rest = text_.substr(pos_);
    char* target = nullptr;
    size_t keyword_length = 0;
    for (auto [keyword, which] : {std::pair<std::string_view, char*>{"comment_char", &comment_},
                                  std::pair<std::string_view, char*>{"escape_char", &escape_}}) {
      if (rest.size() > keyword.size() && rest.substr(0, keyword.size()) == keyword && IsBlank(rest[keyword.size()])) {
        target = which;
        keyword_length = keyword.size();
      }
    }
    if (target == nullptr) return false;
    int start_line = line_;
    pos_ += keyword_length;
    while (!AtEnd() && IsBlank(text_[pos_])) ++pos_;
    char c = Peek();
    if (AtEnd() || c == '\n' || static_cast<unsigned char>(c) >= 0x80) {
      current_.statement.at.line = start_line;
      Fail("expected a single ASCII character after '" + std::string(rest.substr(0, keyword_length)) + "'");
    } else {
      *target = c;
      if (target == &comment_) comment_set_ = true;
    }
    SkipToLineEnd();
    return true;
  }

  void ReadSymbol() {
    Token token;
    token.kind = Token::Kind::kSymbol;
    ++pos_;
    while (true) {
      if (AtEnd() || Peek() == '\n' || IsBlank(Peek())) {
        Fail("expected '>' to end the symbol <" + token.text);
        break;
      }
      char c = Peek();
      if (c == '>') {
        ++pos_;
        break;
      }
      if (c == escape_) {
        ++pos_;
        if (AtEnd() || Peek() == '\n') continue;  // reported on the next round
        token.text.push_back(text_[pos_++]);
        continue;
      }
      token.text.push_back(c);
      ++pos_;
    }
    AddToken(std::move(token));
  }

  // Inside a string, '<' starts a symbol only when a '>' closes it before the string ends;
  // otherwise it is the character itself.
  bool SymbolAheadInString() const {
    for (size_t i = pos_ + 1; i < text_.size(); ++i) {
      char c = text_[i];
      if (c == '>') return i > pos_ + 1;
      if (c == '"' || c == '\n' || IsBlank(c)) return false;
      if (c == escape_) {
        if (i + 1 >= text_.size() || text_[i + 1] == '\n') return false;
        ++i;
      }
    }
    return false;
  }

  void ReadString() {
    Token token;
    token.kind = Token::Kind::kString;
    int start_line = line_;
    ++pos_;
    bool closed = false;
    while (!AtEnd()) {
      char c = Peek();
      if (c == '"') {
        ++pos_;
        closed = true;
        break;
      }
      if (c == '\n') break;
      if (AtContinuation()) {
        SkipContinuation();
        continue;
      }
      size_t start = pos_;
      StringElement element;
      if (c == escape_) {
        element.character = ReadEscape();
      } else if (c == '<' && SymbolAheadInString()) {
        element.is_symbol = true;
        ++pos_;
        while (!AtEnd() && Peek() != '>') {
          if (Peek() == escape_) ++pos_;
          if (AtEnd()) break;
          element.symbol.push_back(text_[pos_++]);
        }
        ++pos_;
      } else {
        element.character = ReadCharacter();
      }
      token.text.append(text_.substr(start, pos_ - start));
      token.elements.push_back(std::move(element));
    }
    if (!closed) {
      if (current_.error.empty()) {
        current_.error = "expected '\"' to end the string";
        current_.error_line = start_line;
      }
    }
    AddToken(std::move(token));
  }

  void ReadEllipsis() {
    Token token;
    token.kind = Token::Kind::kEllipsis;
    size_t start = pos_;
    pos_ += 2;
    if (Peek() == '.') {
      ++pos_;
    } else if (Peek() == '(') {
      // ..(n).. : every n-th character of the range
      size_t i = pos_ + 1;
      long step = 0;
      while (i < text_.size() && text_[i] >= '0' && text_[i] <= '9' && step < 0x110000) {
        step = step * 10 + (text_[i] - '0');
        ++i;
      }
      if (i > pos_ + 1 && i + 2 < text_.size() && text_[i] == ')' && text_[i + 1] == '.' && text_[i + 2] == '.' &&
          step > 0 && step < 0x110000) {
        token.step = static_cast<int>(step);
        pos_ = i + 3;
      }
    }
    token.text.assign(text_.substr(start, pos_ - start));
    AddToken(std::move(token));
  }

  bool EndsWord(char c) const {
    return IsBlank(c) || c == '\n' || c == ';' || c == ',' || c == '(' || c == ')' || c == '"' || c == '<' ||
           c == comment_ || (c == '#' && !comment_set_);
  }

  void ReadWord() {
    Token token;
    token.kind = Token::Kind::kWord;
    size_t start_pos = pos_;
    while (!AtEnd()) {
      char c = Peek();
      if (EndsWord(c) || (c == '.' && Peek(1) == '.' && !token.text.empty()) || AtContinuation()) break;
      if (c == escape_) {
        utf8::Append(ReadEscape(), &token.text);
      } else {
        size_t start = pos_;
        ReadCharacter();
        token.text.append(text_.substr(start, pos_ - start));
      }
    }
    if (pos_ == start_pos) token.text.push_back(text_[pos_++]);  // never stall on a stray byte
    AddToken(std::move(token));
  }

  std::string_view text_;
  const std::string& file_;
  size_t pos_ = 0;
  int line_ = 1;
  char comment_ = '%';
  char escape_ = '/';
  // Until a file names its comment character, '#' (the POSIX default, which sources such as
  // cns11643_stroke rely on) starts a comment as well as '%' (the convention of the others).
  bool comment_set_ = false;
  SourceLine current_;
  std::vector<SourceLine> lines_;
};

}  // namespace

std::vector<SourceLine> TokenizeSource(std::string_view text, const std::string& file) {
  return Tokenizer(text, file).Run();
}

}  // namespace qxw32::localedef
