/*
 * Reads and changes a locale's collation settings, a triple of levels, flags and method. The
 * active triple lives in the locale, while its collate data block holds the defaults and the
 * triple last set or reset. _QX_CollationInfo works on these directly; QX_CollationInfo dispatches
 * through the function pointer stored in the locale. Changes are accepted only on the thread that
 * created the locale, and the work is done under the host lock.
 */
#include "collate/collate_data.h"
#include "locale/locale.h"
#include "platform/host.h"

using namespace qxw32;

namespace {

// Zero in a field means leave it as it is. At most one flag bit may be given, so 4 passes and 5 (4
// and 1) fails. Levels can't exceed the collation's defaults: with 3 there, a request for 4 fails.
bool ValidSettings(const CollationInfo& info, const CollationSettings& defaults) {
  bool flags_ok = info.flags == 0 || info.flags == 1 || info.flags == 2 || info.flags == 4 || info.flags == 8;
  bool levels_ok = info.levels <= kMaxCollationLevels && (info.levels == 0 || info.levels <= defaults.levels);
  return flags_ok && levels_ok && info.method <= kMethodCollating;
}

void Answer(CollationInfo* info, uint16_t levels, uint16_t flags, uint16_t method) {
  info->levels = levels;
  info->flags = flags;
  info->method = method;
}

}  // namespace

extern "C" {

QXW32_API unsigned short QXAPI _QX_CollationInfo(HLOCALE h, unsigned short mode, CollationInfo* info) {
  if (h == nullptr || info == nullptr) return QXERR_INVALID_ARGUMENT;
  host::Lock lock;
  // Cleared before the locale is checked, so it is zero even when the call then fails on the
  // handle or the thread.
  info->reserved = 0;
  CLocale* locale = ToLocale(h);
  uint8_t variant = locale->description.variant;
  auto* data = static_cast<CollateData*>(locale->category_data[kCollate]);
  if (variant < 1 || variant > 3 || data == nullptr) return QXERR_INVALID_HLOCALE;
  uint16_t* current = locale->collation_info;
  if ((mode == QX_COLLATION_RESET || mode == QX_COLLATION_SET) && locale->creator_thread != host::ThreadId()) {
    return QXERR_THREAD;
  }
  switch (mode) {
    case QX_COLLATION_RESET:
      current[0] = data->defaults.levels;
      current[1] = data->defaults.flags;
      current[2] = data->defaults.method;
      data->last_set = data->defaults;
      Answer(info, current[0], current[1], current[2]);
      break;
    case QX_COLLATION_SET:
      if (!ValidSettings(*info, data->defaults)) {
        // A refused request changes nothing, and the caller's values are overwritten with the last
        // accepted ones.
        Answer(info, data->last_set.levels, data->last_set.flags, data->last_set.method);
        return QXERR_INVALID_ARGUMENT;
      }
      // Without weight tables method 2 can't run, so it is lowered to 1 in the caller's struct
      // too, which shows what was really set.
      if (info->method == kMethodCollating && data->defaults.method == kMethodCharacter) info->method = kMethodCharacter;
      if (info->levels != 0) current[0] = data->last_set.levels = info->levels;
      if (info->flags != 0) current[1] = data->last_set.flags = info->flags;
      if (info->method != 0) current[2] = data->last_set.method = info->method;
      break;
    case QX_COLLATION_GET:
      Answer(info, current[0], current[1], current[2]);
      break;
    case QX_COLLATION_DEFAULTS:
      Answer(info, data->defaults.levels, data->defaults.flags, data->defaults.method);
      return QXERR_OK;
    default:
      break;
  }
  // Setting or resetting undoes functions a caller installed.
  if (current[2] != 0) locale->SetCompareFunctions(current);
  return QXERR_OK;
}

QXW32_API unsigned short QXAPI QX_CollationInfo(HLOCALE h, unsigned short mode, CollationInfo* info) {
  if (h == nullptr) return QXERR_INVALID_HLOCALE;
  host::Lock lock;
  // The lock stays held during the call, so it must allow nesting if fn takes it again, as
  // _QX_CollationInfo does.
  QXCollationInfoFn fn = ToLocale(h)->collate_fns.collation_info;
  return fn != nullptr ? fn(h, mode, info) : QXERR_INVALID_HLOCALE;
}

QXW32_API unsigned short QXAPI QX_CollationChars(HLOCALE h, unsigned short* first, unsigned short* last) {
  if (h == nullptr) return QXERR_INVALID_HLOCALE;
  host::Lock lock;
  CLocale* locale = ToLocale(h);
  uint8_t variant = locale->description.variant;
  auto* data = static_cast<CollateData*>(locale->category_data[kCollate]);
  if (variant < 1 || variant > 3 || data == nullptr) return QXERR_INVALID_HLOCALE;
  // Either pointer may be null to skip that bound. A collation loaded without levels reports 0 to
  // 0xFF for Narrow and 0 to 0xFFFF otherwise.
  if (first != nullptr) *first = data->header.first_char;
  if (last != nullptr) *last = data->header.last_char;
  return QXERR_OK;
}

}  // extern "C"
