// Character-set fixtures: a client without registry libraries, character-set blocks built in
// memory, and the generated blocks of the shipped character-set library.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "library/writer/library_writer.h"
#include "library_fixture.h"
#include "platform/host.h"
#include "qxw32.h"

namespace qxw32::test_support {

// A registered client whose registry names no library, so that only the libraries a test adds
// are seen.
class CharsetClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* saved = std::getenv("QX_REGISTRY");
    had_registry_ = saved != nullptr;
    if (had_registry_) saved_registry_ = saved;
    setenv("QX_REGISTRY", dir_.File("no-registry.reg").c_str(), 1);
    ASSERT_EQ(_QX_InitClient(1, 1, 1), QXERR_OK);
  }
  void TearDown() override {
    host::StopFailingAllocations();
    QX_Exit();
    if (had_registry_) {
      setenv("QX_REGISTRY", saved_registry_.c_str(), 1);
    } else {
      unsetenv("QX_REGISTRY");
    }
  }

  // Writes a library holding the given sets (no locales) and adds it to the client.
  std::string AddSetLibrary(const std::string& file, const std::vector<writer::OtherEntryPlan>& sets,
                            bool make_current = false) {
    writer::LibraryPlan plan;
    plan.others = sets;
    std::string path = dir_.Write(file, writer::BuildLibrary(plan));
    EXPECT_EQ(QX_SetLocaleLibrary(path.c_str(), make_current ? 1 : 0), QXERR_OK);
    return path;
  }

  TempDir dir_;

 private:
  bool had_registry_ = false;
  std::string saved_registry_;
};

inline void PutU16(std::vector<uint8_t>& block, size_t at, uint16_t value) {
  block[at] = static_cast<uint8_t>(value);
  block[at + 1] = static_cast<uint8_t>(value >> 8);
}

// A single-byte block: ASCII, plus the given byte -> Unicode assignments.
inline std::vector<uint8_t> SingleByteBlock(const std::string& name, uint16_t family,
                                            const std::vector<std::pair<uint8_t, uint16_t>>& extra = {}) {
  std::vector<uint8_t> block(556, 0);
  for (size_t i = 0; i < name.size() && i < 31; ++i) block[i] = static_cast<uint8_t>(name[i]);
  block[32] = block[33] = block[34] = 1;
  PutU16(block, 36, 1);
  PutU16(block, 38, family);
  block[40] = 1;
  for (int b = 0; b < 128; ++b) PutU16(block, 44 + 2 * b, static_cast<uint16_t>(b));
  for (auto [b, u] : extra) PutU16(block, 44 + 2 * b, u);
  return block;
}

inline std::filesystem::path SourceDataDir() {
  return std::filesystem::path(__FILE__).parent_path().parent_path() / "data";
}

inline std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::vector<uint8_t> ShippedBlock(const std::string& name) {
  return ReadFileBytes(SourceDataDir() / "charsets" / (name + ".cset"));
}

inline std::vector<uint8_t> Win932Block() { return ShippedBlock("WIN932"); }

// A library holding the generated WIN932 block and nothing else.
inline std::vector<uint8_t> Win932Library() {
  writer::LibraryPlan plan;
  plan.others.push_back({"WIN932", Win932Block()});
  return writer::BuildLibrary(plan);
}

// The names of the generated blocks, in the order of their file names.
inline std::vector<std::string> ShippedSetNames() {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(SourceDataDir() / "charsets")) {
    if (entry.path().extension() == ".cset") names.push_back(entry.path().stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The shipped character-set library: the writer's output for every generated block.
inline std::vector<uint8_t> CharsetsLibrary() {
  writer::LibraryPlan plan;
  plan.header_text = "qxw32 character sets";
  for (const std::string& name : ShippedSetNames()) plan.others.push_back({name, ShippedBlock(name)});
  return writer::BuildLibrary(plan);
}

}  // namespace qxw32::test_support
