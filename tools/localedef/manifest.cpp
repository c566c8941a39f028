/*
 * Reads a text manifest into a list of locale builds, one per line: base name, source, charmap,
 * variant, then record names that may each carry a module after an equals sign. Errors are
 * reported against their line and reading goes on, so one run covers the whole file; the caller's
 * list is replaced only when no error was found.
 */
#include "tools/localedef/manifest.h"

#include <fstream>
#include <set>
#include <sstream>

namespace qxw32::localedef {

bool ParseVariant(const std::string& word, Variant* variant) {
  if (word == "narrow") {
    *variant = Variant::kNarrow;
  } else if (word == "wide") {
    *variant = Variant::kWide;
  } else if (word == "multibyte") {
    *variant = Variant::kMulti;
  } else {
    return false;
  }
  return true;
}

bool ReadManifest(const std::string& path, Diagnostics& diagnostics, std::vector<LocaleBuild>* out) {
  std::ifstream file(path);
  if (!file) {
    diagnostics.Error({path, 0}, "cannot read the manifest");
    return false;
  }
  // The diagnostics may already hold errors from earlier work, so only an increase counts as
  // failure here.
  size_t errors_before = diagnostics.error_count();
  std::vector<LocaleBuild> builds;
  std::set<std::string> names;
  std::string line;
  for (int number = 1; std::getline(file, line); ++number) {
    std::istringstream words(line);
    std::vector<std::string> fields;
    for (std::string word; words >> word;) fields.push_back(word);
    // Words read with >> are never empty, so fields[0][0] exists once there is a field.
    if (fields.empty() || fields[0][0] == '#') continue;
    SourcePosition at{path, number};
    LocaleBuild build;
    if (fields.size() < 4) {
      diagnostics.Error(at, "expected a base name, a source, a charmap and a variant");
      continue;
    }
    if (!ParseVariant(fields[3], &build.variant)) {
      diagnostics.Error(at, "expected narrow, wide or multibyte, not '" + fields[3] + "'");
      continue;
    }
    build.base_name = fields[0];
    build.source = fields[1];
    build.charmap = fields[2];
    for (auto field = fields.begin() + 4; field != fields.end(); ++field) {
      // Without an equals sign this is npos, and substr then keeps the whole field as the name.
      size_t equals = field->find('=');
      std::string name = field->substr(0, equals);
      if (equals != std::string::npos) {
        std::string module = field->substr(equals + 1);
        if (module.empty()) diagnostics.Error(at, "the record " + name + " names an empty collation module");
        build.collation_modules[name] = module;
      }
      build.record_names.push_back(name);
    }
    for (const std::string& name : build.record_names) {
      // The compared length includes the @, so de_DE.DOS850@x passes under de_DE.DOS850, while the
      // bare base name or an empty name fails.
      if (name.compare(0, build.base_name.size() + 1, build.base_name + "@") != 0) {
        diagnostics.Error(at, "the record name " + name + " is not a modified name of " + build.base_name);
      }
    }
    if (!names.insert(build.base_name).second) {
      diagnostics.Error(at, "the locale " + build.base_name + " is listed twice");
    }
    builds.push_back(std::move(build));
  }
  if (diagnostics.error_count() != errors_before) return false;
  *out = std::move(builds);
  return true;
}

}  // namespace qxw32::localedef
