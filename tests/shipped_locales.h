// A client that reads the build tree's registry, which names the shipped libraries where the
// build keeps them, as the installed registry names their installed places. Only a build with
// the tools compiles the shipped locales; without them QXW32_BUILT_DATA_REGISTRY is not defined.
#pragma once

#ifdef QXW32_BUILT_DATA_REGISTRY

#include <gtest/gtest.h>

#include <cstdlib>

#include "qxw32.h"
#include "test_support.h"

namespace qxw32::test_support {

class ShippedLocales : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("QX_REGISTRY", QXW32_BUILT_DATA_REGISTRY, 1);
    ASSERT_EQ(_QX_InitClient(1, 1, 1), QXERR_OK);
  }
  void TearDown() override { QX_Exit(); }

  EnvironmentGuard registry_guard_{"QX_REGISTRY"};
};

}  // namespace qxw32::test_support

#endif  // QXW32_BUILT_DATA_REGISTRY
