// A few of the shipped locales, compiled from the machine's locale sources the first time a
// fuzzer needs them and kept beside the fuzzer, so that later runs start at once.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "library/writer/library_writer.h"
#include "qxw32.h"
#include "tools/localedef/locale_compiler.h"
#include "tools/localedef/manifest.h"

namespace qxw32_fuzz {

// The manifest lines of these base names, compiled into one library; answers its path.
inline std::string ShippedLocales(const std::vector<std::string>& base_names) {
  char self[4096] = {};
  ssize_t n = readlink("/proc/self/exe", self, sizeof(self) - 1);
  if (n <= 0) std::abort();
  std::string library = std::string(self) + ".qxl";
  struct stat program {}, kept {};
  // A library older than the program may have been written by an older writer.
  if (stat(self, &program) == 0 && stat(library.c_str(), &kept) == 0 && kept.st_mtime >= program.st_mtime) {
    return library;
  }
  std::ifstream manifest(QXW32_SOURCE_DATA_DIR "/locales.manifest");
  std::string selected, line;
  while (std::getline(manifest, line)) {
    for (const std::string& base : base_names) {
      if (line.compare(0, base.size() + 1, base + " ") == 0) selected += line + "\n";
    }
  }
  std::string chosen = library + ".manifest";
  std::ofstream(chosen) << selected;
  qxw32::localedef::Diagnostics diagnostics;
  std::vector<qxw32::localedef::LocaleBuild> builds;
  if (!qxw32::localedef::ReadManifest(chosen, diagnostics, &builds) || builds.size() != base_names.size()) std::abort();
  qxw32::localedef::LocaleCompiler compiler;
  qxw32::writer::LibraryPlan plan;
  for (const auto& build : builds) {
    qxw32::writer::LocalePlan locale;
    if (!compiler.Compile(build, diagnostics, &locale)) std::abort();
    plan.locales.push_back(std::move(locale));
  }
  std::string partial = library + ".partial";
  if (!qxw32::writer::WriteLibraryFile(plan, partial) || std::rename(partial.c_str(), library.c_str()) != 0) {
    std::abort();
  }
  std::remove(chosen.c_str());
  return library;
}

// Every record name of those manifest lines: the base names and their modified names.
inline std::vector<std::string> ShippedRecordNames(const std::vector<std::string>& base_names) {
  std::ifstream manifest(QXW32_SOURCE_DATA_DIR "/locales.manifest");
  std::vector<std::string> names;
  std::string line;
  while (std::getline(manifest, line)) {
    for (const std::string& base : base_names) {
      if (line.compare(0, base.size() + 1, base + " ") != 0) continue;
      std::istringstream words(line);
      std::string word, source, charmap, variant;
      words >> word >> source >> charmap >> variant;
      names.push_back(word);
      while (words >> word) names.push_back(word);
    }
  }
  return names;
}

// Registers the process, adds the library of those locales and answers the three system locales
// followed by the base locales opened for every category; aborts when any of it fails.
inline std::vector<HLOCALE> OpenSystemAndShippedLocales(const std::vector<std::string>& base_names) {
  std::string library = ShippedLocales(base_names);
  if (_QX_InitClient(1, 1, 1) != QXERR_OK || QX_SetLocaleLibrary(library.c_str(), 1) != QXERR_OK) std::abort();
  std::vector<HLOCALE> opened = {QXN_GetSysLocale(), QXW_GetSysLocale(), QXM_GetSysLocale()};
  for (const std::string& name : base_names) {
    HLOCALE h = nullptr;
    if (QX_OpenLocale(&h, QXC_ALL, name.c_str()) != QXERR_OK) std::abort();
    opened.push_back(h);
  }
  return opened;
}

}  // namespace qxw32_fuzz
