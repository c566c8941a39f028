// Shared fixtures: a registered client per test, and locales built from a description without
// any library file.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <future>
#include <string>

#include "frame/client.h"
#include "frame/system.h"
#include "locale/locale.h"
#include "locale/open.h"
#include "platform/host.h"
#include "qxw32.h"

namespace qxw32::test_support {

// Builds and registers a locale of the calling client whose categories are all built in, as
// an open does once a library search has found the description.
inline HLOCALE BuildTestLocale(const char* name, Variant variant = Variant::kNarrow, uint16_t mask = 0) {
  host::Lock lock;
  OpenWork work{};
  work.client = CurrentClient();
  LocaleDescription description{};
  std::strncpy(description.info.name, name, sizeof(description.info.name) - 1);
  std::strncpy(description.info.description, "test locale", sizeof(description.info.description) - 1);
  description.info.owner = 1;
  description.info.variant = static_cast<uint8_t>(variant);
  work.description = &description;
  work.requested_name = name;
  work.category_mask = mask;
  TLocale* locale = nullptr;
  int32_t status = BuildLocale(work, &locale);
  EXPECT_EQ(status, QXERR_OK);
  return ToHandle(locale);
}

// Runs work, which opens the FIFO at fifo_path, and answers whether it came back by itself. A
// work that waits on the FIFO is let go by a writer after a few seconds, so that the test fails
// instead of hanging.
template <class Work>
bool ReturnsWithoutWaitingOn(const std::string& fifo_path, Work work) {
  auto done = std::async(std::launch::async, work);
  if (done.wait_for(std::chrono::seconds(5)) == std::future_status::ready) return true;
  int writer = ::open(fifo_path.c_str(), O_WRONLY | O_NONBLOCK);
  done.wait();
  if (writer >= 0) ::close(writer);
  return false;
}

// Saves an environment variable and puts it back when the test ends.
class EnvironmentGuard {
 public:
  explicit EnvironmentGuard(const char* name) : name_(name) {
    const char* value = std::getenv(name);
    had_value_ = value != nullptr;
    if (had_value_) value_ = value;
  }
  ~EnvironmentGuard() {
    if (had_value_) {
      setenv(name_, value_.c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }
  EnvironmentGuard(const EnvironmentGuard&) = delete;
  EnvironmentGuard& operator=(const EnvironmentGuard&) = delete;

 private:
  const char* name_;
  bool had_value_ = false;
  std::string value_;
};

class ClientTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(_QX_InitClient(1, 1, 1), QXERR_OK); }
  void TearDown() override {
    host::StopFailingAllocations();
    QX_Exit();
  }
};

}  // namespace qxw32::test_support
