// The base of the 24 category classes (eight kinds in three variants) and the links through
// which locales share them.
#pragma once

#include <cstdint>

#include "frame/list_link.h"
#include "locale/variant.h"
#include "qxw32/locale.h"

namespace qxw32 {

class ByteStream;
class Category;

// The built-in data's name, and the name a category takes when the host fills it.
inline constexpr const char kBuiltinCategoryName[] = "POSIX";
inline constexpr const char kPlatformCategoryName[] = "WIN";

// Entry of the process-wide list of all categories, and base of the eight per-kind links.
class CategoryLink : public TypedLink<Category> {
 public:
  explicit CategoryLink(ListLink** head_slot) : TypedLink<Category>(head_slot) {}
  const char* GetName() const override;
};

// A link in the list of one kind; kIndex is the category index.
template <int kIndex>
class KindLink : public CategoryLink {
 public:
  KindLink();
};

using CollateLink = KindLink<kCollate>;
using CtypeLink = KindLink<kCtype>;
using TimeLink = KindLink<kTime>;
using MonetaryLink = KindLink<kMonetary>;
using NumericLink = KindLink<kNumeric>;
using MessagesLink = KindLink<kMessages>;
using SoundexLink = KindLink<kSoundex>;
using UserdefLink = KindLink<kUserdef>;

// Head slots of the process-wide lists: one per kind, and the list of all categories.
ListLink** CategoryKindHead(int index);
ListLink** AllCategoriesHead();

class Category : public Allocated {
 public:
  // data is the zero-filled data block the subclass built; the category owns it.
  Category(Variant variant, int index, void* data);
  virtual ~Category();

  // Reads the payload from a library positioned just after the category's 70-byte record.
  virtual int32_t Load(ByteStream& library, const QXCategoryRecord& record);
  // Fills the category from the host's locale settings for lcid.
  virtual int32_t LoadPlatform(uint32_t lcid);
  virtual const char* GetName() const;
  // Frees the payload buffers the category owns.
  virtual void Unload();
  // The file of the extension module that collates for the locales using this category, or
  // null; only a collate category can name one.
  virtual const char* ExtensionModuleName() const { return nullptr; }

  QXCategoryRecord* record() const { return static_cast<QXCategoryRecord*>(data_); }
  void* data() const { return data_; }
  Variant variant() const { return variant_; }
  int index() const { return index_; }
  int16_t reference_count() const { return reference_count_; }
  const char* source() const { return source_; }
  // Records the library the data came from; false when memory runs out.
  bool SetSource(const char* path);

  // Enters the category in the list of its kind; false when memory runs out.
  bool EnterKindList();
  void AddReference() { ++reference_count_; }
  // Drops a reference; at 0 the category leaves its list, unloads, and is destroyed.
  void Release();

 protected:
  // Fills the common record of built-in data: name "POSIX", both flag bytes 1.
  void FillBuiltinRecord(const char* description);
  void SetName(const char* name);

 private:
  void* data_;
  ListLink* link_ = nullptr;
  int16_t reference_count_ = 1;
  char* source_ = nullptr;
  Variant variant_;
  int index_;
};

// Constructs the category of that index and variant with built-in data; null when memory runs
// out. Each kind's folder defines its own factory; this one dispatches.
Category* CreateBuiltinCategory(int index, Variant variant);

// The category of that index, variant and name shared with other locales (its reference count
// raised), or a new one with built-in data entered in its kind's list; null when memory runs out.
Category* ShareOrCreateCategory(int index, Variant variant, const char* name);

}  // namespace qxw32
