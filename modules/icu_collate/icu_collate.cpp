// qxw32-icu-collate: an extension module that collates Wide locales with ICU. A locale whose
// collate record names it ("en_US.Unicode@icu") compares, builds sort keys and answers its
// collation settings through the ICU collator of the locale's language and territory.
//
// The functions receive only the locale handle, which the module cannot look into, so each
// language gets a slot of its own and its own instance of every function: the table a query
// hands out holds the functions of the slot for the locale's language. Slots live while any
// locale uses the module.
#include <qxw32/collate.h>
#include <qxw32/extension.h>
#include <unicode/ucol.h>
#include <unicode/uiter.h>

#include <strings.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <type_traits>
#include <utility>

namespace {

constexpr int kSlotCount = 16;
constexpr int kLevels = 3;  // primary, secondary, and the rest of the collator's own order
constexpr size_t kLanguageSize = 64;

struct Slot {
  char language[kLanguageSize] = {};
  // One collator per level: the first two stop at their strength, the last is the language's
  // collator as ICU opens it, so that the order is exactly ICU's.
  UCollator* collators[kLevels] = {};
};

std::mutex g_mutex;
int g_attached = 0;
Slot g_slots[kSlotCount];

void CloseSlot(Slot& slot) {
  for (UCollator*& collator : slot.collators) {
    if (collator != nullptr) ucol_close(collator);
    collator = nullptr;
  }
  slot.language[0] = '\0';
}

bool OpenSlot(Slot& slot, const char* language) {
  static constexpr UColAttributeValue kStrengths[kLevels - 1] = {UCOL_PRIMARY, UCOL_SECONDARY};
  for (int level = 0; level < kLevels; ++level) {
    UErrorCode error = U_ZERO_ERROR;
    slot.collators[level] = ucol_open(language, &error);
    if (level < kLevels - 1 && U_SUCCESS(error)) ucol_setStrength(slot.collators[level], kStrengths[level]);
    if (U_FAILURE(error)) {
      CloseSlot(slot);
      return false;
    }
  }
  std::snprintf(slot.language, sizeof(slot.language), "%s", language);
  return true;
}

// The length of text up to its terminator, at most limit units.
int32_t BoundedLength(const QXWCHAR* text, size_t limit) {
  size_t length = 0;
  while (length < limit && text[length] != 0) ++length;
  return static_cast<int32_t>(length);
}

// 0, or the sign of the order times the number of the first level that differs (1, 2 or 3).
short Compare(const Slot& slot, const QXWCHAR* s1, int32_t n1, const QXWCHAR* s2, int32_t n2) {
  for (int level = 0; level < kLevels; ++level) {
    UCollationResult order = ucol_strcoll(slot.collators[level], s1, n1, s2, n2);
    if (order != UCOL_EQUAL) return static_cast<short>(order == UCOL_LESS ? -(level + 1) : level + 1);
  }
  return 0;
}

// Writes the collator's sort key of source into destination as 16-bit units, two key bytes to a
// unit with the first in the high byte, so that units compare as the bytes do: at most size
// units and a terminator. Answers the units written before the terminator.
unsigned short Transform(const Slot& slot, QXWCHAR* destination, const QXWCHAR* source, int32_t length,
                         unsigned short size) {
  UCharIterator text;
  uiter_setString(&text, source, length);
  uint32_t state[2] = {0, 0};
  uint8_t chunk[256];
  size_t units = 0;
  bool high = true;
  bool ended = false;
  while (!ended) {
    // Never more bytes than the units left can take.
    size_t wanted = (size_t{size} - units) * 2 - (high ? 0 : 1);
    if (wanted == 0) break;
    if (wanted > sizeof(chunk)) wanted = sizeof(chunk);
    UErrorCode error = U_ZERO_ERROR;
    int32_t got = ucol_nextSortKeyPart(slot.collators[kLevels - 1], &text, state, chunk,
                                       static_cast<int32_t>(wanted), &error);
    if (U_FAILURE(error)) break;
    if (got < static_cast<int32_t>(wanted)) ended = true;
    for (int32_t i = 0; i < got; ++i) {
      // A key byte is never 0 before the key's end.
      if (chunk[i] == 0) {
        ended = true;
        break;
      }
      if (high) {
        destination[units] = static_cast<QXWCHAR>(chunk[i] << 8);
      } else {
        destination[units++] |= chunk[i];
      }
      high = !high;
    }
  }
  if (!high) ++units;
  destination[units] = 0;
  return static_cast<unsigned short>(units);
}

// True when the primary weights of prefix begin the primary weights of text.
bool IsPrimaryPrefix(const Slot& slot, const QXWCHAR* prefix, int32_t prefix_length, const QXWCHAR* text,
                     int32_t text_length) {
  const UCollator* primary = slot.collators[0];
  UCharIterator prefix_iter;
  UCharIterator text_iter;
  uiter_setString(&prefix_iter, prefix, prefix_length);
  uiter_setString(&text_iter, text, text_length);
  uint32_t prefix_state[2] = {0, 0};
  uint32_t text_state[2] = {0, 0};
  uint8_t prefix_bytes[64];
  uint8_t text_bytes[64];
  for (;;) {
    UErrorCode error = U_ZERO_ERROR;
    int32_t got = ucol_nextSortKeyPart(primary, &prefix_iter, prefix_state, prefix_bytes, sizeof(prefix_bytes), &error);
    if (U_FAILURE(error)) return false;
    // The primary weights end at a level separator (1) or the terminator (0).
    int32_t weights = 0;
    while (weights < got && prefix_bytes[weights] > 1) ++weights;
    if (weights > 0) {
      int32_t have = ucol_nextSortKeyPart(primary, &text_iter, text_state, text_bytes, weights, &error);
      if (U_FAILURE(error) || have < weights || std::memcmp(prefix_bytes, text_bytes, weights) != 0) return false;
    }
    if (weights < got || got < static_cast<int32_t>(sizeof(prefix_bytes))) return true;
  }
}

// The settings the module collates with: three levels, no flags, the collating method.
constexpr CollationInfo kSettings = {kLevels, 0, 2, 0};

unsigned short QXAPI CollationInfoFn(HLOCALE h, unsigned short mode, CollationInfo* info) {
  if (h == nullptr || info == nullptr) return QXERR_INVALID_ARGUMENT;
  // ICU's order is the only one the module has: a set may only ask for it.
  bool refused = mode == QX_COLLATION_SET &&
                 ((info->levels != 0 && info->levels != kSettings.levels) || info->flags != 0 ||
                  (info->method != 0 && info->method != kSettings.method));
  if (mode == QX_COLLATION_SET && !refused) return QXERR_OK;
  *info = kSettings;
  return refused ? QXERR_INVALID_ARGUMENT : QXERR_OK;
}

template <int kSlot>
struct SlotFns {
  static const Slot& slot() { return g_slots[kSlot]; }

