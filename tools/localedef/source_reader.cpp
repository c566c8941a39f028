/*
 * Turns a locale source on disk into statement lists per category, with the sources it names
 * spliced in. Read resolves a name to a path, and Parse loads that file once and groups its
 * tokenized lines into raw categories. A Splicer then walks the categories of the top source and
 * calls back into Read whenever a statement names another source, which comes through the same
 * cache. Parsed files are shared between reads and threads and stay unchanged after parsing, while
 * defined names and the copy stack belong to one read.
 */
#include "tools/localedef/source_reader.h"

#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <set>
#include <utility>

#include "ctype/utf8.h"
#include "tools/localedef/source_tokenizer.h"

namespace qxw32::localedef {
namespace {

// Deeper than any chain of the machine's sources (fr_CA -> en_CA -> iso14651_t1 -> ...), low
// enough that a runaway chain ends quickly.
constexpr size_t kMaxCopyDepth = 32;
// The largest source is the collation template of a few megabytes.
constexpr std::uintmax_t kMaxSourceBytes = 64u << 20;

// A category as written in its file: conditionals, `copy` and `include` are still plain statements
// here, because what they yield depends on who copies the file.
struct RawCategory {
  std::string name;
  SourcePosition at;
  std::vector<Statement> statements;
  std::vector<Statement> translit;  // the lines of its translit_start ... translit_end blocks
};

struct ParsedSource {
  std::string path;
  // Names in this file's `copy` and `include` statements are tried here before the search path.
  std::string dir;
  std::vector<RawCategory> categories;
  // Kept with the file instead of reported at once, since one parse serves many reads, each with
  // its own diagnostics.
  std::vector<std::pair<SourcePosition, std::string>> errors;

  const RawCategory* Find(const std::string& name) const {
    for (const RawCategory& category : categories) {
      if (category.name == name) return &category;
    }
    return nullptr;
  }
};

// Null for a line that starts with a symbol or string, such as a collation line beginning with
// <U0061>. The pointer leads into the statement's own tokens.
const std::string* KeywordOf(const Statement& statement) {
  if (statement.tokens.empty() || statement.tokens[0].kind != Token::Kind::kWord) return nullptr;
  return &statement.tokens[0].text;
}

bool IsCategoryName(const std::string& word) { return word.size() > 3 && word.compare(0, 3, "LC_") == 0; }

// Groups a file's lines into categories. A faulty line of a transliteration table is left
// out: the table only offers replacements for characters a charmap lacks.
void Structure(std::vector<SourceLine> lines, ParsedSource* file) {
  auto error = [file](const SourcePosition& at, std::string message) {
    file->errors.emplace_back(at, std::move(message));
  };
  // Points into file->categories. That vector grows only while open is null, so a reallocation
  // cannot leave it dangling.
  RawCategory* open = nullptr;
  std::optional<SourcePosition> translit;
  for (SourceLine& line : lines) {
    Statement& statement = line.statement;
    const std::string* keyword = KeywordOf(statement);
    if (translit) {
      if (keyword != nullptr && *keyword == "translit_end") {
        translit.reset();
        continue;
      }
      // An END inside a table means the table was never closed. It is reported at its start, and
      // the END then falls through to close the category as usual.
      if (keyword == nullptr || *keyword != "END") {
        if (line.error.empty()) open->translit.push_back(std::move(statement));
        continue;
      }
      error(*translit, "'translit_start' has no 'translit_end'");
      translit.reset();
    }
    if (!line.error.empty()) {
      // The fault may lie on a later physical line than the start of a continued statement, so its
      // own line number is used.
      error({statement.at.file, line.error_line}, line.error);
      continue;
    }
    if (keyword != nullptr && *keyword == "END") {
      // Anything but one word after END gives an empty name, which matches no category, as
      // category names are longer than three characters.
      std::string ended = statement.tokens.size() == 2 && statement.tokens[1].kind == Token::Kind::kWord
                              ? statement.tokens[1].text
                              : std::string();
      if (open == nullptr) {
        error(statement.at, "'END' outside a category");
      } else if (ended != open->name || statement.tokens.size() != 2) {
        error(statement.at, "expected 'END " + open->name + "'");
        // The category is closed despite the wrong name, so that the next one can start normally.
        open = nullptr;
      } else {
        open = nullptr;
      }
      continue;
    }
    bool starts_category = keyword != nullptr && IsCategoryName(*keyword) && statement.tokens.size() == 1;
    if (open == nullptr) {
      if (!starts_category) {
        error(statement.at, "expected a category such as 'LC_CTYPE'");
        continue;
      }
      if (file->Find(*keyword) != nullptr) {
        error(statement.at, "'" + *keyword + "' is defined twice");
        continue;
      }
      file->categories.push_back(RawCategory{*keyword, statement.at, {}, {}});
      open = &file->categories.back();
      continue;
    }
    if (starts_category) {
      error(statement.at, "expected 'END " + open->name + "' before '" + *keyword + "'");
      open = nullptr;
      continue;
    }
    if (keyword != nullptr && *keyword == "translit_start") {
      // Reached only with a category open, which is why the table lines above can use open without
      // a check.
      translit = statement.at;
      continue;
    }
    if (keyword != nullptr && *keyword == "translit_end") {
      error(statement.at, "'translit_end' without 'translit_start'");
      continue;
    }
    open->statements.push_back(std::move(statement));
  }
  if (translit) error(*translit, "'translit_start' has no 'translit_end'");
  if (open != nullptr) error(open->at, "'" + open->name + "' has no 'END " + open->name + "'");
}

// The name a `copy` or `include` statement names, or empty when it names none.
std::string OperandName(const Statement& statement) {
  // Only the first operand counts: `include "a";"b"` names a. A symbol inside the string makes the
  // whole name unusable.
  if (statement.tokens.size() < 2 || statement.tokens[1].kind != Token::Kind::kString) return {};
  std::string name;
  for (const StringElement& element : statement.tokens[1].elements) {
    if (element.is_symbol) return {};
    utf8::Append(element.character, &name);
  }
  return name;
}

// Splices the statements of one category: evaluates the conditionals with the names defined
// so far and replaces `copy` and `include` by the same category of the source they name.
class Splicer {
 public:
  // The source a name stands for, looked up from the directory of the naming file; null, with
  // the reason reported at the position, when there is none.
  // optional: a missing source is a warning, not an error.
  using Loader = std::function<const ParsedSource*(const std::string& name, const std::string& from_dir,
                                                   const SourcePosition& at, bool optional)>;

