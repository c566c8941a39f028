// Opens locales of every variant and mask from arbitrary library bytes through the real open
// path: header, directory, descriptions, sections, records and every category loader.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include <unistd.h>

#include "locale/locale.h"
#include "qxw32.h"

namespace {

std::string LibraryPath() {
  static const std::string path = "/tmp/qxw32-fuzz-library-" + std::to_string(getpid()) + ".qxl";
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::FILE* f = std::fopen(LibraryPath().c_str(), "wb");
  if (f == nullptr) return 0;
  std::fwrite(data, 1, size, f);
  std::fclose(f);
  // A client per input, so that nothing one input left (pooled locales, libraries) meets the
  // next.
  if (_QX_InitClient(1, 1, 1) != QXERR_OK) return 0;
  QX_SetLocaleLibrary(LibraryPath().c_str(), 1);

  // The first directory entry's name is the base most inputs can be opened by.
  char base[33] = "xx_XX.TEST";
  if (size >= 42 + 32) {
    std::memcpy(base, data + 42, 32);
    base[32] = '\0';
  }
  const std::string names[] = {base, std::string(base) + "@a", std::string(base) + ";;;;;;;;;"};
  const unsigned short masks[] = {0, QXC_ALL, QXC_COLLATE, QXC_CTYPE, QXC_TIME, QXC_MONETARY,
                                  QXC_NUMERIC, QXC_MESSAGE, QXC_soundex, QXC_userdef};
  for (const std::string& name : names) {
    for (unsigned short mask : masks) {
      HLOCALE h = nullptr;
      if (QX_OpenLocale(&h, mask, name.c_str()) != QXERR_OK) continue;
      char full[QX_FULL_LOCALE_NAME_SIZE];
      QX_GetFullLocaleName(h, full);
      QXLocaleDetails details;
      QX_GetHlocaleInfo(h, &details);
      // Each variant's compares take its own text.
      if (qxw32::ToLocale(h)->variant() == qxw32::Variant::kWide) {
        const QXWCHAR a[] = {'a', 'b', 'c', 0}, b[] = {'a', 'b', 'd', 0};
        QXW_StrCollate(h, a, b);
      } else {
        QXN_StrCollate(h, "abc", "abd");
      }
      QX_CloseLocale(&h);
    }
  }
  QX_Exit();
  return 0;
}
