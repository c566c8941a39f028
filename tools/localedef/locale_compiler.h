// Compiles one locale source with a charmap into a locale of a library file: every category
// the library has a payload for, each under the base record (the default) and under every
// modified name asked for. Sources and charmaps are read once per compiler, so a manifest of
// many locales reads the shared collation template a single time, and a collation is compiled
// once for all the locales that have the same one: the same statements, charmap, variant and
// script family. A compiler may compile several locales at once.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "library/writer/library_writer.h"
#include "locale/variant.h"
#include "tools/localedef/charmap.h"
#include "tools/localedef/diagnostics.h"
#include "tools/localedef/locale_scripts.h"
#include "tools/localedef/source_reader.h"
#include "tools/localedef/target_charset.h"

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

  // Every build, `jobs` at a time (0: as many as the machine has cores): the plan of each, or
  // none for those that cannot be compiled. The diagnostics come in the order of the builds, as
  // if they had been compiled one after the other. started, when given, hears of each build as
  // its compile begins (by its index), one at a time.
  std::vector<std::optional<writer::LocalePlan>> CompileAll(const std::vector<LocaleBuild>& builds,
                                                            Diagnostics& diagnostics, unsigned jobs = 0,
                                                            const std::function<void(size_t)>& started = {});

 private:
  struct CachedCharmap;
  struct CompiledCollation;

  const Charmap* LoadCharmap(const std::string& name, Diagnostics& diagnostics);
  const CompiledCollation& Collation(const CategorySource& source, const TargetCharset& target,
                                     const LocaleScripts& scripts);

  SourceReader reader_;
  std::mutex lock_;  // guards the maps; what they hold is made once, outside the lock
  std::map<std::string, std::unique_ptr<CachedCharmap>> charmaps_;
  std::map<std::string, std::unique_ptr<CompiledCollation>> collations_;
};

}  // namespace qxw32::localedef
