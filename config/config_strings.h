// Identifiers of the library's string resources that name the configuration in the registry.
#pragma once

#include <cstdint>

namespace qxw32 {

constexpr uint32_t kConfigurationKeyString = 152;  // the key below the local-machine root
constexpr uint32_t kLocaleLibraryString = 153;     // the text that marks library values
constexpr uint32_t kSearchPathString = 156;        // the directory-list value

}  // namespace qxw32
