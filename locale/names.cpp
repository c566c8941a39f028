/*
 * Takes locale names apart into fixed fields and builds names from such fields, keeping no state
 * between calls. The first "@" or ";" decides the form of a name. Names used for lookup are
 * refused when they do not fit, while the short and full names made for reporting are cut to the
 * buffer. BuildFullLocaleName closes each field with ";", the layout ParseLocaleName expects of a
 * listed name.
 */
#include "locale/names.h"

#include <cstring>

#include "ctype/narrow_text.h"
#include "ctype/string_words.h"
#include "locale/category.h"
#include "qxw32/base.h"

namespace qxw32 {
namespace {

constexpr char kPlatformModifier[] = "platform";

// Never truncates: a shortened base or modifier would name, and open, some other locale.
bool CopyField(char (&field)[kNameFieldSize], const char* text, size_t length) {
  // 31 characters and the terminator just fit; 32 are refused, with the field left untouched.
  if (length >= kNameFieldSize) return false;
  std::memcpy(field, text, length);
  field[length] = '\0';
  return true;
}

// Appends as much as fits and keeps the output terminated.
class BoundedWriter {
 public:
  BoundedWriter(char* out, size_t size) : out_(out), size_(size) {
    if (size_ > 0) out_[0] = '\0';
  }

  void Append(const char* text, size_t length) {
    // With size 0 the subtraction below would wrap round to a huge room.
    if (size_ == 0) return;
    // used_ never passes size_ - 1, so the terminator has its byte. With size 32 and 30 used, room
    // is 1 and a longer text is cut to one character.
    size_t room = size_ - 1 - used_;
    if (length > room) length = room;
    std::memcpy(out_ + used_, text, length);
    used_ += length;
    out_[used_] = '\0';
  }
  void Append(char c) { Append(&c, 1); }