  Splicer(Loader load, Diagnostics& diagnostics) : load_(std::move(load)), diagnostics_(diagnostics) {}

  // Names defined in one category do not reach the next, but within a category they are shared
  // with the copied sources: after `define X`, an `ifdef X` inside a source copied further down
  // holds.
  void Splice(const ParsedSource& file, const RawCategory& category, std::vector<Statement>* out,
              std::vector<Statement>* translit) {
    defines_.clear();
    stack_.clear();
    Expand(file, category, out, translit);
  }

 private:
  struct Conditional {
    SourcePosition at;
    // Whether the text around the conditional was being kept; `endif` goes back to this.
    bool outer_active;
    bool taken;
    bool seen_else;
  };

  // A transliteration table lists its own entries before those of the tables it includes and
  // of the sources it copies, so that the first entry found for a character is the closest:
  // ro_RO's t-comma becomes t-cedilla although the table it includes makes it a plain t.
  void Expand(const ParsedSource& file, const RawCategory& category, std::vector<Statement>* out,
              std::vector<Statement>* translit) {
    stack_.push_back(file.path);
    // Gathers the tables of included and copied sources, to be appended after this source's own
    // entries at the end.
    std::vector<Statement> later;
    for (const Statement& statement : category.translit) {
      const std::string* keyword = KeywordOf(statement);
      if (keyword != nullptr && *keyword == "include") {
        Copy(file, category, statement, *keyword, nullptr, &later);
      } else {
        translit->push_back(statement);
      }
    }
    // Local to this call, so a conditional has to end in the source that opened it; an `endif` in
    // a copied source cannot close one of the copier.
    std::vector<Conditional> conditionals;
    bool active = true;
    for (const Statement& statement : category.statements) {
      const std::string* keyword = KeywordOf(statement);
      if (keyword == nullptr) {
        if (active) out->push_back(statement);
        continue;
      }
      if (*keyword == "ifdef" || *keyword == "ifndef") {
        std::string name = NameOperand(statement);
        // For `ifndef` on an undefined name both sides of the comparison are false, so it holds.
        // Inside skipped text the result is false, yet the conditional is still pushed so that its
        // own `endif` pairs up.
        bool holds = active && (defines_.count(name) != 0) == (*keyword == "ifdef");
        conditionals.push_back(Conditional{statement.at, active, holds, false});
        active = holds;
        continue;
      }
      if (*keyword == "else" || *keyword == "endif") {
        if (conditionals.empty()) {
          diagnostics_.Error(statement.at, "'" + *keyword + "' without 'ifdef'");
          continue;
        }
        Conditional& open = conditionals.back();
        if (*keyword == "endif") {
          active = open.outer_active;
          conditionals.pop_back();
        } else if (open.seen_else) {
          diagnostics_.Error(statement.at, "a second 'else' for one 'ifdef'");
        } else {
          open.seen_else = true;
          // In skipped text taken is false as well, so outer_active is what keeps the `else` of a
          // nested conditional from switching output back on.
          active = open.outer_active && !open.taken;
          open.taken = true;
        }
        continue;
      }
      // Conditionals are handled before this point because their nesting must be followed through
      // skipped text too.
      if (!active) continue;
      if (*keyword == "define") {
        defines_.insert(NameOperand(statement));
      } else if (*keyword == "undef") {
        defines_.erase(NameOperand(statement));
      } else if (*keyword == "copy" || *keyword == "include") {
        Copy(file, category, statement, *keyword, out, &later);
      } else {
        out->push_back(statement);
      }
    }
    if (!conditionals.empty()) diagnostics_.Error(conditionals.back().at, "'ifdef' has no 'endif'");
    translit->insert(translit->end(), later.begin(), later.end());
    stack_.pop_back();
  }

