#include "config/time_zone_cache.h"

#include <atomic>
#include <cstring>
#include <iterator>
#include <mutex>

#include "config/time_zone_string.h"
#include "platform/environment_watch.h"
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

// Counts the rebuilds of the kept rules, so that a thread's copy of them knows it is behind.
std::atomic<uint32_t> kept_generation{0};

// Brings the kept rule string up to date for the settings tz and registry; the caller holds the
// mutex. False when the settings are too long to keep.
bool Refresh(Kept& kept, const char* tz, const char* registry, uint32_t recheck_milliseconds) {
  if (!kept.tz.Fits(tz) || !kept.registry.Fits(registry)) return false;
  const bool same_settings = kept.valid && kept.tz.Equals(tz) && kept.registry.Equals(registry);
  const uint32_t now = host::CoarseTickCount();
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
  kept_generation.fetch_add(1, std::memory_order_release);
  return true;
}

// A thread's copy of the kept rules, taken under the mutex and trusted without it while the
// zone settings are where they were, nothing was rebuilt and the recheck time has not passed:
// every daylight decision of a scan or a format asks for the rules.
struct ThreadRules {
  bool valid = false;
  host::EnvironmentWatch settings;
  uint32_t taken_at = 0;  // when the files were last examined, as the kept rules say
  uint32_t generation = 0;
  ZoneRules rules = {};
  int32_t status = -1;
};

thread_local ThreadRules thread_rules;

constexpr const char* kSettingNames[] = {"TZ", "QX_REGISTRY"};

// The thread's copy taken anew; apart from the check that it is still good, so that the check
// runs without saving what the refresh needs.
[[gnu::noinline]] int32_t RefreshThreadRules(ThreadRules& mine, uint32_t* generation, uint32_t recheck_milliseconds) {
  Kept& kept = KeptZone();
  std::lock_guard<std::mutex> lock(kept.mutex);
  const char* settings[std::size(kSettingNames)];
  mine.settings.Read(kSettingNames, std::size(kSettingNames), settings);
  if (!Refresh(kept, settings[0], settings[1], recheck_milliseconds)) {
    mine.valid = false;
    *generation = 0;
    char rule_string[kTimeZoneStringSize];
    LoadTimeZoneString(rule_string);
    return ParseZoneRules(rule_string, &mine.rules);
  }
  mine.valid = true;
  mine.taken_at = kept.checked_at;
  // A rebuild counts from 1, so a kept copy's generation is never 0.
  mine.generation = kept_generation.load(std::memory_order_relaxed);
  mine.rules = kept.rules;
  mine.status = kept.rules_status;
  *generation = mine.generation;
  return mine.status;
}

}  // namespace

size_t CachedTimeZoneString(char* buffer, uint32_t recheck_milliseconds) {
  Kept& kept = KeptZone();
  std::lock_guard<std::mutex> lock(kept.mutex);
  const char* tz = host::GetEnvironment("TZ");
  const char* registry = host::GetEnvironment("QX_REGISTRY");
  if (!Refresh(kept, tz, registry, recheck_milliseconds)) return LoadTimeZoneString(buffer);
  std::memcpy(buffer, kept.rule_string, kept.length + 1);
  return kept.length;
}

int32_t ThreadZoneRules(const ZoneRules** rules, uint32_t* generation, uint32_t recheck_milliseconds) {
  ThreadRules& mine = thread_rules;
  *rules = &mine.rules;
  const uint32_t now = host::CoarseTickCount();
  if (mine.valid && now - mine.taken_at < recheck_milliseconds &&
      mine.generation == kept_generation.load(std::memory_order_acquire) && mine.settings.Unchanged()) [[likely]] {
    *generation = mine.generation;
    return mine.status;
  }
  return RefreshThreadRules(mine, generation, recheck_milliseconds);
}

int32_t CachedZoneRules(ZoneRules* rules, uint32_t recheck_milliseconds) {
  const ZoneRules* mine = nullptr;
  uint32_t generation = 0;
  const int32_t status = ThreadZoneRules(&mine, &generation, recheck_milliseconds);
  *rules = *mine;
  return status;
}

}  // namespace qxw32
