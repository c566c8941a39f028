/*
 * Builds locales, copies them and takes them apart. CreateLocale picks the class of a variant,
 * whose constructor sets default maps, settings and functions. The categories are made through
 * GetCategory, and Finish then derives data pointers, collation settings and the full name from
 * them. Clone makes a working copy that shares the categories, and CopyFrom moves such a copy's
 * contents back into a locale. Release answers true once the contents are given up, and only then
 * may the object be deleted.
 */
#include "locale/locale.h"

#include <cstring>

#include "charset/navigation.h"
#include "collate/collate_data.h"
#include "collate/default_fns.h"
#include "frame/client.h"
#include "library/byte_stream.h"
#include "locale/category.h"
#include "locale/extension.h"
#include "locale/names.h"
#include "qxw32/base.h"

namespace qxw32 {

CLocale::~CLocale() { FreeIfNotNull(name); }

TLocale::TLocale() = default;

// Gives up neither the categories nor the owner's link; a locale that holds them goes through
// Release first.
TLocale::~TLocale() = default;

// The whole value must equal one of the constants; any other value answers null. The virtual
// Create functions supply the variant.
Category* TLocale::GetCategory(uint16_t bit, const char* category_name) {
  switch (bit) {
    case QXC_COLLATE: return CreateCollate(category_name);
    case QXC_CTYPE: return CreateCtype(category_name);
    case QXC_TIME: return CreateTime(category_name);
    case QXC_MONETARY: return CreateMonetary(category_name);
    case QXC_NUMERIC: return CreateNumeric(category_name);
    case QXC_MESSAGE: return CreateMessages(category_name);
    case QXC_soundex: return CreateSoundex(category_name);
    case QXC_userdef: return CreateUserdef(category_name);
    default: return nullptr;
  }
}

// Null stands both for a bit that names no category and for a slot that is empty, so callers
// cannot tell the two apart.
Category* TLocale::CategoryOf(uint16_t bit) const {
  int index = CategoryIndexOfBit(bit);
  return index >= 0 ? categories[index] : nullptr;
}

bool TLocale::Release() {
  // A count of 2 drops to 1 and the locale stays; a count of 1 drops to 0 and the teardown runs. A
  // count already at 0 is not lowered further.
  if (reference_count > 0 && --reference_count > 0) return false;
  for (Category*& category : categories) {
    if (category != nullptr) category->Release();
    // Cleared so that another pass through here cannot release the same category twice.
    category = nullptr;
  }
  DetachExtensionModule(this, kCollate);
  if (owner != nullptr) {
    // A clone carries its source's owner but gets no link from Clone. The search goes by the
    // locale's own address, so releasing the clone leaves the source's link in place.
    if (ListLink* link = FindByPayload(owner->locale_head, this)) delete link->Release();
  }
  return true;
}

// The data pointers are a snapshot: after a slot in categories changes, they are stale until this
// runs again. An empty slot gives null.
void TLocale::ResetCategoryData() {
  for (int i = 0; i < kCategoryCount; ++i) {
    category_data[i] = categories[i] != nullptr ? categories[i]->data() : nullptr;
  }
}

void TLocale::BuildFullName() {
  const char* names[kCategoryCount];
  for (int i = 0; i < kCategoryCount; ++i) {
    names[i] = categories[i] != nullptr ? categories[i]->GetName() : "";
  }
  BuildFullLocaleName(description.name, names, full_name, sizeof(full_name));
}

void TLocale::PublishCollationDefaults() {
  auto* data = static_cast<const CollateData*>(category_data[kCollate]);
  // A collation without tables keeps the character compare the locale started with.
  if (data == nullptr || data->record.builtinFlag != 0 || data->header.level_count == 0) return;
  // All five words are replaced, the last two with 0. Word 2 is the method, the one
  // SetCompareFunctions reads.
  const uint16_t published[kCollationInfoWords] = {data->defaults.levels, data->defaults.flags, data->defaults.method, 0, 0};
  std::memcpy(collation_info, published, sizeof(published));
}

// The order matters: PublishCollationDefaults reads the data pointer that ResetCategoryData has
// just set, and the collation-info function must see the published settings.
void TLocale::Finish() {
  ResetCategoryData();
  PublishCollationDefaults();
  // The collation-info function settles the compare functions for the method in force.
  CollationInfo info{};
  if (collate_fns.collation_info != nullptr) collate_fns.collation_info(ToHandle(this), QX_COLLATION_GET, &info);
  SetNavigation();
  BuildFullName();
}

// Besides the name, the reference count and the two map pointers are left out. Those pointers lead
// into each object's own storage; copied, they would dangle once other is deleted.
void TLocale::CopyFields(const TLocale& other) {
  std::memcpy(category_data, other.category_data, sizeof(category_data));
  std::memcpy(collation_info, other.collation_info, sizeof(collation_info));
  collate_fns = other.collate_fns;
  creator_thread = other.creator_thread;
  pool_state = other.pool_state;
  closing = other.closing;
  category_mask = other.category_mask;
  navigation_fns = other.navigation_fns;
  std::memcpy(extra, other.extra, sizeof(extra));
  description = other.description;
  std::memcpy(full_name, other.full_name, sizeof(full_name));
  owner = other.owner;
  compare_flags = other.compare_flags;
  map_flags = other.map_flags;
  extension_init = other.extension_init;
  extension_query = other.extension_query;
  extension_exit = other.extension_exit;
  std::memcpy(extension_modules, other.extension_modules, sizeof(extension_modules));
  lcid = other.lcid;
  platform_lcid = other.platform_lcid;
  conversion_from_locale = other.conversion_from_locale;
  conversion_to_locale = other.conversion_to_locale;
  std::memcpy(categories, other.categories, sizeof(categories));
}

// The settings come before SetCompareFunctions, which takes the method from word 2. Narrow starts
// with {1, 5, 1, 0, 0}, the other variants with {1, 1, 1, 0, 0}. The class is final, so the
// virtual calls made here reach its own overrides.
template <Variant V>
VariantLocale<V>::VariantLocale() {
  description.variant = static_cast<uint8_t>(V);
  const uint16_t defaults[kCollationInfoWords] = {1, static_cast<uint16_t>(V == Variant::kNarrow ? 5 : 1), 1, 0, 0};
  std::memcpy(collation_info, defaults, sizeof(defaults));
  ResetMaps();
  SetCompareFunctions(collation_info);
  SetNavigation();
}

// One bit per code: 32 bytes cover 256 codes, the whole Narrow map. In the 8192-byte maps, codes
// from 256 up stay undefined until ReadExtra fills them.
template <Variant V>
void VariantLocale<V>::ResetMaps() {
  std::memset(defined_map_storage, 0, sizeof(defined_map_storage));
  std::memset(defined_map_storage, 0xFF, 32);  // codes 0..255 are defined
  std::memset(lead_map_storage, 0, sizeof(lead_map_storage));
  PointMaps();
}

template <Variant V>
void VariantLocale<V>::PointMaps() {
  defined_char_map = defined_map_storage;
  // Outside Multibyte the lead storage is a single byte, so the pointer stays null rather than
  // pass for a 32-byte map.
  lead_byte_map = V == Variant::kMulti ? lead_map_storage : nullptr;
}

template <Variant V>
void VariantLocale<V>::SetCompareFunctions(const uint16_t info[kCollationInfoWords]) {
  InstallDefaultCollateFns(V, info[2], &collate_fns);
}

// This and the seven functions below differ only in the category index. The result is handed back
// and not stored in categories; that is left to the caller.
template <Variant V>
Category* VariantLocale<V>::CreateCollate(const char* n) { return ShareOrCreateCategory(kCollate, V, n); }
template <Variant V>
Category* VariantLocale<V>::CreateCtype(const char* n) { return ShareOrCreateCategory(kCtype, V, n); }
template <Variant V>
Category* VariantLocale<V>::CreateTime(const char* n) { return ShareOrCreateCategory(kTime, V, n); }
template <Variant V>
Category* VariantLocale<V>::CreateMonetary(const char* n) { return ShareOrCreateCategory(kMonetary, V, n); }
template <Variant V>
Category* VariantLocale<V>::CreateNumeric(const char* n) { return ShareOrCreateCategory(kNumeric, V, n); }
template <Variant V>
Category* VariantLocale<V>::CreateMessages(const char* n) { return ShareOrCreateCategory(kMessages, V, n); }
template <Variant V>
Category* VariantLocale<V>::CreateSoundex(const char* n) { return ShareOrCreateCategory(kSoundex, V, n); }
template <Variant V>
Category* VariantLocale<V>::CreateUserdef(const char* n) { return ShareOrCreateCategory(kUserdef, V, n); }

template <Variant V>
CLocale* VariantLocale<V>::Clone() const {
  auto* copy = new (std::nothrow) VariantLocale<V>();
  if (copy == nullptr) return nullptr;
  // The name is duplicated before anything is shared, so on failure the copy can simply be
  // deleted: it holds no category yet.
  if (name != nullptr && (copy->name = DuplicateString(name)) == nullptr) {
    delete copy;
    return nullptr;
  }
  copy->CopyFields(*this);
  std::memcpy(copy->defined_map_storage, defined_map_storage, sizeof(defined_map_storage));
  std::memcpy(copy->lead_map_storage, lead_map_storage, sizeof(lead_map_storage));
  copy->PointMaps();
  copy->reference_count = 1;
  // CopyFields took the bare pointers. One more reference for each filled slot lets the source and
  // the copy release their categories independently.
  for (Category* category : copy->categories) {
    if (category != nullptr) category->AddReference();
  }
  return copy;
}

template <Variant V>
void VariantLocale<V>::CopyFrom(CLocale* other_base) {
  // The cast is unchecked: other must be of the same variant, since the size of the map storage
  // depends on it.
  auto* other = static_cast<VariantLocale<V>*>(other_base);
  // With the same object on both sides, the name would be freed below and then taken over again.
  if (other == this) return;
  int16_t own_references = reference_count;
  CopyFields(*other);
  std::memcpy(defined_map_storage, other->defined_map_storage, sizeof(defined_map_storage));
  std::memcpy(lead_map_storage, other->lead_map_storage, sizeof(lead_map_storage));
  PointMaps();
  FreeIfNotNull(name);
  name = other->name;
  // Ownership of the string has moved; left in place, it would be freed by other's destructor too.
  other->name = nullptr;
  ForgetExtensionModule(other);  // taken over with the other fields, so other must not end it
  reference_count = own_references;
  if (other->Release()) delete other;
}

// Both maps are read into local buffers first, so a failed read leaves the locale's maps as they
// were. Only Multibyte reads the 32 lead bytes that follow the defined map.
template <Variant V>
int32_t VariantLocale<V>::ReadExtra(ByteStream& library) {
  uint8_t defined[sizeof(defined_map_storage)];
  uint8_t lead[32];
  if (!library.ReadExactly(defined, sizeof(defined))) return QXERR_LIBRARY_READ;
  if (V == Variant::kMulti && !library.ReadExactly(lead, sizeof(lead))) return QXERR_LIBRARY_READ;
  std::memcpy(defined_map_storage, defined, sizeof(defined));
  if (V == Variant::kMulti) std::memcpy(lead_map_storage, lead, sizeof(lead_map_storage));
  return QXERR_OK;
}

template <Variant V>
void VariantLocale<V>::SetNavigation() {
  navigation_fns = NavigationFnsFor(V);
}

// The member bodies are defined in this source file, so other sources can link only against the
// variants instantiated here.
template class VariantLocale<Variant::kNarrow>;
template class VariantLocale<Variant::kWide>;
template class VariantLocale<Variant::kMulti>;

TLocale* CreateLocale(Variant variant) {
  switch (variant) {
    case Variant::kNarrow: return new (std::nothrow) NarrowLocale();
    case Variant::kWide: return new (std::nothrow) WideLocale();
    case Variant::kMulti: return new (std::nothrow) MultiLocale();
  }
  // Reached when a number cast to Variant matches none of the enumerators.
  return nullptr;
}

LocaleLink::LocaleLink(Client* owner) : TypedLink<TLocale>(&owner->locale_head) {}

const char* LocaleLink::GetName() const {
  const TLocale* locale = payload();
  // A link exists before Attach gives it a locale, so the payload may be null.
  return locale != nullptr ? locale->description.name : nullptr;
}

// On failure the locale is untouched and still the caller's. On success owner and link belong
// together: Release searches the owner's list for the link to remove.
bool AddLocaleToClient(Client* client, TLocale* locale) {
  auto* link = new (std::nothrow) LocaleLink(client);
  if (link == nullptr) return false;
  link->Attach(locale);
  locale->owner = client;
  return true;
}

}  // namespace qxw32
