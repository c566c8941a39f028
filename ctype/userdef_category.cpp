#include "ctype/userdef_category.h"

namespace qxw32 {

template <Variant V>
UserdefCategory<V>::UserdefCategory(void* block) : Category(V, kUserdef, block) {
  FillBuiltinRecord("C/POSIX LC_userdef");
}

template <Variant V>
void UserdefCategory<V>::Unload() {
  Data* d = block();
  FreeIfNotNull(const_cast<void*>(d->payload));
  d->payload = nullptr;
}

template class UserdefCategory<Variant::kNarrow>;
template class UserdefCategory<Variant::kWide>;
template class UserdefCategory<Variant::kMulti>;

}  // namespace qxw32