 private:
  char* out_;
  size_t size_;
  size_t used_ = 0;
};

// Names come from 32-byte fields that a library file may fill without a terminator.
size_t NameFieldLength(const char* name) { return name != nullptr ? BoundedUnitLength(name, kNameFieldSize) : 0; }

// The lengths must agree first, so a longer text that merely starts with the word does not match,
// and a null text of length 0 is never compared.
bool FieldEquals(const char* text, size_t length, const char* word) {
  return length == UnitLength(word) && NamesEqualUpTo(text, word, length);
}

}  // namespace

int32_t ParseLocaleName(const char* name, QXParsedLocaleName* out) {
  if (out == nullptr) return QXERR_INVALID_ARGUMENT;
  // Clears form to 0, which is also kPlainName, so after a failure only the status tells that the
  // name was not parsed.
  std::memset(out, 0, sizeof(*out));
  if (name == nullptr) return QXERR_INVALID_ARGUMENT;
  const char* at = FindNarrowChar(name, '@');
  const char* semicolon = FindNarrowChar(name, ';');
  if (at != nullptr && semicolon != nullptr) return QXERR_INVALID_ARGUMENT;

  if (at == nullptr && semicolon == nullptr) {
    if (!CopyField(out->base, name, UnitLength(name))) return QXERR_INVALID_ARGUMENT;
    for (auto& slot : out->slots) slot.use_base = 1;
    out->form = kPlainName;
    return QXERR_OK;
  }

  if (at != nullptr) {
    if (!CopyField(out->base, name, static_cast<size_t>(at - name))) return QXERR_INVALID_ARGUMENT;
    // A further "@" belongs to the modifier: "de@a@b" gives base "de" and modifier "a@b". An empty
    // modifier, as in "de@", does not set use_base.
    const char* modifier = at + 1;
    size_t modifier_length = UnitLength(modifier);
    // Checked once here, which is why the loop can ignore what CopyField answers.
    if (modifier_length >= kNameFieldSize) return QXERR_INVALID_ARGUMENT;
    for (auto& slot : out->slots) CopyField(slot.modifier, modifier, modifier_length);
    out->form = kModifiedName;
    return QXERR_OK;
  }

  if (!CopyField(out->base, name, static_cast<size_t>(semicolon - name))) return QXERR_INVALID_ARGUMENT;
  const char* field = semicolon + 1;
  // Each category needs its own closed field. "fr_FR;a;;;;;;;;" puts "a" in slot 0 and sets
  // use_base in slots 1 to 7. Text after the last closing ";" is not looked at.
  for (auto& slot : out->slots) {
    const char* end = FindNarrowChar(field, ';');
    if (end == nullptr) return QXERR_INVALID_ARGUMENT;
    if (end == field) {
      slot.use_base = 1;
    } else if (!CopyField(slot.modifier, field, static_cast<size_t>(end - field))) {
      return QXERR_INVALID_ARGUMENT;
    }
    field = end + 1;
  }
  out->form = kListedName;
  return QXERR_OK;
}

size_t ParsedBaseLength(const QXParsedLocaleName& parsed) { return BoundedUnitLength(parsed.base, kNameFieldSize); }

bool IsListedName(const char* name) { return name != nullptr && FindNarrowChar(name, ';') != nullptr; }

bool HasNoModifier(const char* name) {
  return name != nullptr && FindNarrowChar(name, '@') == nullptr && FindNarrowChar(name, ';') == nullptr;
}

bool IsPlatformName(const char* name) {
  const char* at = name != nullptr ? FindNarrowChar(name, '@') : nullptr;
  return at != nullptr && NamesEqual(at + 1, kPlatformModifier);
}

bool PerCategoryName(const char* name, int index, char* out, size_t out_size) {
  if (out == nullptr || out_size == 0) return false;
  // Set before the other checks, so each later failure leaves an empty string.
  out[0] = '\0';
  if (name == nullptr || index < 0 || index >= kCategoryCount) return false;

  const char* semicolon = FindNarrowChar(name, ';');
  // Without a ";" the whole name counts as the base, an "@" part included, and every valid index
  // gets the same answer.
  size_t base_length = semicolon != nullptr ? static_cast<size_t>(semicolon - name) : UnitLength(name);
  const char* field = nullptr;
  size_t field_length = 0;
  if (semicolon != nullptr) {
    // A field counts only once its closing ";" is there, as in parsing.
    const char* cursor = semicolon + 1;
    // Walks field by field up to index. For "fr_FR;a;b;" and index 1 it steps over "a" and keeps
    // "b".
    for (int i = 0; i <= index; ++i) {
      const char* end = FindNarrowChar(cursor, ';');
      if (end == nullptr) break;
      if (i == index) {
        field = cursor;
        field_length = static_cast<size_t>(end - cursor);
      }
      cursor = end + 1;
    }
  }

  // An empty field still adds its "@": "fr_FR" becomes "fr_FR@" with total 6, whereas parsing
  // marks such a slot with use_base.
  size_t total = base_length + (field != nullptr ? 1 + field_length : 0);
  // Equality fails too, because the terminator needs a byte of its own.
  if (total >= out_size) return false;
  std::memcpy(out, name, base_length);
  if (field != nullptr) {
    out[base_length] = '@';
    std::memcpy(out + base_length + 1, field, field_length);
  }
  out[total] = '\0';
  return true;
}

void ShortCategoryName(const char* category_name, char* out, size_t out_size) {
  BoundedWriter writer(out, out_size);
  size_t length = NameFieldLength(category_name);
  // Tested before the search for "@", since these names hold none and would otherwise give an
  // empty result.
  if (FieldEquals(category_name, length, kBuiltinCategoryName) ||
      FieldEquals(category_name, length, kPlatformCategoryName)) {
    writer.Append(category_name, length);
    return;
  }
  const char* at = length > 0 ? FindUnit(category_name, '@', length) : nullptr;
  if (at == nullptr) return;
  const char* modifier = at + 1;
  // The length left is counted from the bounded length, as the field may lack a terminator:
  // "de_DE@phone" has length 11, the modifier starts at 6, and 5 characters remain.
  writer.Append(modifier, length - static_cast<size_t>(modifier - category_name));
}

void BuildFullLocaleName(const char* description_name, const char* const category_names[kCategoryCount],
                         char* out, size_t out_size) {
  BoundedWriter writer(out, out_size);
  writer.Append(description_name != nullptr ? description_name : "", NameFieldLength(description_name));
  writer.Append(';');
  for (int i = 0; i < kCategoryCount; ++i) {
    // Large enough for any modifier: of at most 32 bytes read, one is the "@", which leaves 31 and
    // the terminator.
    char short_name[kNameFieldSize];
    const char* category_name = category_names != nullptr ? category_names[i] : nullptr;
    ShortCategoryName(category_name, short_name, sizeof(short_name));
    writer.Append(short_name, UnitLength(short_name));
    writer.Append(';');
  }
}

}  // namespace qxw32
