#include "collate_locale.h"

#include <cstdint>
#include <cstring>

#include "report.h"

namespace qxw32_tool {

CollateLocale::CollateLocale(const LocaleChoice& choice) {
  HLOCALE h = nullptr;
  if (!choice.AddLibraries() || !choice.Open(QXC_COLLATE, &h)) return;
  QXLocaleDetails details{};
  if (!Succeeded(QX_GetHlocaleInfo(h, &details), "cannot describe locale \"%s\"", choice.locale)) {
    QX_CloseLocale(&h);
    return;
  }
  if (details.variant == QX_VARIANT_WIDE) {
    Error("locale \"%s\" is a Wide locale; lines are read as bytes", choice.locale);
    QX_CloseLocale(&h);
    return;
  }
  handle_ = h;
  multibyte_ = details.variant == QX_VARIANT_MULTIBYTE;
}

CollateLocale::~CollateLocale() {
  if (handle_ != nullptr) Succeeded(QX_CloseLocale(&handle_), "cannot close the locale");
}

short CollateLocale::Compare(const char* a, const char* b) const {
  return multibyte_ ? QXM_StrCollate(handle_, a, b) : QXN_StrCollate(handle_, a, b);
}

size_t CollateLocale::AppendKey(const char* text, std::string* keys) {
  // Multibyte keys are 16-bit units, so the buffer holds twice the units in bytes.
  if (scratch_.empty()) scratch_.resize(2 * (kMaxKeyUnits + 1));
  char* key = scratch_.data();
  const size_t units = multibyte_ ? QXM_StrTransform(handle_, key, text, kMaxKeyUnits)
                                  : QXN_StrTransform(handle_, key, text, kMaxKeyUnits);
  if (!multibyte_) {
    keys->append(key, units);
    return units;
  }
  const size_t at = keys->size();
  keys->resize(at + 2 * units);
  for (size_t i = 0; i < units; ++i) {
    uint16_t unit;
    std::memcpy(&unit, key + 2 * i, 2);
    (*keys)[at + 2 * i] = static_cast<char>(unit >> 8);
    (*keys)[at + 2 * i + 1] = static_cast<char>(unit & 0xFF);
  }
  return units;
}

}  // namespace qxw32_tool