  std::string NameOperand(const Statement& statement) {
    if (statement.tokens.size() != 2 || statement.tokens[1].kind != Token::Kind::kWord) {
      diagnostics_.Error(statement.at, "expected a name after '" + statement.tokens[0].text + "'");
      return {};
    }
    return statement.tokens[1].text;
  }

  // out null: an include of a transliteration table, which only brings that table; one that
  // cannot be found is named in a warning and left out, as the table is only a fallback.
  void Copy(const ParsedSource& file, const RawCategory& category, const Statement& statement,
            const std::string& keyword, std::vector<Statement>* out, std::vector<Statement>* translit) {
    std::string name = OperandName(statement);
    if (name.empty()) {
      if (out == nullptr) return;
      diagnostics_.Error(statement.at, "expected the name of a source as a string after '" + keyword + "'");
      return;
    }
    // The lookup starts from the directory of the file holding the statement, not from that of the
    // top source.
    const ParsedSource* source = load_(name, file.dir, statement.at, out == nullptr);
    if (source == nullptr) return;
    // Only sources still being expanded count, so copying one source twice in a row is no cycle.
    // When a copies b and b copies a, the chain reads "a -> b -> a".
    for (const std::string& path : stack_) {
      if (path != source->path) continue;
      std::string chain;
      for (const std::string& link : stack_) chain += link + " -> ";
      diagnostics_.Error(statement.at, "'" + keyword + " \"" + name + "\"' makes a cycle: " + chain + source->path);
      return;
    }
    // The outermost source counts too: with 32 on the stack, the next one is refused.
    if (stack_.size() >= kMaxCopyDepth) {
      diagnostics_.Error(statement.at,
                         "'" + keyword + "' nests deeper than " + std::to_string(kMaxCopyDepth) + " sources");
      return;
    }
    const RawCategory* copied = source->Find(category.name);
    if (copied == nullptr) {
      diagnostics_.Error(statement.at, "'" + name + "' has no " + category.name + " to " + keyword);
      return;
    }
    // The statements of an included table's category are thrown away, but they are still expanded:
    // their defines take effect and the tables they copy are collected.
    std::vector<Statement> ignored;
    Expand(*source, *copied, out != nullptr ? out : &ignored, translit);
  }

