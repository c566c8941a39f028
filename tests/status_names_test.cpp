// Status names come from the same table as the header's codes, so each code finds its own name.
#include <gtest/gtest.h>

#include "frame/status_names.h"
#include "qxw32.h"

namespace qxw32 {
namespace {

#define STATUS_ROW(code) {code, #code}

TEST(StatusNames, EachCodeHasItsHeaderName) {
  struct Row {
    int32_t code;
    const char* name;
  } rows[] = {STATUS_ROW(QXERR_OK),          STATUS_ROW(QXERR_NO_CLIENT),         STATUS_ROW(QXERR_LOCALE_NOT_FOUND),
              STATUS_ROW(QXERR_NO_MEMORY),   STATUS_ROW(QXERR_CONVERSION_BREAK),  STATUS_ROW(QXERR_INVALID_ARGUMENT),
              STATUS_ROW(QXERR_EXTENSION_LOAD), STATUS_ROW(QXERR_EXTENSION_UNSUPPORTED)};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    ASSERT_NE(StatusName(row.code), nullptr);
    EXPECT_STREQ(StatusName(row.code), row.name);
  }
}

TEST(StatusNames, OtherNumbersHaveNone) {
  for (int32_t code : {-1, 1, 0x104, 0x306, 0x1009, 0x7FFFFFFF}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(StatusName(code), nullptr);
  }
}

}  // namespace
}  // namespace qxw32
