/*
 * Turns character-set blocks into objects that map codes to Unicode and back. The factory at the
 * end picks the class from the name or the block's multiByte field, then hands the block over
 * through Adopt, which checks it before any table is read. Forward lookups read the block
 * directly, while reverse lookups use a map built on the first request. A set whose block is
 * absent or malformed still exists, but it is marked invalid and maps every code to 0.
 */
#include "charset/character_set.h"

#include <cstring>

#include "charset/resource_release.h"
#include "charset/set_search.h"
#include "qxw32/base.h"

namespace qxw32 {
namespace fmt = charset_format;

namespace {

// Folds ASCII letters only, independent of any locale. The closing comparison is true only if both
// strings ended together, so a prefix does not match.
bool EqualsIgnoringCase(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b) {
    char x = (*a >= 'a' && *a <= 'z') ? static_cast<char>(*a - 32) : *a;
    char y = (*b >= 'a' && *b <= 'z') ? static_cast<char>(*b - 32) : *b;
    if (x != y) return false;
  }
  return *a == *b;
}

}  // namespace

bool IsUnicodeName(const char* name) {
  return name != nullptr && (EqualsIgnoringCase(name, "Unicode") || EqualsIgnoringCase(name, "WIN1200"));
}

// Searches for case-sensitive substrings, and the first hit wins, so the order of the tests
// matters. WIN1252 gives 2 and DOS437 gives 1; a null or unmatched name gives 13.
uint16_t ClassifyCharacterSetName(const char* name) {
  if (name == nullptr) return 13;
  if (std::strstr(name, "WIN") != nullptr) return 2;
  if (std::strstr(name, "DOS") != nullptr) return 1;
  if (std::strstr(name, "Unicode") != nullptr) return 14;
  if (std::strstr(name, "MAC") != nullptr) return 11;
  return 13;
}

// The block goes back the way it came: resource data through the resource release, a library copy
// through the heap.
TCharacterSet::~TCharacterSet() {
  if (from_resource_) {
    ReleaseResource(host::ResourceBlock{block_, static_cast<uint32_t>(block_size_)}, kCharacterSetRefusal);
  } else {
    FreeIfNotNull(const_cast<uint8_t*>(block_));
  }
}

void TCharacterSet::set_name(const char* name) {
  size_t n = name != nullptr ? strnlen(name, sizeof(name_) - 1) : 0;
  std::memcpy(name_, name, n);
  name_[n] = '\0';
}

// Takes ownership even of a block that fails the check, since the destructor releases it either
// way. Prepare may rely on a checked block.
void TCharacterSet::Adopt(const uint8_t* block, size_t size, bool from_resource) {
  block_ = block;
  block_size_ = size;
  from_resource_ = from_resource;
  valid_ = block != nullptr && CheckBlock();
  if (valid_) Prepare();
}

// The size is tested first so that the field read stays inside the block. The minimum is 44 + 512
// = 556 bytes.
bool TCharacterSet::CheckBlock() const {
  return block_size_ >= fmt::kSingleByteBlockSize && fmt::U16At(block_, fmt::kMultiByteOffset) == 0;
}

// Byte 0x41 is read at offset 44 + 2 * 65 = 174.
uint16_t TCharacterSet::ToUnicode(uint16_t code) const {
  if (!valid_ || code > 0xFF) return 0;
  return fmt::U16At(block_, fmt::kTableOffset + 2 * code);
}

uint16_t TCharacterSet::ReverseLookup(uint16_t unicode) {
  if (!reverse_built_) {
    // Set before building, so a build that stops early is not repeated and later lookups use the
    // entries made so far.
    reverse_built_ = true;
    BuildReverseMap();
    reverse_map_.StopGrowing();
  }
  return reverse_map_.Get(unicode);
}

uint16_t TCharacterSet::FromUnicode(uint16_t unicode) { return ReverseLookup(unicode); }

// False means that the map refused an entry; an invalid set leaves the map empty and still reports
// success.
bool TCharacterSet::BuildReverseMap() {
  if (!valid_) return true;
  for (int b = 0; b < 256; ++b) {
    uint16_t unicode = ToUnicode(static_cast<uint16_t>(b));
    if (unicode != 0 && !reverse_map_.Set(unicode, static_cast<uint16_t>(b))) return false;
  }
  return true;
}

size_t TCharacterSet::WriteCode(uint16_t code, uint8_t* p, size_t room) const {
  if (room == 0) return 0;
  p[0] = static_cast<uint8_t>(code);
  return 1;
}

// Copied bytewise because the text pointer need not be aligned for 16-bit access.
uint16_t TUnicode::ReadChar(const uint8_t* p) const {
  uint16_t unit;
  std::memcpy(&unit, p, sizeof(unit));
  return unit;
}

size_t TUnicode::WriteCode(uint16_t code, uint8_t* p, size_t room) const {
  if (room < 2) return 0;
  std::memcpy(p, &code, 2);
  return 2;
}

// Writes a backslash unit before the character, both or neither, so an escape is never cut in
// half.
size_t TUnicode::WriteEscaped(uint16_t code, uint8_t* p, size_t room) const {
  if (room < 4) return 0;
  const uint16_t units[2] = {0x005C, code};
  std::memcpy(p, units, 4);
  return 4;
}