  Loader load_;
  Diagnostics& diagnostics_;
  std::set<std::string> defines_;
  std::vector<std::string> stack_;  // the sources being expanded, outermost first
};

// The overload with an error code makes a missing or unreachable path simply false instead of an
// exception.
bool IsFile(const std::string& path) {
  std::error_code ignored;
  return std::filesystem::is_regular_file(path, ignored);
}

// Gives a file reached through links or different spellings one name, on which both the cache key
// and the cycle check depend. A path that cannot be resolved is kept as given.
std::string Canonical(const std::string& path) {
  std::error_code failed;
  std::filesystem::path canonical = std::filesystem::canonical(path, failed);
  return failed ? path : canonical.string();
}

}  // namespace

struct SourceReader::ParsedFile : ParsedSource {};

// A once_flag can be neither copied nor moved, so the map holds these through pointers.
struct SourceReader::CachedFile {
  std::once_flag parsed;
  ParsedFile file;
};

SourceReader::SourceReader(std::vector<std::string> search_path) : search_path_(std::move(search_path)) {}

// Defined here, where CachedFile is complete, because destroying the map's unique_ptrs needs the
// full type.
SourceReader::~SourceReader() = default;

std::vector<std::string> SourceReader::DefaultSearchPath() { return {"/usr/share/i18n/locales"}; }

std::string SourceReader::Resolve(const std::string& name, const std::string& from_dir) const {
  if (name.empty()) return {};
  // A name with a slash is taken relative to the working directory; neither from_dir nor the
  // search path is tried for it.
  if (name.find('/') != std::string::npos) return IsFile(name) ? Canonical(name) : std::string();
  if (!from_dir.empty() && IsFile(from_dir + "/" + name)) return Canonical(from_dir + "/" + name);
  for (const std::string& dir : search_path_) {
    if (IsFile(dir + "/" + name)) return Canonical(dir + "/" + name);
  }
  return {};
}

const SourceReader::ParsedFile* SourceReader::Parse(const std::string& path) {
  CachedFile* cached;
  {
    std::lock_guard<std::mutex> lock(files_lock_);
    std::unique_ptr<CachedFile>& entry = files_[path];
    if (entry == nullptr) entry = std::make_unique<CachedFile>();
    // The pointer outlives the lock because entries are never removed from the map while the
    // reader lives.
    cached = entry.get();
  }
  // Threads wanting the same file wait here until it is parsed, while those wanting other files go
  // on.
  std::call_once(cached->parsed, [&] { ParseInto(path, &cached->file); });
  return &cached->file;
}

void SourceReader::ParseInto(const std::string& path, ParsedFile* file) {
  // Set before anything can fail, so that even an unreadable file has a path for the cycle check.
  file->path = path;
  file->dir = std::filesystem::path(path).parent_path().string();
  std::error_code failed;
  std::uintmax_t size = std::filesystem::file_size(path, failed);
  std::string text;
  if (failed || size > kMaxSourceBytes) {
    file->errors.emplace_back(SourcePosition{path, 0}, failed ? "cannot read the file" : "the file is too large");
  } else {
    std::ifstream in(path, std::ios::binary);
    text.resize(static_cast<size_t>(size));
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    // Reaching the end early is accepted, as the file may have shrunk since its size was taken;
    // the resize below then drops the unfilled tail. A file that cannot be opened fails without
    // reaching the end and is reported.
    if (!in && !in.eof()) {
      file->errors.emplace_back(SourcePosition{path, 0}, "cannot read the file");
    } else {
      text.resize(static_cast<size_t>(in.gcount()));
      Structure(TokenizeSource(text, path), file);
    }
  }
}

bool SourceReader::Read(const std::string& path_or_name, Diagnostics& diagnostics, LocaleSource* out) {
  size_t errors_before = diagnostics.error_count();
  // A cached file's faults are reported again to each read that uses it, once.
  std::set<const ParsedFile*> reported;
  // All files come in through here, so a source copied by several categories has its faults listed
  // once per read.
  auto use = [&](const std::string& path) {
    const ParsedFile* file = Parse(path);
    if (reported.insert(file).second) {
      for (const auto& [at, message] : file->errors) diagnostics.Error(at, message);
    }
    return file;
  };

  std::string path = Resolve(path_or_name, {});
  // A plain name found nowhere in the search path is tried in the working directory, so a file
  // there never hides an installed source of the same name.
  if (path.empty() && IsFile(path_or_name)) path = Canonical(path_or_name);
  if (path.empty()) {
    diagnostics.Error({}, "cannot find the locale source '" + path_or_name + "'");
    return false;
  }
  const ParsedFile* top = use(path);
  Splicer splicer(
      [&](const std::string& name, const std::string& from_dir, const SourcePosition& at,
          bool optional) -> const ParsedSource* {
        std::string resolved = Resolve(name, from_dir);
        if (resolved.empty()) {
          if (optional) {
            diagnostics.Warning(at, "cannot find the transliteration table '" + name + "', left out");
          } else {
            diagnostics.Error(at, "cannot find the source '" + name + "'");
          }
          return nullptr;
        }
        return use(resolved);
      },
      diagnostics);

  // Filled apart from *out, which stays untouched when the source cannot be found. After other
  // errors it is still assigned, so the return value has to be checked.
  LocaleSource source;
  source.path = path;
  for (const RawCategory& raw : top->categories) {
    CategorySource& category = source.categories[raw.name];
    category.name = raw.name;
    category.at = raw.at;
    splicer.Splice(*top, raw, &category.statements, &category.translit);
  }
  *out = std::move(source);
  // Compared with the count on entry, so errors left in diagnostics by earlier work do not fail
  // this read.
  return diagnostics.error_count() == errors_before;
}

}  // namespace qxw32::localedef
