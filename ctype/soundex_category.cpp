#include "ctype/soundex_category.h"

namespace qxw32 {

template <Variant V>
SoundexCategory<V>::SoundexCategory(void* block) : Category(V, kSoundex, block) {
  FillBuiltinRecord("C/POSIX LC_soundex");
}

template <Variant V>
SoundexCategory<V>::~SoundexCategory() {
  Data* d = block();
  FreeIfNotNull(const_cast<void*>(static_cast<const void*>(d->code_table)));
  d->code_table = nullptr;
}

template class SoundexCategory<Variant::kNarrow>;
template class SoundexCategory<Variant::kWide>;
template class SoundexCategory<Variant::kMulti>;

}  // namespace qxw32