// Stored positions count 16-bit units, so 278 means byte offset 556. A result of 0 means that the
// lead byte has no sub-table.
size_t TMultiByte::SubTable(uint8_t lead) const {
  return static_cast<size_t>(fmt::U16At(block_, fmt::kTableOffset + 2 * lead)) * 2;
}

bool TMultiByte::CheckBlock() const {
  // The header and the whole lead-byte table must be present before SubTable may read them.
  if (block_size_ < fmt::kTableOffset + fmt::kTableBytes) return false;
  if (fmt::U16At(block_, fmt::kMultiByteOffset) == 0 || SubTable(0) == 0) return false;
  for (int lead = 0; lead < 256; ++lead) {
    size_t at = SubTable(static_cast<uint8_t>(lead));
    if (at == 0) continue;
    // Testing the position against the size first keeps the unsigned subtraction from wrapping. A
    // table at 556 needs a block of at least 1068 bytes.
    if (at < fmt::kTableOffset + fmt::kTableBytes || at > block_size_ || block_size_ - at < fmt::kTableBytes) {
      return false;
    }
    // A byte that is both a character and a lead byte could be read two ways.
    if (lead != 0 && fmt::U16At(block_, SubTable(0) + 2 * lead) != 0) return false;
  }
  return true;
}

// Needs a block that passed CheckBlock, as sub-table 0 is read unchecked. ReadChar uses the result
// to tell single bytes from pairs.
void TMultiByte::NoteOneByteCharacters() {
  for (int b = 0; b < 256; ++b) one_byte_[b] = fmt::U16At(block_, SubTable(0) + 2 * b) != 0;
}

// The high byte selects the sub-table and the low byte the entry; one-byte codes have a high byte
// of 0 and so use sub-table 0.
uint16_t TMultiByte::ToUnicode(uint16_t code) const {
  if (!valid_) return 0;
  uint8_t lead = static_cast<uint8_t>(code >> 8), trail = static_cast<uint8_t>(code);
  // A second byte of 0 would read as a lead byte before the terminator.
  if (lead != 0 && trail == 0) return 0;
  size_t at = SubTable(lead);
  return at != 0 ? fmt::U16At(block_, at + 2 * trail) : 0;
}

bool TMultiByte::BuildReverseMap() {
  if (!valid_) return true;
  for (int lead = 0; lead < 256; ++lead) {
    if (SubTable(static_cast<uint8_t>(lead)) == 0) continue;
    // Second byte 0 is skipped for real lead bytes, matching the codes ToUnicode rejects.
    for (int trail = lead == 0 ? 0 : 1; trail < 256; ++trail) {
      uint16_t code = static_cast<uint16_t>(lead << 8 | trail);
      uint16_t unicode = ToUnicode(code);
      if (unicode != 0 && !reverse_map_.Set(unicode, code)) return false;
    }
  }
  return true;
}

// A lead byte just before the terminator is returned alone, so a caller does not step over the
// NUL. Otherwise 0x83 0x41 reads as 0x8341, provided 0x83 is no one-byte character.
uint16_t TMultiByte::ReadChar(const uint8_t* p) const {
  if (p[0] == 0 || one_byte_[p[0]] || p[1] == 0) return p[0];
  return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

// Writes the lead byte first, the order ReadChar expects, and writes nothing when the whole code
// does not fit.
size_t TMultiByte::WriteCode(uint16_t code, uint8_t* p, size_t room) const {
  if (code < 256) {
    if (room == 0) return 0;
    p[0] = static_cast<uint8_t>(code);
    return 1;
  }
  if (room < 2) return 0;
  p[0] = static_cast<uint8_t>(code >> 8);
  p[1] = static_cast<uint8_t>(code);
  return 2;
}

// Null means only that memory ran out. An unknown name still yields a set, but an invalid one.
TCharacterSet* CreateCharacterSet(const char* name, const Client* client) {
  if (IsUnicodeName(name)) {
    TCharacterSet* set = new (std::nothrow) TUnicode();
    if (set != nullptr) set->set_name(name);
    return set;
  }
  const uint8_t* block = nullptr;
  size_t size = 0;
  bool from_resource = false;
  host::ResourceBlock resource;
  // A longer name could not fit the block's 32-byte, NUL-padded field, so no lookup is made.
  if (name != nullptr && std::strlen(name) < fmt::kNameSize) {
    if (host::FindCustomResource(host::kCharacterSetResource, name, &resource)) {
      block = resource.data;
      size = resource.size;
      from_resource = true;
    } else {
      uint8_t* owned = nullptr;
      if (ReadLibrarySet(client, name, &owned, &size) == QXERR_OK) block = owned;
    }
  }
  // WIN932 is multibyte even when no block was found. For other names the size test guards the
  // read of the field.
  bool multibyte = (name != nullptr && std::strcmp(name, "WIN932") == 0) ||
                   (block != nullptr && size >= fmt::kTableOffset && fmt::U16At(block, fmt::kMultiByteOffset) != 0);
  TCharacterSet* set = multibyte ? static_cast<TCharacterSet*>(new (std::nothrow) TMultiByte())
                                 : new (std::nothrow) TCharacterSet();
  if (set == nullptr) {
    // No set has taken the block yet, so the library copy must be freed here.
    if (!from_resource) FreeIfNotNull(const_cast<uint8_t*>(block));
    return nullptr;
  }
  set->set_name(name);
  set->Adopt(block, size, from_resource);
  return set;
}

}  // namespace qxw32
