// Locale names, language-driver names and LDIDs from arbitrary bytes: every lookup between
// them, the open by name, by LDID and by driver name, and the character-set name of a locale
// name, against the shipped WIN932 library. Every answer must stay inside its fixed buffer.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "fuzz_input.h"
#include "qxw32.h"

namespace {

// Each name buffer is exactly its documented size, so the sanitizer sees any write beyond.
template <size_t N>
struct Field {
  char* text = new char[N];
  ~Field() { delete[] text; }
};

void Registered() {
  static const bool ready = [] {
    if (_QX_InitClient(1, 1, 1) != QXERR_OK) std::abort();
    QX_SetLocaleLibrary(QXW32_SOURCE_DATA_DIR "/win932.qxl", 1);
    return true;
  }();
  (void)ready;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Registered();
  qxw32_fuzz::FuzzInput input(data, size);
  short ldid = static_cast<short>(input.U16());
  unsigned short mask = input.U16();
  std::string name = input.Part(0);

  short found = 0;
  QX_GetLDIDFromLDName(name.c_str(), &found);
  QX_GetLDIDFromLocaleName(name.c_str(), &found);
  Field<QX_LOCALE_NAME_SIZE> locale_name;
  QX_GetLocaleNameFromLDName(locale_name.text, name.c_str());
  QX_GetLocaleNameFromLDID(locale_name.text, ldid);
  Field<QX_LDNAME_SIZE> driver_name;
  QX_GetLDNameFromLDID(driver_name.text, ldid);
  QX_GetAltCharSetNameFromLDID(locale_name.text, ldid);
  QX_GetShortCategoryNameFromLDID(locale_name.text, ldid);
  Field<QX_CHARSET_NAME_SIZE> set_name;
  QX_GetLocaleCharacterSetName(name.c_str(), set_name.text);

  HLOCALE opened[3] = {};
  QX_OpenLocale(&opened[0], mask, name.c_str());
  QX_OpenLocaleWithLDID(&opened[1], mask, ldid);
  QX_OpenLocaleWithLDName(&opened[2], mask, name.c_str());
  for (HLOCALE& h : opened) {
    if (h == nullptr) continue;
    Field<QX_FULL_LOCALE_NAME_SIZE> full;
    QX_GetFullLocaleName(h, full.text);
    if (std::memchr(full.text, 0, QX_FULL_LOCALE_NAME_SIZE) == nullptr) std::abort();
    QX_GetLDIDFromHlocale(h, &found);
    QX_GetHlocaleCharacterSetName(h, set_name.text);
    QX_CloseLocale(&h);
  }
  return 0;
}
