// Converts arbitrary text between every pair of character sets under every class, into
// destinations of every small size: the built-in sets, Unicode and the sets of the shipped
// WIN932 library. Destinations are exactly their size, so the sanitizer sees any write past them.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "fuzz_input.h"
#include "qxw32.h"

namespace {

struct Sets {
  std::vector<std::string> names;
  std::vector<std::string> classes;
};

const Sets& KnownSets() {
  static const Sets sets = [] {
    Sets found;
    if (_QX_InitClient(1, 1, 1) != QXERR_OK) std::abort();
    QX_SetLocaleLibrary(QXW32_SOURCE_DATA_DIR "/win932.qxl", 0);
    for (unsigned short i = 1;; ++i) {
      char name[QX_CHARSET_NAME_SIZE] = {};
      if (QX_GetCharacterSetName(i, name, sizeof(name)) == 0) break;
      found.names.push_back(name);
    }
    found.names.push_back("Unicode");
    found.names.push_back("NOSUCHSET");
    for (unsigned short i = 0; i < QX_GetConversionCount(); ++i) {
      char name[QX_CONVERSION_NAME_SIZE] = {};
      QX_GetConversionName(i, name, sizeof(name));
      found.classes.push_back(name);
    }
    return found;
  }();
  return sets;
}

// Opened once and kept: a multibyte pair scans every code when it opens.
HCONVERSION Conversion(const std::string& source, const std::string& target, const std::string& class_name) {
  static std::map<std::tuple<std::string, std::string, std::string>, HCONVERSION> opened;
  auto key = std::make_tuple(source, target, class_name);
  auto found = opened.find(key);
  if (found != opened.end()) return found->second;
  HCONVERSION h = nullptr;
  int32_t status = QX_OpenConversion(&h, source.c_str(), target.c_str(), class_name.c_str());
  if (status != QXERR_OK && status != QXERR_INVALID_CONVERSION) std::abort();
  if ((status == QXERR_OK) != (h != nullptr)) std::abort();
  opened[key] = h;
  return h;
}

void Check(int32_t status) {
  switch (status) {
    case QXERR_OK:
    case QXERR_CONVERSION_OVERFLOW:
    case QXERR_CONVERSION_BREAK:
    case QXERR_CONVERSION_NOT_SINGLE_BYTE:
    case QXERR_CONVERSION_INCOMPLETE:
      return;
    default:
      std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Sets& sets = KnownSets();
  qxw32_fuzz::FuzzInput input(data, size);
  const std::string& source = sets.names[input.Byte() % sets.names.size()];
  const std::string& target = sets.names[input.Byte() % sets.names.size()];
  const std::string& class_name = sets.classes[input.Byte() % sets.classes.size()];
  const unsigned short room = input.Byte();
  const unsigned short count = input.Byte();
  HCONVERSION h = Conversion(source, target, class_name);
  if (h == nullptr) return 0;

  // The source as the caller has it: its bytes with zero bytes after them, so that every set
  // finds its terminator, in a block of exactly that size.
  std::string text = input.Rest();
  std::vector<uint8_t> terminated(text.begin(), text.end());
  terminated.push_back(0);
  terminated.push_back(0);
  if (text.size() % 2 != 0) terminated.push_back(0);  // a whole zero unit for Unicode sources
  const size_t bytes = terminated.size();
  auto* held = new uint8_t[bytes];
  std::memcpy(held, terminated.data(), bytes);
  auto* destination = new uint8_t[room];

  Check(QX_StrConvert(h, destination, held, room));
  // Counted forms read at most count characters of at most two bytes each.
  const size_t most = (bytes - 2) / 2;
  unsigned short limit = static_cast<unsigned short>(count <= most ? count : most);
  unsigned short consumed = limit;
  Check(QX_StrnConvert(h, destination, room, held, &consumed));
  if (consumed > limit) std::abort();
  consumed = limit;
  Check(QX_BufferConvert(h, destination, room, held, &consumed));
  if (consumed > limit) std::abort();
  Check(QX_QStrConvert(h, reinterpret_cast<char*>(held)));
  Check(QX_QStrnConvert(h, reinterpret_cast<char*>(held), static_cast<unsigned short>(bytes - 2)));
  ConversionInfo info;
  if (QX_GetConversionInfo(h, &info, 0) != QXERR_OK) std::abort();

  delete[] destination;
  delete[] held;
  return 0;
}