  static short QXAPI StrCollate(HLOCALE, const QXWCHAR* s1, const QXWCHAR* s2) { return Compare(slot(), s1, -1, s2, -1); }
  static short QXAPI StrnCollate(HLOCALE, const QXWCHAR* s1, unsigned short n1, const QXWCHAR* s2, unsigned short n2) {
    return Compare(slot(), s1, BoundedLength(s1, n1), s2, BoundedLength(s2, n2));
  }
  // Sizes in bytes, as for the library's own buffer compares.
  static short QXAPI BufferCollate(HLOCALE h, const QXWCHAR* b1, unsigned short size1, const QXWCHAR* b2,
                                   unsigned short size2) {
    return StrnCollate(h, b1, static_cast<unsigned short>(size1 / 2), b2, static_cast<unsigned short>(size2 / 2));
  }
  static unsigned short QXAPI StrTransform(HLOCALE, QXWCHAR* destination, const QXWCHAR* source, unsigned short size) {
    return Transform(slot(), destination, source, -1, size);
  }
  static unsigned short QXAPI StrnTransform(HLOCALE, QXWCHAR* destination, const QXWCHAR* source, unsigned short count,
                                            unsigned short size) {
    return Transform(slot(), destination, source, BoundedLength(source, count), size);
  }
  // The norix rules: an empty side decides at once, and unless exact a difference below the
  // first level, or one found because string 2 ended, counts as equal.
  static short QXAPI NorixCompare(HLOCALE, const QXWCHAR* s1, unsigned short n1, const QXWCHAR* s2,
                                  unsigned short n2, unsigned char exact) {
    if (n1 == 0 && n2 == 0) return 0;
    if (n2 == 0 && static_cast<short>(n1) > 0) return exact != 0 ? 1 : 0;
    if (n1 == 0 && static_cast<short>(n2) > 0) return -1;
    int32_t length1 = BoundedLength(s1, n1);
    int32_t length2 = BoundedLength(s2, n2);
    short order = Compare(slot(), s1, length1, s2, length2);
    if (order == 0 || exact == 1) return order;
    if (order >= 2) return 0;
    if (order == 1 && IsPrimaryPrefix(slot(), s2, length2, s1, length1)) return 0;
    return order;
  }

