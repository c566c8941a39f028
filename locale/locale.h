// The locale object behind a handle: CLocale holds what family operations read, TLocale adds
// the eight category objects and the reference count, and one class per variant adds its
// character maps.
#pragma once

#include <cstdint>

#include "frame/list_link.h"
#include "locale/variant.h"
#include "qxw32/collate.h"
#include "qxw32/locale.h"
#include "qxw32/names.h"

namespace qxw32 {

class ByteStream;
class Category;
class Client;
class CLocale;

// The collation functions, by role. Narrow and Multibyte share the char signatures.
struct CollateFns {
  QXCollationInfoFn collation_info;
  union {
    struct {
      QXStrCollateFn str_collate;
      QXStrnCollateFn strn_collate;
      QXStrTransformFn str_transform;
      QXStrnTransformFn strn_transform;
      QXNorixCompareFn norix_compare;
      QXBufferCollateFn buffer_collate;
    } narrow;
    struct {
      QXWStrCollateFn str_collate;
      QXWStrnCollateFn strn_collate;
      QXWStrTransformFn str_transform;
      QXWStrnTransformFn strn_transform;
      QXWNorixCompareFn norix_compare;
      QXWBufferCollateFn buffer_collate;
    } wide;
  };
};

// Multibyte navigation; Wide text is read as bytes taken in pairs.
struct NavigationFns {
  uint16_t (*is_first_byte)(const CLocale* locale, const uint8_t* p);
  uint16_t (*is_code_first_byte)(const CLocale* locale, uint16_t code);
  const uint8_t* (*next)(const CLocale* locale, const uint8_t* p);
  const uint8_t* (*previous)(const CLocale* locale, const uint8_t* start, const uint8_t* p);
};

enum PoolState : uint16_t { kInUse = 0, kParked = 1, kBeingDestroyed = 2 };

constexpr int kCollationInfoWords = 5;
constexpr size_t kLocaleExtraSize = 14;

class CLocale : public Allocated {
 public:
  virtual ~CLocale();

  // Installs the default collation functions of the method in info[2] (1 or 2).
  virtual void SetCompareFunctions(const uint16_t info[kCollationInfoWords]) = 0;
  virtual Category* GetCategory(uint16_t bit, const char* name) = 0;
  virtual Category* CreateCollate(const char* name) = 0;
  virtual Category* CreateCtype(const char* name) = 0;
  virtual Category* CreateTime(const char* name) = 0;
  virtual Category* CreateMonetary(const char* name) = 0;
  virtual Category* CreateNumeric(const char* name) = 0;
  virtual Category* CreateMessages(const char* name) = 0;
  virtual Category* CreateSoundex(const char* name) = 0;
  virtual Category* CreateUserdef(const char* name) = 0;
  virtual Category* CategoryOf(uint16_t bit) const = 0;
  // A new locale of the same variant with every field copied and each category shared once
  // more; null when memory runs out.
  virtual CLocale* Clone() const = 0;
  // Takes over every field of other and releases it.
  virtual void CopyFrom(CLocale* other) = 0;
  virtual int32_t Reserved() { return 0; }
  // Reads the variant's character maps from the library; QXERR_LIBRARY_READ on failure.
  virtual int32_t ReadExtra(ByteStream& library) = 0;
  virtual void SetNavigation() = 0;

  Variant variant() const { return static_cast<Variant>(description.variant); }

  void* category_data[kCategoryCount] = {};
  uint16_t collation_info[kCollationInfoWords] = {};
  CollateFns collate_fns = {};
  uint32_t creator_thread = 0;
  uint16_t pool_state = kInUse;
  uint32_t closing = 0;
  uint16_t category_mask = 0;
  char* name = nullptr;  // owned: the name it was opened with
  NavigationFns navigation_fns = {};
  uint8_t* lead_byte_map = nullptr;    // 32 bytes; Multibyte only
  uint8_t* defined_char_map = nullptr; // 32 bytes Narrow, 8192 Wide and Multibyte
  uint8_t extra[kLocaleExtraSize] = {};
  QXLocaleInfo description = {};
  char full_name[QX_FULL_LOCALE_NAME_SIZE] = {};
  Client* owner = nullptr;
  uint32_t compare_flags = 0;
  uint32_t map_flags = 0;
  void* extension_init = nullptr;
  void* extension_query = nullptr;
  void* extension_exit = nullptr;
  void* extension_modules[kCategoryCount] = {};
  uint32_t lcid = 0;
  uint32_t platform_lcid = 0;  // the host locale a platform locale's categories came from
  const void* conversion_from_locale = nullptr;  // conversion handles
  const void* conversion_to_locale = nullptr;
};

class TLocale : public CLocale {
 public:
  TLocale();
  ~TLocale() override;

  Category* GetCategory(uint16_t bit, const char* name) override;
  Category* CategoryOf(uint16_t bit) const override;

  // Drops a reference; at 0 releases the categories, ends an extension module and leaves the
  // owner's locale list. Answers true when the caller must now destroy the locale. A copy that
  // shares the module of another locale forgets it first (ForgetExtensionModule).
  bool Release();

  // Points category_data at the categories' data blocks.
  void ResetCategoryData();
  // Rebuilds full_name from the description name and the categories' short names.
  void BuildFullName();
  // Makes a built locale usable: data pointers, compare functions, navigation, full name.
  void Finish();
  // A collation read from a library sets the locale's settings to its defaults.
  void PublishCollationDefaults();

  Category* categories[kCategoryCount] = {};
  int16_t reference_count = 1;

 protected:
  // Copies the CLocale and TLocale fields of other except the owned name; the categories are
  // taken as they are, without new references.
  void CopyFields(const TLocale& other);
};

template <Variant V>
class VariantLocale final : public TLocale {
 public:
  VariantLocale();

  void SetCompareFunctions(const uint16_t info[kCollationInfoWords]) override;
  Category* CreateCollate(const char* name) override;
  Category* CreateCtype(const char* name) override;
  Category* CreateTime(const char* name) override;
  Category* CreateMonetary(const char* name) override;
  Category* CreateNumeric(const char* name) override;
  Category* CreateMessages(const char* name) override;
  Category* CreateSoundex(const char* name) override;
  Category* CreateUserdef(const char* name) override;
  CLocale* Clone() const override;
  void CopyFrom(CLocale* other) override;
  int32_t ReadExtra(ByteStream& library) override;
  void SetNavigation() override;

  uint8_t defined_map_storage[VariantTraits<V>::kDefinedMapBytes];
  uint8_t lead_map_storage[V == Variant::kMulti ? 32 : 1];

 private:
  void ResetMaps();
  void PointMaps();
};

using NarrowLocale = VariantLocale<Variant::kNarrow>;
using WideLocale = VariantLocale<Variant::kWide>;
using MultiLocale = VariantLocale<Variant::kMulti>;

// A new locale of that variant with default maps and navigation; null when memory runs out.
TLocale* CreateLocale(Variant variant);

inline CLocale* ToLocale(HLOCALE h) { return reinterpret_cast<CLocale*>(h); }
inline TLocale* ToTLocale(HLOCALE h) { return static_cast<TLocale*>(reinterpret_cast<CLocale*>(h)); }
inline HLOCALE ToHandle(CLocale* locale) { return reinterpret_cast<HLOCALE>(locale); }

class LocaleLink : public TypedLink<TLocale> {
 public:
  explicit LocaleLink(Client* owner);
  const char* GetName() const override;
};

// Appends a new link for locale to client's locale list and makes the client its owner; false
// when memory runs out.
bool AddLocaleToClient(Client* client, TLocale* locale);

}  // namespace qxw32
