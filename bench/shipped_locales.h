// Locales of the shipped manifest (data/locales.manifest), compiled at start-up by the project's
// compiler from the machine's sources exactly as the build compiles them, without their modified
// records, written to a temporary library and opened with all categories.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "library/writer/library_writer.h"
#include "qxw32.h"
#include "tools/localedef/locale_compiler.h"
#include "tools/localedef/manifest.h"

namespace bench_support {

// Base name -> handle; a locale the machine cannot compile is missing, and its benchmarks skip.
inline std::map<std::string, HLOCALE> OpenShippedLocales(const std::vector<std::string>& base_names) {
  namespace ld = qxw32::localedef;
  std::map<std::string, HLOCALE> opened;
  if (_QX_InitClient(1, 1, 1) != QXERR_OK) std::abort();
  ld::Diagnostics diagnostics;
  std::vector<ld::LocaleBuild> builds;
  if (!ld::ReadManifest(QXW32_SOURCE_DATA_DIR "/locales.manifest", diagnostics, &builds)) return opened;
  ld::LocaleCompiler compiler;
  qxw32::writer::LibraryPlan library;
  for (ld::LocaleBuild build : builds) {
    if (std::find(base_names.begin(), base_names.end(), build.base_name) == base_names.end()) continue;
    build.record_names.clear();
    build.collation_modules.clear();
    qxw32::writer::LocalePlan plan;
    if (compiler.Compile(build, diagnostics, &plan)) {
      library.locales.push_back(std::move(plan));
    } else {
      std::fprintf(stderr, "%s: not compiled\n", build.base_name.c_str());
    }
  }
  char path[] = "/tmp/qxw32-bench-XXXXXX";
  int fd = mkstemp(path);
  if (fd < 0) std::abort();
  close(fd);
  if (qxw32::writer::WriteLibraryFile(library, path) && QX_SetLocaleLibrary(path, 1) == QXERR_OK) {
    for (const qxw32::writer::LocalePlan& plan : library.locales) {
      HLOCALE h = nullptr;
      if (QX_OpenLocale(&h, QXC_ALL, plan.entry_name.c_str()) == QXERR_OK) opened[plan.entry_name] = h;
    }
  }
  unlink(path);
  return opened;
}

}  // namespace bench_support
