// Character-set objects: what each code of a set stands for in Unicode, and back. Conversions
// create them by name (CreateCharacterSet) and own them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "charset/block_format.h"
#include "charset/huge_array.h"
#include "frame/memory.h"
#include "platform/resources.h"

namespace qxw32 {

class Client;

enum CharacterSetKind : uint16_t { kSingleByteSet = 1, kUnicodeSet = 2, kMultiByteSet = 3 };

class TCharacterSet : public Allocated {
 public:
  TCharacterSet() = default;
  virtual ~TCharacterSet();
  TCharacterSet(const TCharacterSet&) = delete;
  TCharacterSet& operator=(const TCharacterSet&) = delete;

  // Fills the reverse map once; false when a page of it cannot be allocated.
  virtual bool BuildReverseMap();
  virtual bool IsValid() const { return valid_; }
  virtual bool IsSingleByte() const { return true; }
  virtual uint16_t ToUnicode(uint16_t code) const;
  // 0 when the set has no code for unicode.
  virtual uint16_t FromUnicode(uint16_t unicode);
  virtual uint16_t ReadChar(const uint8_t* p) const { return p[0]; }
  virtual size_t CodeSize(uint16_t) const { return 1; }
  // The bytes written: 0 when room is 0 or the code does not fit.
  virtual size_t WriteCode(uint16_t code, uint8_t* p, size_t room) const;
  virtual size_t WriteEscaped(uint16_t, uint8_t*, size_t) const { return 0; }
  virtual CharacterSetKind Kind() const { return kSingleByteSet; }

  // Takes the block: a built-in resource (released at destruction) or an owned copy (freed).
  // The set stays invalid when the block is malformed for its kind.
  void Adopt(const uint8_t* block, size_t size, bool from_resource);

  const char* name() const { return name_; }
  void set_name(const char* name);
  const uint8_t* block() const { return block_; }
  size_t block_size() const { return block_size_; }
  bool reverse_ok() const { return reverse_map_.ok(); }

 protected:
  // Whether the adopted block is usable by this kind of set.
  virtual bool CheckBlock() const;
  // Derives what the kind reads from a valid block.
  virtual void Prepare() {}
  // The reverse map is built once; later lookups read it.
  uint16_t ReverseLookup(uint16_t unicode);

  char name_[charset_format::kNameSize] = {};
  const uint8_t* block_ = nullptr;
  size_t block_size_ = 0;
  bool valid_ = false;
  bool from_resource_ = false;
  bool reverse_built_ = false;
  THugeArray<uint16_t> reverse_map_;
};

class TUnicode final : public TCharacterSet {
 public:
  TUnicode() { valid_ = true; }
  bool BuildReverseMap() override { return true; }
  bool IsValid() const override { return true; }
  bool IsSingleByte() const override { return false; }
  uint16_t ToUnicode(uint16_t code) const override { return code; }
  uint16_t FromUnicode(uint16_t unicode) override { return unicode; }
  uint16_t ReadChar(const uint8_t* p) const override;
  size_t CodeSize(uint16_t) const override { return 2; }
  size_t WriteCode(uint16_t code, uint8_t* p, size_t room) const override;
  // A backslash unit followed by the code as one unit.
  size_t WriteEscaped(uint16_t code, uint8_t* p, size_t room) const override;
  CharacterSetKind Kind() const override { return kUnicodeSet; }
};

class TMultiByte final : public TCharacterSet {
 public:
  bool BuildReverseMap() override;
  bool IsSingleByte() const override { return false; }
  uint16_t ToUnicode(uint16_t code) const override;
  uint16_t FromUnicode(uint16_t unicode) override { return ReverseLookup(unicode); }
  // 0 at the terminator, a one-byte character's byte, else lead * 256 + trail; a lead byte
  // right before the terminator reads as a character of its own.
  uint16_t ReadChar(const uint8_t* p) const override;
  size_t CodeSize(uint16_t code) const override { return code < 256 ? 1 : 2; }
  // A two-byte code goes high byte first, and only whole.
  size_t WriteCode(uint16_t code, uint8_t* p, size_t room) const override;
  CharacterSetKind Kind() const override { return kMultiByteSet; }

  // Whether byte b is a character by itself rather than the start of a pair.
  bool IsOneByte(uint8_t b) const { return one_byte_[b]; }

 protected:
  bool CheckBlock() const override;
  void Prepare() override { NoteOneByteCharacters(); }

 private:
  // The sub-table of a lead byte (0: the one-byte characters) as a block offset, or 0.
  size_t SubTable(uint8_t lead) const;
  void NoteOneByteCharacters();

  bool one_byte_[256] = {};
};

// The set of that name: "Unicode" or "WIN1200" (case ignored) is Unicode; any other name is
// looked up as a built-in resource, then in client's libraries (current first). A block whose
// multiByte field is set, or the name "WIN932", makes a multibyte set. A set found nowhere, or
// whose block is malformed, is invalid. Null only when memory runs out.
TCharacterSet* CreateCharacterSet(const char* name, const Client* client);

// "Unicode" or "WIN1200", without regard to case.
bool IsUnicodeName(const char* name);

// The family a set name classifies as: "WIN" 2, "DOS" 1, "Unicode" 14, "MAC" 11, else 13.
uint16_t ClassifyCharacterSetName(const char* name);

}  // namespace qxw32
