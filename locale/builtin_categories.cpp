// Construction of the 24 category classes with their built-in C/POSIX data.
#include "collate/collate_category.h"
#include "ctype/ctype_category.h"
#include "ctype/messages_category.h"
#include "ctype/soundex_category.h"
#include "ctype/userdef_category.h"
#include "locale/category.h"
#include "numeric/monetary_category.h"
#include "numeric/numeric_category.h"
#include "time/time_category.h"

namespace qxw32 {
namespace {

// The constructor fills the zero-filled block with the built-in data and takes it over; until
// then the block is ours to free.
template <class Kind>
Category* NewBuiltin() {
  void* block = AllocOrNull(sizeof(typename Kind::Data));
  if (block == nullptr) return nullptr;
  Kind* category = new (std::nothrow) Kind(block);
  if (category == nullptr) FreeIfNotNull(block);
  return category;
}

template <Variant V>
Category* NewBuiltinOfVariant(int index) {
  switch (index) {
    case kCollate: return NewBuiltin<CollateCategory<V>>();
    case kCtype: return NewBuiltin<CtypeCategory<V>>();
    case kTime: return NewBuiltin<TimeCategory<V>>();
    case kMonetary: return NewBuiltin<MonetaryCategory<V>>();
    case kNumeric: return NewBuiltin<NumericCategory<V>>();
    case kMessages: return NewBuiltin<MessagesCategory<V>>();
    case kSoundex: return NewBuiltin<SoundexCategory<V>>();
    case kUserdef: return NewBuiltin<UserdefCategory<V>>();
    default: return nullptr;
  }
}

}  // namespace

Category* CreateBuiltinCategory(int index, Variant variant) {
  switch (variant) {
    case Variant::kNarrow: return NewBuiltinOfVariant<Variant::kNarrow>(index);
    case Variant::kWide: return NewBuiltinOfVariant<Variant::kWide>(index);
    case Variant::kMulti: return NewBuiltinOfVariant<Variant::kMulti>(index);
  }
  return nullptr;
}

}  // namespace qxw32
