/*
 * Gives a locale the collate functions of an external module and takes them away again.
 * AttachExtensionModule loads the module, keeps its handle and entry points in the locale, then
 * has the module fill a function table from which the slots in collate_fns are set.
 * DetachExtensionModule rebuilds an ExtensionModule from those stored fields to end it, then puts
 * a character compare back.
 */
#include "locale/extension.h"

#include <cstring>

#include "frame/memory.h"
#include "library/extension_module.h"
#include "locale/category.h"
#include "locale/locale.h"

namespace qxw32 {
namespace {

template <class Fn>
void InstallIfGiven(Fn& slot, void* given) {
  // A null entry keeps the function already in the slot, so a module may supply only some of the
  // functions.
  if (given != nullptr) slot = reinterpret_cast<Fn>(given);
}

template <class VariantFns>
void InstallTable(VariantFns& fns, void* const* table) {
  InstallIfGiven(fns.str_collate, table[QXEXI_SLOT_STR_COLLATE]);
  InstallIfGiven(fns.strn_collate, table[QXEXI_SLOT_STRN_COLLATE]);
  InstallIfGiven(fns.str_transform, table[QXEXI_SLOT_STR_TRANSFORM]);
  InstallIfGiven(fns.strn_transform, table[QXEXI_SLOT_STRN_TRANSFORM]);
  InstallIfGiven(fns.buffer_collate, table[QXEXI_SLOT_BUFFER_COLLATE]);
  InstallIfGiven(fns.norix_compare, table[QXEXI_SLOT_NORIX_COMPARE]);
}

ExtensionModule ModuleOf(const CLocale& locale) {
  ExtensionModule module;
  module.handle = locale.extension_modules[kCollate];
  module.init = reinterpret_cast<QXEXIInitFn>(locale.extension_init);
  module.query = reinterpret_cast<QXEXIQueryFn>(locale.extension_query);
  module.exit = reinterpret_cast<QXEXIExitFn>(locale.extension_exit);
  return module;
}

}  // namespace

int32_t AttachExtensionModule(TLocale* locale, const char* requested_name) {
  Category* collate = locale->categories[kCollate];
  const char* module_name = collate != nullptr ? collate->ExtensionModuleName() : nullptr;
  if (module_name == nullptr) return QXERR_OK;
  ExtensionModule module;
  int32_t status = LoadExtensionModule(module_name, &module);
  if (status != QXERR_OK) return status;
  // Stored before the steps that can fail, because DetachExtensionModule finds the module through
  // these fields.
  locale->extension_init = reinterpret_cast<void*>(module.init);
  locale->extension_query = reinterpret_cast<void*>(module.query);
  locale->extension_exit = reinterpret_cast<void*>(module.exit);
  locale->extension_modules[kCollate] = module.handle;

  auto* table = static_cast<void**>(AllocOrNull(kExtensionTableSize));
  if (table == nullptr) {
    DetachExtensionModule(locale, kCollate);
    return QXERR_NO_MEMORY;
  }
  module.query(requested_name != nullptr ? requested_name : "", kCollate, table);
  // The collation-info function is the one entry a module must supply; without it nothing is
  // installed and the module is ended.
  if (table[QXEXI_SLOT_COLLATION_INFO] == nullptr) {
    status = QXERR_EXTENSION_UNSUPPORTED;
    DetachExtensionModule(locale, kCollate);
  } else {
    InstallIfGiven(locale->collate_fns.collation_info, table[QXEXI_SLOT_COLLATION_INFO]);
    // Narrow and Multibyte locales share the narrow function set.
    if (locale->variant() == Variant::kWide) {
      InstallTable(locale->collate_fns.wide, table);
    } else {
      InstallTable(locale->collate_fns.narrow, table);
    }
  }
  FreeIfNotNull(table);
  return status;
}

int32_t DetachExtensionModule(CLocale* locale, uint16_t category_index) {
  if (category_index != kCollate) return QXERR_EXTENSION_UNSUPPORTED;
  // The handle is cleared after a detach, so a second one ends here with QXERR_OK.
  if (locale->extension_modules[kCollate] == nullptr) return QXERR_OK;
  ExtensionModule module = ModuleOf(*locale);
  EndExtensionModule(&module);
  ForgetExtensionModule(locale);
  const uint16_t character_compare[kCollationInfoWords] = {1, 1, 1, 0, 0};
  std::memcpy(locale->collation_info, character_compare, sizeof(character_compare));
  // The slots may still hold functions of the module just ended, so the compare functions are set
  // anew from the reset info.
  locale->SetCompareFunctions(locale->collation_info);
  return QXERR_OK;
}

void ForgetExtensionModule(CLocale* locale) {
  locale->extension_init = nullptr;
  locale->extension_query = nullptr;
  locale->extension_exit = nullptr;
  for (void*& module : locale->extension_modules) module = nullptr;
}

}  // namespace qxw32
