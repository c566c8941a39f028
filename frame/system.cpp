/*
 * Builds and tears down the state that all clients of the process share. InitializeSystem creates
 * the system client, then the pool, then one locale per variant, fills their categories and
 * finally gives the locales to the system client; an existing system client marks the work as
 * done. A failure on the way goes through AbandonSystem, which takes back what was built. At
 * unload the destructor of locale_system empties the pool, then destroys the clients, the shared
 * category links and the calling thread's record.
 */
#include "frame/system.h"

#include <cstring>

#include "ctype/string_words.h"
#include "frame/client.h"
#include "frame/thread.h"
#include "locale/category.h"
#include "locale/lifecycle.h"
#include "locale/locale.h"
#include "locale/pool.h"
#include "platform/host.h"
#include "qxw32/base.h"

namespace qxw32 {
namespace {

LocaleSystemClass locale_system;
TLocale* system_locales[3];

// The index into this table is also the index into kSystemDescriptions and system_locales, so all
// three must keep the same order.
constexpr Variant kVariants[3] = {Variant::kNarrow, Variant::kWide, Variant::kMulti};
constexpr const char* kSystemDescriptions[3] = {"Narrow System Locale", "Wide System Locale",
                                                "Multibyte System Locale"};
constexpr uint8_t kVersion[4] = {1, 1, 1, 0x20};

void DescribeSystemLocale(TLocale* locale, int i) {
  QXLocaleInfo& d = locale->description;
  CopyPadded(d.name, kBuiltinCategoryName, sizeof(d.name) - 1);
  std::memcpy(d.version, kVersion, sizeof(kVersion));
  CopyPadded(d.description, kSystemDescriptions[i], sizeof(d.description) - 1);
  d.owner = 0;
  d.variant = static_cast<uint8_t>(kVariants[i]);
  // Character sizes in bytes come out as 1 to 1 for narrow, 2 to 2 for wide and 1 to 2 for
  // multibyte.
  d.minCharSize = kVariants[i] == Variant::kWide ? 2 : 1;
  d.maxCharSize = kVariants[i] == Variant::kNarrow ? 1 : 2;
  d.reserved3 = 6;
  d.categoryMask = 0x3F;
}

void DestroyAllCategoryLinks() {
  ListLink** head = AllCategoriesHead();
  while (*head != nullptr) {
    // Release answers the link only on the drop to 0, so extra references go first: a count of 3
    // takes two releases in the loop and a third in the delete. The outer loop ends when unlinking
    // the last link clears the head.
    ListLink* tail = *head;
    while (tail->next() != nullptr) tail = tail->next();
    while (tail->reference_count() > 1) tail->Release();
    delete tail->Release();
  }
}

// Undoes a first initialisation that ran out of memory half way.
void AbandonSystem(Client* system_client) {
  for (TLocale*& locale : system_locales) {
    // A locale with an owner is left to DestroyClient below; deleting it here as well would free
    // it twice.
    if (locale != nullptr && locale->owner == nullptr) {
      for (Category*& category : locale->categories) {
        if (category != nullptr) category->Release();
        category = nullptr;
      }
      delete locale;
    }
    locale = nullptr;
  }
  DestroyAllCategoryLinks();
  if (system_client != nullptr) DestroyClient(system_client);
  delete locale_system.pool;
  locale_system.pool = nullptr;
}

}  // namespace

LocaleSystemClass& LocaleSystem() { return locale_system; }

TLocale* SystemLocale(Variant variant) {
  // Variants are expected to count from 1 in the order of kVariants, so 1 gives index 0 and
  // anything outside 1 to 3 gives null.
  int i = static_cast<int>(variant) - 1;
  return (i >= 0 && i < 3) ? system_locales[i] : nullptr;
}

bool IsSystemLocale(const TLocale* locale) {
  // Before initialisation the table holds nulls, which a null argument would match.
  if (locale == nullptr) return false;
  for (const TLocale* system : system_locales) {
    if (system == locale) return true;
  }
  return false;
}

int32_t InitializeSystem() {
  host::Lock lock;
  if (SystemClient() != nullptr) return QXERR_OK;
  Client* system_client = CreateClient(kSystemProcessId);
  if (system_client == nullptr) return QXERR_NO_MEMORY;
  locale_system.pool = new (std::nothrow) LocalesPool();
  if (locale_system.pool == nullptr) {
    AbandonSystem(system_client);
    return QXERR_NO_MEMORY;
  }
  for (int i = 0; i < 3; ++i) {
    system_locales[i] = CreateLocale(kVariants[i]);
    if (system_locales[i] == nullptr) {
      AbandonSystem(system_client);
      return QXERR_NO_MEMORY;
    }
    DescribeSystemLocale(system_locales[i], i);
  }
  for (int index = 0; index < kCategoryCount; ++index) {
    for (TLocale* locale : system_locales) {
      Category* category = locale->GetCategory(CategoryBit(index), kBuiltinCategoryName);
      CategoryLink* link = category != nullptr ? new (std::nothrow) CategoryLink(AllCategoriesHead()) : nullptr;
      if (link == nullptr) {
        // The category is not yet stored in its locale, so AbandonSystem would not reach it and
        // its reference has to be dropped here.
        if (category != nullptr) category->Release();
        AbandonSystem(system_client);
        return QXERR_NO_MEMORY;
      }
      locale->categories[index] = category;
      link->Attach(category);
    }
  }
  for (TLocale* locale : system_locales) {
    locale->Finish();
    // If adding the second locale fails, the first already has an owner and goes with the system
    // client, while AbandonSystem deletes the other two.
    if (!AddLocaleToClient(system_client, locale)) {
      AbandonSystem(system_client);
      return QXERR_NO_MEMORY;
    }
  }
  return QXERR_OK;
}

LocaleSystemClass::~LocaleSystemClass() {
  host::Lock lock;
  if (pool != nullptr) {
    pool->Empty();
    delete pool;
    pool = nullptr;
  }
  // Clients whose process never called QX_Exit are released too, so that nothing they built
  // outlives the library.
  while (ClientListHead() != nullptr) {
    // New links are appended, so working from the tail destroys the system client, which was
    // created first, after the others.
    ListLink* tail = ClientListHead();
    while (tail->next() != nullptr) tail = tail->next();
    Client* client = static_cast<ClientLink*>(tail)->payload();
    DestroyClient(client);
  }
  // The locales belonged to the system client, so only the pointers are cleared.
  for (TLocale*& locale : system_locales) locale = nullptr;
  DestroyAllCategoryLinks();
  DestroyOwnThreadRecord();
  // Threads that end after this find nothing left to unregister from.
  host::SetThreadExitCallback(nullptr);
}

}  // namespace qxw32
