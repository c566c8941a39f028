// An extension module for the tests, built once per behaviour: whether its initialisation
// accepts (QXTEST_INIT_ANSWER), whether it exports an exit function (QXTEST_HAS_EXIT) and whether
// its query fills the collation-info slot (QXTEST_FILLS_INFO). It reports what happens to it to
// the test program, which exports QxTestModuleEvent.
#include <dlfcn.h>
#include <qxw32/collate.h>
#include <qxw32/extension.h>

#include <cstring>

#define QXTEST_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

using EventFn = void (*)(const char* module, const char* event, const char* detail);

void Report(const char* event, const char* detail = "") {
  auto report = reinterpret_cast<EventFn>(dlsym(RTLD_DEFAULT, "QxTestModuleEvent"));
  if (report != nullptr) report(QXTEST_MODULE_NAME, event, detail);
}

unsigned short QXAPI CollationInfoFn(HLOCALE, unsigned short, CollationInfo* info) {
  if (info != nullptr) *info = {2, 0, 2, 0};
  return QXERR_OK;
}

// Answers that tell the test the module's functions are the ones called.
short QXAPI StrCollate(HLOCALE, const char*, const char*) { return 42; }
short QXAPI WideStrCollate(HLOCALE, const QXWCHAR*, const QXWCHAR*) { return 43; }

__attribute__((destructor)) void Unloaded() { Report("unload"); }

}  // namespace

QXTEST_EXPORT int QXAPI QXEXI_Init(unsigned short major, unsigned short minor, void* library_module) {
  Report("init", major == 1 && minor == 1 && library_module != nullptr ? "1.1" : "bad arguments");
  return QXTEST_INIT_ANSWER;
}

QXTEST_EXPORT void QXAPI QXEXI_Query(const char* locale_name, unsigned short category_index, void* table) {
  Report("query", category_index == 0 ? locale_name : "bad index");
  auto** slots = static_cast<void**>(table);
  if (QXTEST_FILLS_INFO) slots[QXEXI_SLOT_COLLATION_INFO] = reinterpret_cast<void*>(&CollationInfoFn);
  // A Wide locale's name carries "Unicode" in the tests.
  bool wide = std::strstr(locale_name, "Unicode") != nullptr;
  slots[QXEXI_SLOT_STR_COLLATE] =
      wide ? reinterpret_cast<void*>(&WideStrCollate) : reinterpret_cast<void*>(&StrCollate);
}

#if QXTEST_HAS_EXIT
QXTEST_EXPORT void QXAPI QXEXI_Exit(void) { Report("exit"); }
#endif
