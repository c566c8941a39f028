// Extension modules: a collate record that names a module hands the locale's collation to it.
// The modules are the test suite's own (tests/modules), which report every init, query, exit
// and unload to this program.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "library/writer/collate_payload.h"
#include "library_fixture.h"
#include "test_support.h"

namespace {
std::vector<std::string> g_module_events;
}  // namespace

extern "C" __attribute__((visibility("default"))) void QxTestModuleEvent(const char* module, const char* event,
                                                                          const char* detail) {
  std::string text = std::string(module) + " " + event;
  if (*detail != '\0') text += std::string(" ") + detail;
  g_module_events.push_back(text);
}

namespace qxw32 {
namespace {

using test_support::ClientTest;
using test_support::TempDir;
using Events = std::vector<std::string>;

constexpr const char kNarrowBase[] = "te_ST.WIN1252";
constexpr const char kWideBase[] = "te_ST.Unicode";

// The directory of this program, which the file search tries first.
std::string ProgramDirectory() { return std::filesystem::canonical("/proc/self/exe").parent_path().string(); }

writer::CategoryRecordPlan CollateRecord(Variant variant, const std::string& name, const std::string& module) {
  writer::CollatePlan plan;
  plan.extension_module = module;
  writer::CategoryRecordPlan record;
  record.name = name;
  record.description = "test collate";
  record.default_flag = module.empty() ? 1 : 0;
  record.payload = writer::BuildCollatePayload(variant, plan);
  EXPECT_FALSE(record.payload.empty()) << name;
  return record;
}

struct ModuleRecord {
  const char* modifier;
  std::string module;
};

std::vector<ModuleRecord> Records() {
  const std::string program_dir = ProgramDirectory();
  const std::string program_dir_name = std::filesystem::path(program_dir).filename().string();
  return {
      {"", ""},
      {"@good", "qxtest-collate.so"},
      {"@noexit", "qxtest-no-exit.so"},
      {"@refuses", "qxtest-refuses.so"},
      {"@noinfo", "qxtest-no-info.so"},
      {"@missing", "qxtest-nowhere.so"},
      {"@subdir", "qxtest-sub/qxtest-hidden.so"},
      {"@absolute", program_dir + "/qxtest-collate.so"},
      {"@dotdot", "../" + program_dir_name + "/qxtest-collate.so"},
  };
}

class ExtensionModules : public ClientTest {
 protected:
  void SetUp() override {
    ClientTest::SetUp();
    writer::LibraryPlan library;
    writer::LocalePlan narrow = test_support::Locale(kNarrowBase);
    writer::LocalePlan wide = test_support::Locale(kWideBase, Variant::kWide);
    for (const ModuleRecord& record : Records()) {
      narrow.categories[kCollate].push_back(
          CollateRecord(Variant::kNarrow, std::string(kNarrowBase) + record.modifier, record.module));
    }
    narrow.categories[kUserdef].push_back(test_support::UserdefRecord(kNarrowBase, {'u'}));
    wide.categories[kCollate].push_back(CollateRecord(Variant::kWide, std::string(kWideBase) + "@good", "qxtest-collate.so"));
    library.locales = {narrow, wide};
    std::string path = dir_.Write("modules.qxl", writer::BuildLibrary(library));
    ASSERT_EQ(QX_SetLocaleLibrary(path.c_str(), 1), QXERR_OK);
    g_module_events.clear();
  }

  static Events TakeEvents() {
    Events events;
    events.swap(g_module_events);
    return events;
  }

  static uint16_t LocaleCount() {
    QXClientInfo info{};
    EXPECT_EQ(QX_GetClientInfo(&info), QXERR_OK);
    return info.localeCount;
  }

  // Closes for real rather than parking the locale in the pool.
  static void Destroy(HLOCALE* h) {
    ToLocale(*h)->closing = 1;
    ASSERT_EQ(QX_CloseLocale(h), QXERR_OK);
  }

