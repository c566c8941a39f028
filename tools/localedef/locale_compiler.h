// Compiles one locale source with a charmap into a locale of a library file: every category
// the library has a payload for, each under the base record (the default) and under every
// modified name asked for. Sources and charmaps are read once per compiler, so a manifest of
// many locales reads the shared collation template a single time.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "library/writer/library_writer.h"
#include "locale/variant.h"
#include "tools/localedef/charmap.h"
#include "tools/localedef/diagnostics.h"
#include "tools/localedef/source_reader.h"

namespace qxw32::localedef {

struct LocaleBuild {
  std::string source;                     // path, or a name in the search path: "de_DE"
  std::string charmap;                    // path, or a charmap of the machine: "IBM850"
  std::string base_name;                  // the directory entry: "de_DE.DOS850"
  std::vector<std::string> record_names;  // modified names: "de_DE.DOS850@norix!16"
  Variant variant = Variant::kNarrow;
  // Record name -> extension module file: that record's collation is the module's, its collate
  // record names the module in place of tables ("en_US.Unicode@icu" -> "qxw32-icu-collate.so").
  std::map<std::string, std::string> collation_modules;
};

class LocaleCompiler {
 public:
  explicit LocaleCompiler(std::vector<std::string> search_path = SourceReader::DefaultSearchPath());
  ~LocaleCompiler();

  // False, with the reasons in diagnostics, when the locale cannot be compiled.
  bool Compile(const LocaleBuild& build, Diagnostics& diagnostics, writer::LocalePlan* out);

 private:
  const Charmap* LoadCharmap(const std::string& name, Diagnostics& diagnostics);

  SourceReader reader_;
  std::map<std::string, std::unique_ptr<Charmap>> charmaps_;
};

}  // namespace qxw32::localedef
