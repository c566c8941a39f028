#include "config/time_zone_cache.h"

#include <cstring>
#include <mutex>

#include "config/time_zone_string.h"
#include "platform/host.h"
#include "platform/host_files.h"
#include "platform/host_zone.h"
#include "platform/registry.h"

namespace qxw32 {
namespace {

// Settings longer than this are not kept: their rule string is built on every use.
constexpr size_t kSettingSize = 512;

// An environment variable's value as it was, told apart from its being unset.
class Setting {
 public:
  bool Fits(const char* value) const { return value == nullptr || std::strlen(value) < kSettingSize; }
  bool Equals(const char* value) const {
    return value == nullptr ? !set_ : set_ && std::strcmp(text_, value) == 0;
  }
  void Keep(const char* value) {
    set_ = value != nullptr;
    if (set_) std::memcpy(text_, value, std::strlen(value) + 1);
  }

 private:
  bool set_ = false;
  char text_[kSettingSize] = {};
};

struct Sources {
  host::FileIdentity registry_file;
  host::FileIdentity zone_file;

  bool operator==(const Sources&) const = default;
};

Sources CurrentSources() {
  Sources sources;
  sources.registry_file = host::IdentityOf(host::RegistryFilePath());
  char path[kSettingSize + 64];
  if (host::HostZoneFilePath(path, sizeof(path))) sources.zone_file = host::IdentityOf(path);
  return sources;
}

struct Kept {
  std::mutex mutex;
  bool valid = false;
  Setting tz;
  Setting registry;
  Sources sources;
  uint32_t checked_at = 0;
  char rule_string[kTimeZoneStringSize] = {};
  size_t length = 0;
  ZoneRules rules = {};
  int32_t rules_status = -1;
};

Kept& KeptZone() {
  static Kept kept;
  return kept;
}

// Brings the kept rule string up to date; the caller holds the mutex. False when the settings
// are too long to keep.
bool Refresh(Kept& kept, uint32_t recheck_milliseconds) {
  const char* tz = host::GetEnvironment("TZ");
  const char* registry = host::GetEnvironment("QX_REGISTRY");
  if (!kept.tz.Fits(tz) || !kept.registry.Fits(registry)) return false;
  const bool same_settings = kept.valid && kept.tz.Equals(tz) && kept.registry.Equals(registry);
  const uint32_t now = host::TickCount();
  if (same_settings && now - kept.checked_at < recheck_milliseconds) return true;
  // Examined before the files are read, so that a change during the reading shows at the next
  // examination.
  const Sources sources = CurrentSources();
  kept.checked_at = now;
  if (same_settings && sources == kept.sources) return true;
  kept.length = LoadTimeZoneString(kept.rule_string);
  kept.rules_status = ParseZoneRules(kept.rule_string, &kept.rules);
  kept.sources = sources;
  kept.tz.Keep(tz);
  kept.registry.Keep(registry);
  kept.valid = true;
  return true;
}

}  // namespace

size_t CachedTimeZoneString(char* buffer, uint32_t recheck_milliseconds) {
  Kept& kept = KeptZone();
  std::lock_guard<std::mutex> lock(kept.mutex);
  if (!Refresh(kept, recheck_milliseconds)) return LoadTimeZoneString(buffer);
  std::memcpy(buffer, kept.rule_string, kept.length + 1);
  return kept.length;
}

int32_t CachedZoneRules(ZoneRules* rules, uint32_t recheck_milliseconds) {
  Kept& kept = KeptZone();
  std::lock_guard<std::mutex> lock(kept.mutex);
  if (!Refresh(kept, recheck_milliseconds)) {
    char rule_string[kTimeZoneStringSize];
    LoadTimeZoneString(rule_string);
    return ParseZoneRules(rule_string, rules);
  }
  *rules = kept.rules;
  return kept.rules_status;
}

}  // namespace qxw32
