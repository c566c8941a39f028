// Library files for tests, written with the project's own writer into a temporary directory.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "library/writer/library_writer.h"

namespace qxw32::test_support {

class TempDir {
 public:
  // mkdtemp replaces the six X's in place, so the pattern has to be a writable array and not a
  // pointer to a literal.
  TempDir() {
    char pattern[] = "/tmp/qxw32-test-XXXXXX";
    const char* made = mkdtemp(pattern);
    EXPECT_NE(made, nullptr);
    path_ = made != nullptr ? made : "/tmp";
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

  // Truncates a file already there under that name. The stream is a local, so the file is flushed
  // and closed by the time the caller has the path and can register it.
  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::string path = File(name);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
  }

 private:
  std::string path_;
};

// A record whose payload is user-defined bytes: loads in every variant without tables.
inline writer::CategoryRecordPlan UserdefRecord(const std::string& name, std::vector<uint8_t> payload,
                                                uint8_t default_flag = 1) {
  writer::CategoryRecordPlan record;
  record.name = name;
  record.description = "test userdef";
  record.default_flag = default_flag;
  record.payload = std::move(payload);
  return record;
}

// The categories start empty and the caller fills the slots it needs. A payload whose layout
// depends on the variant has to be built for the same variant as is passed here.
inline writer::LocalePlan Locale(const std::string& entry, Variant variant = Variant::kNarrow) {
  writer::LocalePlan locale;
  locale.entry_name = entry;
  locale.description = "test locale " + entry;
  locale.variant = variant;
  return locale;
}

}  // namespace qxw32::test_support
