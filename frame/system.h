// LocaleSystemClass: the one process-wide object — the last status, the open-work area, the
// shared category list and the locales pool — and the system locales beside it.
#pragma once

#include <cstdint>

#include "locale/open_work.h"
#include "locale/variant.h"

namespace qxw32 {

class LocalesPool;
class TLocale;

class LocaleSystemClass {
 public:
  // Library unload: everything the process built is released.
  ~LocaleSystemClass();

  int32_t last_status = 0;
  OpenWork open_work;
  LocalesPool* pool = nullptr;
};

LocaleSystemClass& LocaleSystem();

// The system locale of a variant; null before the first _QX_InitClient.
TLocale* SystemLocale(Variant variant);
bool IsSystemLocale(const TLocale* locale);

// Builds the system client, the pool and the three system locales once per process.
int32_t InitializeSystem();

}  // namespace qxw32
