/*
 * Keeps the reference-counted categories that locales share, through one linked list per kind.
 * ShareOrCreateCategory walks the list of the kind for a matching variant and name and adds a
 * reference; failing that, it builds a category with built-in data, which starts at one reference,
 * and enters it in the list. Each category it hands out must be paired with a Release; the last
 * one takes the category out of its list, unloads it and deletes it.
 */
#include "locale/category.h"

#include <cstring>

#include "ctype/narrow_text.h"
#include "ctype/string_words.h"
#include "qxw32/base.h"

namespace qxw32 {
namespace {
ListLink* kind_heads[kCategoryCount];
ListLink* all_categories_head;
}  // namespace

ListLink** CategoryKindHead(int index) { return &kind_heads[index]; }
ListLink** AllCategoriesHead() { return &all_categories_head; }

const char* CategoryLink::GetName() const {
  const Category* category = payload();
  return category != nullptr ? category->GetName() : nullptr;
}

template <int kIndex>
KindLink<kIndex>::KindLink() : CategoryLink(CategoryKindHead(kIndex)) {}

// The constructor template is defined in this file alone, so its instances are made here for other
// files to link against.
template class KindLink<kCollate>;
template class KindLink<kCtype>;
template class KindLink<kTime>;
template class KindLink<kMonetary>;
template class KindLink<kNumeric>;
template class KindLink<kMessages>;
template class KindLink<kSoundex>;
template class KindLink<kUserdef>;

namespace {
CategoryLink* NewKindLink(int index) {
  switch (index) {
    case kCollate: return new (std::nothrow) CollateLink();
    case kCtype: return new (std::nothrow) CtypeLink();
    case kTime: return new (std::nothrow) TimeLink();
    case kMonetary: return new (std::nothrow) MonetaryLink();
    case kNumeric: return new (std::nothrow) NumericLink();
    case kMessages: return new (std::nothrow) MessagesLink();
    case kSoundex: return new (std::nothrow) SoundexLink();
    case kUserdef: return new (std::nothrow) UserdefLink();
    default: return nullptr;
  }
}
}  // namespace

Category::Category(Variant variant, int index, void* data) : data_(data), variant_(variant), index_(index) {}

Category::~Category() {
  FreeIfNotNull(source_);
  FreeIfNotNull(data_);
}

int32_t Category::Load(ByteStream&, const QXCategoryRecord&) { return QXERR_CATEGORY_READ; }

int32_t Category::LoadPlatform(uint32_t) {
  SetName(kPlatformCategoryName);
  return QXERR_OK;
}

const char* Category::GetName() const { return data_ != nullptr ? record()->name : nullptr; }

void Category::Unload() {}

bool Category::SetSource(const char* path) {
  // The copy is made before the old source is freed, so running out of memory leaves the old one
  // in place.
  char* copy = DuplicateString(path);
  if (copy == nullptr && path != nullptr) return false;
  FreeIfNotNull(source_);
  source_ = copy;
  return true;
}

bool Category::EnterKindList() {
  CategoryLink* link = NewKindLink(index_);
  if (link == nullptr) return false;
  link->Attach(this);
  link_ = link;
  return true;
}

void Category::Release() {
  if (reference_count_ <= 0) return;
  if (--reference_count_ > 0) return;
  if (link_ != nullptr) {
    delete link_->Release();
    link_ = nullptr;
  }
  // Unload must run before delete: called from the base destructor, a virtual call would no longer
  // reach the subclass's version.
  Unload();
  delete this;
}

void Category::FillBuiltinRecord(const char* description) {
  QXCategoryRecord* r = record();
  CopyPadded(r->name, kBuiltinCategoryName, sizeof(r->name) - 1);
  CopyPadded(r->description, description, sizeof(r->description) - 1);
  r->defaultFlag = 1;
  r->builtinFlag = 1;
}

void Category::SetName(const char* name) {
  QXCategoryRecord* r = record();
  // The copy below stops one byte short of the field, so clearing it first leaves the name
  // terminated.
  std::memset(r->name, 0, sizeof(r->name));
  CopyPadded(r->name, name, sizeof(r->name) - 1);
}

Category* ShareOrCreateCategory(int index, Variant variant, const char* name) {
  if (index < 0 || index >= kCategoryCount || name == nullptr) return nullptr;
  for (ListLink* link = *CategoryKindHead(index); link != nullptr; link = link->next()) {
    Category* category = static_cast<CategoryLink*>(link)->payload();
    if (category != nullptr && category->variant() == variant && NamesEqual(category->GetName(), name)) {
      category->AddReference();
      return category;
    }
  }
  Category* category = CreateBuiltinCategory(index, variant);
  if (category == nullptr) return nullptr;
  if (!category->EnterKindList()) {
    // Creation gave it one reference and it has no link yet, so this destroys it at once.
    category->Release();
    return nullptr;
  }
  return category;
}

}  // namespace qxw32