  static void Fill(void** table) {
    table[QXEXI_SLOT_COLLATION_INFO] = reinterpret_cast<void*>(&CollationInfoFn);
    table[QXEXI_SLOT_STR_COLLATE] = reinterpret_cast<void*>(static_cast<QXWStrCollateFn>(&StrCollate));
    table[QXEXI_SLOT_STRN_COLLATE] = reinterpret_cast<void*>(static_cast<QXWStrnCollateFn>(&StrnCollate));
    table[QXEXI_SLOT_STR_TRANSFORM] = reinterpret_cast<void*>(static_cast<QXWStrTransformFn>(&StrTransform));
    table[QXEXI_SLOT_STRN_TRANSFORM] = reinterpret_cast<void*>(static_cast<QXWStrnTransformFn>(&StrnTransform));
    table[QXEXI_SLOT_BUFFER_COLLATE] = reinterpret_cast<void*>(static_cast<QXWBufferCollateFn>(&BufferCollate));
    table[QXEXI_SLOT_NORIX_COMPARE] = reinterpret_cast<void*>(static_cast<QXWNorixCompareFn>(&NorixCompare));
  }
};

using FillFn = void (*)(void**);
template <size_t... kSlots>
constexpr std::array<FillFn, sizeof...(kSlots)> MakeFills(std::index_sequence<kSlots...>) {
  return {&SlotFns<static_cast<int>(kSlots)>::Fill...};
}
constexpr auto kFills = MakeFills(std::make_index_sequence<kSlotCount>());

// "sv_SE" from "sv_SE.Unicode@icu"; false unless the name's character set is Unicode, the one
// the module's Wide functions serve.
bool LanguageOf(const char* locale_name, char (&language)[kLanguageSize]) {
  const char* dot = std::strchr(locale_name, '.');
  if (dot == nullptr || dot == locale_name || static_cast<size_t>(dot - locale_name) >= kLanguageSize) return false;
  const char* charset = dot + 1;
  size_t charset_length = std::strcspn(charset, "@;");
  if (charset_length != 7 || strncasecmp(charset, "Unicode", 7) != 0) return false;
  std::memcpy(language, locale_name, static_cast<size_t>(dot - locale_name));
  language[dot - locale_name] = '\0';
  return true;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int QXAPI QXEXI_Init(unsigned short major, unsigned short, void*) {
  if (major != 1) return 1;
  std::lock_guard<std::mutex> lock(g_mutex);
  ++g_attached;
  return 0;
}

__attribute__((visibility("default"))) void QXAPI QXEXI_Query(const char* localeName, unsigned short categoryIndex,
                                                               void* table) {
  char language[kLanguageSize];
  if (localeName == nullptr || table == nullptr || categoryIndex != 0 || !LanguageOf(localeName, language)) return;
  std::lock_guard<std::mutex> lock(g_mutex);
  int free_slot = -1;
  for (int i = 0; i < kSlotCount; ++i) {
    if (g_slots[i].language[0] != '\0' && std::strcmp(g_slots[i].language, language) == 0) {
      kFills[i](static_cast<void**>(table));
      return;
    }
    if (g_slots[i].language[0] == '\0' && free_slot < 0) free_slot = i;
  }
  // Without a slot the table stays empty and the open fails.
  if (free_slot >= 0 && OpenSlot(g_slots[free_slot], language)) kFills[free_slot](static_cast<void**>(table));
}

__attribute__((visibility("default"))) void QXAPI QXEXI_Exit(void) {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_attached > 0 && --g_attached == 0) {
    for (Slot& slot : g_slots) CloseSlot(slot);
  }
}

}  // extern "C"

static_assert(std::is_same_v<decltype(&QXEXI_Init), QXEXIInitFn>);
static_assert(std::is_same_v<decltype(&QXEXI_Query), QXEXIQueryFn>);
static_assert(std::is_same_v<decltype(&QXEXI_Exit), QXEXIExitFn>);
