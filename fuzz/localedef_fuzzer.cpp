// The locale compiler on an arbitrary locale source and charmap: it must refuse what it cannot
// compile with diagnostics, and whatever it compiles is written and opened through the
// library's own reader.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "library/writer/library_writer.h"
#include "qxw32.h"
#include "tools/localedef/locale_compiler.h"

namespace {

std::string Scratch(const char* name) {
  return "/tmp/qxw32-fuzz-localedef-" + std::to_string(getpid()) + "-" + name;
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) return;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 64 * 1024) return 0;
  qxw32_fuzz::FuzzInput input(data, size);
  const qxw32::Variant variants[] = {qxw32::Variant::kNarrow, qxw32::Variant::kWide, qxw32::Variant::kMulti};
  qxw32::Variant variant = variants[input.Byte() % 3];
  // A separator no text source needs splits the input into the source and the charmap.
  std::string source = input.Part(0), charmap = input.Rest();
  static const std::string source_path = Scratch("source"), charmap_path = Scratch("charmap"),
                           library_path = Scratch("library.qxl");
  WriteFile(source_path, source);
  WriteFile(charmap_path, charmap);

  // No search path: a "copy" or "include" of another source finds nothing, so that inputs stay
  // self-contained and quick.
  qxw32::localedef::LocaleCompiler compiler(std::vector<std::string>{});
  qxw32::localedef::Diagnostics diagnostics;
  qxw32::writer::LocalePlan locale;
  qxw32::localedef::LocaleBuild build{source_path, charmap_path, "xx_XX.FUZZ", {"xx_XX.FUZZ@a"}, variant};
  if (!compiler.Compile(build, diagnostics, &locale)) {
    if (!diagnostics.failed()) std::abort();
    return 0;
  }
  qxw32::writer::LibraryPlan plan;
  plan.locales.push_back(std::move(locale));
  if (!qxw32::writer::WriteLibraryFile(plan, library_path)) return 0;
  static const bool registered = _QX_InitClient(1, 1, 1) == QXERR_OK;
  if (!registered) std::abort();
  QX_SetLocaleLibrary(library_path.c_str(), 1);
  HLOCALE h = nullptr;
  if (QX_OpenLocale(&h, QXC_ALL, "xx_XX.FUZZ") == QXERR_OK) QX_CloseLocale(&h);
  QX_Exit();
  _QX_InitClient(1, 1, 1);
  return 0;
}
