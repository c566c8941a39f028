#include "config/file_search.h"

#include <cstring>
#include <initializer_list>

#include "config/config_strings.h"
#include "platform/host_files.h"
#include "platform/host.h"
#include "platform/registry.h"
#include "platform/resources.h"
#include "qxw32/base.h"

namespace qxw32 {
namespace {

// Joins directory (length bytes, not terminated) and name into found; true when that is a file.
bool TryDirectory(const char* directory, size_t length, const char* name, size_t name_length, char* found) {
  if (length == 0) return false;
  const bool needs_slash = directory[length - 1] != '/';
  const size_t total = length + (needs_slash ? 1 : 0) + name_length;
  if (total >= kSearchPathSize) return false;
  std::memcpy(found, directory, length);
  if (needs_slash) found[length] = '/';
  std::memcpy(found + total - name_length, name, name_length);
  found[total] = '\0';
  return host::IsRegularFile(found);
}

// Calls visit(directory, length) for each element of a separated list until it answers true.
template <class Visit>
bool VisitList(const char* list, char separator, Visit& visit) {
  if (list == nullptr) return false;
  for (const char* start = list;;) {
    const char* end = std::strchr(start, separator);
    const size_t length = end != nullptr ? static_cast<size_t>(end - start) : std::strlen(start);
    if (visit(start, length)) return true;
    if (end == nullptr) return false;
    start = end + 1;
  }
}

// The registry's directory list, or an empty one. A list longer than the bytes read loses the
// directory that was cut, so no truncated directory is ever searched.
void ReadSearchList(char (&list)[kSearchListSize + 1]) {
  list[0] = '\0';
  const char* key_path = host::LoadStringResource(kConfigurationKeyString);
  const char* value_name = host::LoadStringResource(kSearchPathString);
  host::RegistryKey* key = nullptr;
  if (key_path == nullptr || value_name == nullptr || host::OpenRegistryKey(key_path, &key) != QXERR_OK) return;
  uint32_t type = 0;
  uint32_t size = kSearchListSize;
  int32_t status = host::QueryRegistryValue(key, value_name, &type, reinterpret_cast<uint8_t*>(list), &size);
  host::CloseRegistryKey(key);
  if (type != host::kRegistryString || (status != QXERR_OK && status != QXERR_BUFFER_TOO_SMALL)) {
    list[0] = '\0';
  } else if (status == QXERR_OK) {
    list[size] = '\0';
  } else {
    list[kSearchListSize - 1] = '\0';
    char* last_separator = std::strrchr(list, ';');
    *(last_separator != nullptr ? last_separator : list) = '\0';
  }
}

// Calls visit(directory, length) for each directory of the search order, in order, until it
// answers true; the directory is not terminated at length.
template <class Visit>
bool VisitSearchDirectories(Visit visit) {
  char directory[kSearchPathSize];
  if (host::ModuleDirectory(directory, sizeof(directory)) && visit(directory, std::strlen(directory))) return true;
  if (host::CurrentDirectory(directory, sizeof(directory)) && visit(directory, std::strlen(directory))) return true;
  char list[kSearchListSize + 1];
  ReadSearchList(list);
  // A relative directory of the list lies beside the registry file, as its library paths do.
  auto beside_registry = [&](const char* listed, size_t length) {
    if (length == 0 || length >= kSearchPathSize) return false;
    char copy[kSearchPathSize];
    std::memcpy(copy, listed, length);
    copy[length] = '\0';
    return host::ResolveRegistryPath(copy, directory, sizeof(directory)) && visit(directory, std::strlen(directory));
  };
  if (VisitList(list, ';', beside_registry)) return true;
  for (const char* host_directory : {host::DataDirectory(), host::SystemDirectory()}) {
    if (visit(host_directory, std::strlen(host_directory))) return true;
  }
  return VisitList(host::GetEnvironment("PATH"), ':', visit);
}

// The directory as the host resolves it (links and dots), into resolved of kSearchPathSize bytes.
bool CanonicalDirectory(const char* directory, size_t length, char* resolved) {
  if (length == 0 || length >= kSearchPathSize) return false;
  char copy[kSearchPathSize];
  std::memcpy(copy, directory, length);
  copy[length] = '\0';
  return host::CanonicalPath(copy, resolved, kSearchPathSize);
}

}  // namespace

int32_t SearchFile(const char* file_name, char* found) {
  if (file_name == nullptr || *file_name == '\0' || found == nullptr) return QXERR_FILE_NOT_FOUND;
  const size_t name_length = std::strlen(file_name);
  bool hit = VisitSearchDirectories([&](const char* directory, size_t length) {
    return TryDirectory(directory, length, file_name, name_length, found);
  });
  return hit ? QXERR_OK : QXERR_FILE_NOT_FOUND;
}

bool InSearchDirectory(const char* path) {
  const char* slash = path != nullptr ? std::strrchr(path, '/') : nullptr;
  char directory[kSearchPathSize];
  if (slash == nullptr || !CanonicalDirectory(path, slash == path ? 1 : static_cast<size_t>(slash - path), directory)) {
    return false;
  }
  return VisitSearchDirectories([&](const char* candidate, size_t length) {
    char resolved[kSearchPathSize];
    return CanonicalDirectory(candidate, length, resolved) && std::strcmp(resolved, directory) == 0;
  });
}

}  // namespace qxw32
