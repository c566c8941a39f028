/*
 * Opens one locale for collating, then orders texts by direct comparison or by sort keys that
 * plain byte comparison can order. The constructor records the locale's variant, and that value
 * picks the Narrow, Wide or Multibyte library call from then on. Callers check ok() first, since a
 * failed construction leaves the handle null.
 */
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
    // handle_ is still null here, so the destructor will not close this locale; it has to be
    // closed before leaving.
    QX_CloseLocale(&h);
    return;
  }
  handle_ = h;
  variant_ = details.variant;
}

CollateLocale::~CollateLocale() {
  if (handle_ != nullptr) Succeeded(QX_CloseLocale(&handle_), "cannot close the locale");
}

void CollateLocale::CompareThroughHost() {
  if (variant_ == QX_VARIANT_WIDE) {
    QXW_SetCollationFn(handle_, _QXW_P_StrCollate);
  } else if (variant_ == QX_VARIANT_MULTIBYTE) {
    QXM_SetCollationFn(handle_, _QXN_P_StrCollate);
  } else {
    QXN_SetCollationFn(handle_, _QXN_P_StrCollate);
  }
}

short CollateLocale::Compare(const char* a, const char* b) const {
  switch (variant_) {
    case QX_VARIANT_WIDE:
      return QXW_StrCollate(handle_, reinterpret_cast<const QXWCHAR*>(a), reinterpret_cast<const QXWCHAR*>(b));
    case QX_VARIANT_MULTIBYTE: return QXM_StrCollate(handle_, a, b);
    default: return QXN_StrCollate(handle_, a, b);
  }
}

size_t CollateLocale::AppendKey(const char* text, std::string* keys) {
  // Wide and Multibyte keys are 16-bit units, so the buffer holds twice the units in bytes.
  if (scratch_.empty()) scratch_.resize(2 * (kMaxKeyUnits + 1));
  char* key = scratch_.data();
  size_t units = 0;
  switch (variant_) {
    case QX_VARIANT_WIDE:
      units = QXW_StrTransform(handle_, reinterpret_cast<QXWCHAR*>(key), reinterpret_cast<const QXWCHAR*>(text),
                               kMaxKeyUnits);
      break;
    case QX_VARIANT_MULTIBYTE: units = QXM_StrTransform(handle_, key, text, kMaxKeyUnits); break;
    default: units = QXN_StrTransform(handle_, key, text, kMaxKeyUnits);
  }
  if (variant_ == QX_VARIANT_NARROW) {
    keys->append(key, units);
    return units;
  }
  const size_t at = keys->size();
  keys->resize(at + 2 * units);
  // Splitting by value keeps the units' order on any host: 0x0102 and 0x0201 become 01 02 and 02
  // 01. Copied as they lie in little-endian memory, the second would sort first.
  for (size_t i = 0; i < units; ++i) {
    uint16_t unit;
    std::memcpy(&unit, key + 2 * i, 2);
    (*keys)[at + 2 * i] = static_cast<char>(unit >> 8);
    (*keys)[at + 2 * i + 1] = static_cast<char>(unit & 0xFF);
  }
  return units;
}

}  // namespace qxw32_tool