  TempDir dir_;
};

TEST_F(ExtensionModules, OpenAttachesTheModuleOrFailsAndUnloadsIt) {
  struct Case {
    const char* modifier;
    int32_t status;
    Events events;  // of the open
  };
  const Case cases[] = {
      {"", QXERR_OK, {}},
      {"@good", QXERR_OK, {"qxtest-collate init 1.1", "qxtest-collate query te_ST.WIN1252@good"}},
      {"@noexit", QXERR_EXTENSION_NOT_FOUND, {"qxtest-no-exit unload"}},
      {"@refuses", QXERR_EXTENSION_INIT, {"qxtest-refuses init 1.1", "qxtest-refuses unload"}},
      {"@noinfo", QXERR_EXTENSION_UNSUPPORTED,
       {"qxtest-no-info init 1.1", "qxtest-no-info query te_ST.WIN1252@noinfo", "qxtest-no-info exit",
        "qxtest-no-info unload"}},
      {"@missing", QXERR_EXTENSION_LOAD, {}},
      // A directory part is taken only when the file lies in a directory of the search order.
      {"@subdir", QXERR_EXTENSION_LOAD, {}},
      {"@absolute", QXERR_EXTENSION_LOAD, {}},
      {"@dotdot", QXERR_OK, {"qxtest-collate init 1.1", "qxtest-collate query te_ST.WIN1252@dotdot"}},
  };
  for (const Case& c : cases) {
    std::string name = std::string(kNarrowBase) + c.modifier;
    SCOPED_TRACE(name);
    uint16_t locales_before = LocaleCount();
    HLOCALE h = nullptr;
    ASSERT_EQ(QX_OpenLocale(&h, QXC_COLLATE, name.c_str()), c.status);
    EXPECT_EQ(TakeEvents(), c.events);
    if (c.status != QXERR_OK) {
      EXPECT_EQ(h, nullptr);
      EXPECT_EQ(LocaleCount(), locales_before);
      continue;
    }
    bool attached = !c.events.empty();
    // The module's functions collate; without a module the character compare does.
    EXPECT_EQ(QXN_StrCollate(h, "a", "b"), attached ? 42 : -1);
    CollationInfo info{};
    EXPECT_EQ(QX_CollationInfo(h, QX_COLLATION_GET, &info), QXERR_OK);
    EXPECT_EQ(info.levels, attached ? 2 : 1);
    EXPECT_EQ(info.method, attached ? 2 : 1);
    Destroy(&h);
    EXPECT_EQ(TakeEvents(), attached ? Events({"qxtest-collate exit", "qxtest-collate unload"}) : Events{});
  }
}

TEST_F(ExtensionModules, WideLocalesGetTheWideFunctions) {
  HLOCALE h = nullptr;
  ASSERT_EQ(QX_OpenLocale(&h, QXC_COLLATE, "te_ST.Unicode@good"), QXERR_OK);
  EXPECT_EQ(QXW_StrCollate(h, u"a", u"b"), 43);
  Destroy(&h);
  EXPECT_EQ(TakeEvents(), Events({"qxtest-collate init 1.1", "qxtest-collate query te_ST.Unicode@good",
                                  "qxtest-collate exit", "qxtest-collate unload"}));
}

// A second locale shares the collate category the first one loaded, and still gets a module of
// its own: each release ends its own attach, and the last one unloads the module.
TEST_F(ExtensionModules, EveryLocaleOfASharedCollationAttachesAndDetachesOnce) {
  HLOCALE first = nullptr;
  HLOCALE second = nullptr;
  ASSERT_EQ(QX_OpenLocale(&first, QXC_COLLATE, "te_ST.WIN1252@good"), QXERR_OK);
  ASSERT_EQ(QX_OpenLocale(&second, QXC_COLLATE, "te_ST.WIN1252@good"), QXERR_OK);
  ASSERT_NE(first, second);
  ASSERT_EQ(ToTLocale(first)->categories[kCollate], ToTLocale(second)->categories[kCollate]);
  EXPECT_EQ(QXN_StrCollate(second, "a", "b"), 42);
  EXPECT_EQ(TakeEvents().size(), 4u);
  Destroy(&first);
  EXPECT_EQ(TakeEvents(), Events({"qxtest-collate exit"}));
  EXPECT_EQ(QXN_StrCollate(second, "a", "b"), 42);
  Destroy(&second);
  EXPECT_EQ(TakeEvents(), Events({"qxtest-collate exit", "qxtest-collate unload"}));
}

// Closing parks the locale with its module; ending the client closes it for real.
TEST_F(ExtensionModules, AParkedLocaleKeepsItsModuleUntilTheClientEnds) {
  HLOCALE h = nullptr;
  ASSERT_EQ(QX_OpenLocale(&h, QXC_COLLATE, "te_ST.WIN1252@good"), QXERR_OK);
  HLOCALE parked = h;
  ASSERT_EQ(QX_CloseLocale(&h), QXERR_OK);
  ASSERT_EQ(QX_OpenLocale(&h, QXC_COLLATE, "te_ST.WIN1252@good"), QXERR_OK);
  EXPECT_EQ(h, parked);
  ASSERT_EQ(QX_CloseLocale(&h), QXERR_OK);
  EXPECT_EQ(TakeEvents().size(), 2u);  // one init and one query
  ASSERT_EQ(QX_Exit(), QXERR_OK);
  EXPECT_EQ(TakeEvents(), Events({"qxtest-collate exit", "qxtest-collate unload"}));
  ASSERT_EQ(_QX_InitClient(1, 1, 1), QXERR_OK);  // for the fixture's own QX_Exit
}

TEST_F(ExtensionModules, UpdatingTheCollationSwapsTheModule) {
  HLOCALE h = nullptr;
  ASSERT_EQ(QX_OpenLocale(&h, QXC_COLLATE, kNarrowBase), QXERR_OK);
  ASSERT_EQ(QX_UpdateLocale(&h, QXC_COLLATE, "te_ST.WIN1252@good"), QXERR_OK);
  EXPECT_EQ(QXN_StrCollate(h, "a", "b"), 42);
  EXPECT_EQ(TakeEvents(), Events({"qxtest-collate init 1.1", "qxtest-collate query te_ST.WIN1252@good"}));

  // A failed update keeps the locale and its module as they were.
  EXPECT_EQ(QX_UpdateLocale(&h, QXC_COLLATE, "te_ST.WIN1252@refuses"), QXERR_EXTENSION_INIT);
  EXPECT_EQ(TakeEvents(), Events({"qxtest-refuses init 1.1", "qxtest-refuses unload"}));
  EXPECT_EQ(QXN_StrCollate(h, "a", "b"), 42);

  // Updating a category other than collate leaves the module alone.
  ASSERT_EQ(QX_UpdateLocale(&h, QXC_userdef, kNarrowBase), QXERR_OK);
  EXPECT_EQ(TakeEvents(), Events{});
  EXPECT_EQ(QXN_StrCollate(h, "a", "b"), 42);

  ASSERT_EQ(QX_UpdateLocale(&h, QXC_COLLATE, kNarrowBase), QXERR_OK);
  EXPECT_EQ(TakeEvents(), Events({"qxtest-collate exit", "qxtest-collate unload"}));
  EXPECT_EQ(QXN_StrCollate(h, "a", "b"), -1);
  Destroy(&h);
  EXPECT_EQ(TakeEvents(), Events{});
}

// Whichever allocation fails, the open reports it and every attach that happened is ended.
TEST_F(ExtensionModules, AllocationFailuresLeaveNoModuleBehind) {
  for (long allowed = 0;; ++allowed) {
    ASSERT_LT(allowed, 200) << "the open never succeeds";
    SCOPED_TRACE(allowed);
    HLOCALE h = nullptr;
    host::FailAllocationAfter(allowed);
    int32_t status = QX_OpenLocale(&h, QXC_COLLATE, "te_ST.WIN1252@good");
    host::StopFailingAllocations();
    if (status == QXERR_OK) {
      Destroy(&h);
      break;
    }
    EXPECT_EQ(h, nullptr);
    Events events = TakeEvents();
    size_t inits = 0;
    size_t exits = 0;
    for (const std::string& event : events) {
      inits += event.find(" init") != std::string::npos;
      exits += event.find(" exit") != std::string::npos;
    }
    EXPECT_EQ(inits, exits);
    if (inits != 0) {
      EXPECT_EQ(events.back(), "qxtest-collate unload");
    }
  }
}

}  // namespace
}  // namespace qxw32
