// Reads locale sources: the tokenizer (comment and escape characters, continuation lines,
// symbols, strings, ellipses) and the splicing of `copy` and `include`, with sources looked up
// by name in a search path. A file is tokenized once per reader, however many locales copy it;
// a reader may serve several threads at once.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tools/localedef/diagnostics.h"
#include "tools/localedef/source_model.h"

namespace qxw32::localedef {

class SourceReader {
 public:
  // Names in `copy` and `include` are looked up in these directories in order; a name holding
  // a '/' is taken as a path.
  explicit SourceReader(std::vector<std::string> search_path);
  ~SourceReader();

  // Reads the source at path (a name is looked up in the search path). False, with the reason
  // in diagnostics, when the source or a file it copies cannot be read or is malformed.
  bool Read(const std::string& path_or_name, Diagnostics& diagnostics, LocaleSource* out);

  // The search path of the machine's locale sources: /usr/share/i18n/locales.
  static std::vector<std::string> DefaultSearchPath();

 private:
  struct ParsedFile;
  struct CachedFile;
  const ParsedFile* Parse(const std::string& path);
  static void ParseInto(const std::string& path, ParsedFile* file);
  std::string Resolve(const std::string& name, const std::string& from_dir) const;

  std::vector<std::string> search_path_;
  std::mutex files_lock_;  // guards the map; each file is parsed once, outside the lock
  std::map<std::string, std::unique_ptr<CachedFile>> files_;
};

}  // namespace qxw32::localedef
