// An open conversion: two character sets, a class, and the cells that decide, once at open,
// what each source code becomes. Converting a character is then one cell lookup and one write.
#pragma once

#include <cstddef>
#include <cstdint>

#include "charset/character_set.h"
#include "charset/character_starts.h"
#include "charset/code_packer.h"
#include "charset/conversion_class.h"
#include "charset/huge_array.h"
#include "frame/memory.h"

namespace qxw32 {

class Client;
class ConversionLink;

enum CellAction : uint8_t {
  kUndecided = 0,
  kMapped = 1,
  kChain = 2,
  kDrop = 3,
  kBreak = 4,
  kReplace = 5,
  kEscape = 6,
};

// What one source code becomes: the target code (mapped), the newest substitution record
// (chain), the replacement (replace) or the source code (escape).
struct TConversionClass {
  uint8_t action;
  uint16_t value;
};

constexpr size_t kSubstitutionBytes = 32;
constexpr uint16_t kNoRecord = 0xFFFF;

// One applied substitution pair, both sides in set codes. Every record of a chain carries the
// cell its source character had before the first substitution.
struct SubstitutionRecord {
  uint8_t source_bytes;
  uint8_t source_chars;
  uint8_t source[kSubstitutionBytes];
  uint8_t target_bytes;
  uint8_t target_chars;
  uint8_t target[kSubstitutionBytes];
  TConversionClass saved;
  uint16_t previous;
};

enum class ConvertMode { kString, kCounted, kBuffer };

struct ConvertRequest {
  ConvertMode mode;
  uint8_t* destination;
  size_t size;             // bytes
  const uint8_t* source;
  uint16_t* count;         // characters: the limit on entry, those consumed on return
};

class TConversion;
using ConvertEngine = int32_t (*)(TConversion& conversion, const ConvertRequest& request);

class TConversion : public Allocated {
 public:
  TConversion() = default;
  ~TConversion();
  TConversion(const TConversion&) = delete;
  TConversion& operator=(const TConversion&) = delete;

  bool valid = false;
  TCharacterSet* source = nullptr;
  TCharacterSet* target = nullptr;
  TConversionDefinition* definition = nullptr;
  THugeArray<TConversionClass> cells;
  SubstitutionRecord* records = nullptr;
  uint16_t record_count = 0;
  uint16_t reference_count = 0;
  Client* owner = nullptr;
  ConversionLink* link = nullptr;
  // What callers hold: the slot and generation it is published under (conversion_handles.h).
  const void* handle = nullptr;
  ConvertEngine engine = nullptr;
  // The names it was opened with, which identical opens compare.
  char source_name[charset_format::kNameSize] = {};
  char target_name[charset_format::kNameSize] = {};
  // Between two single-byte sets: the byte each source byte becomes when its cell writes just
  // that byte (mapped or replaced), else kNotDirect; the loop runs on these until a byte needs
  // its cell.
  static constexpr uint16_t kNotDirect = 0x100;
  uint16_t direct[256] = {};
  // From a multibyte set or Unicode: by source code, the target code when the code's cell maps
  // it straight to one, else 0 (no code maps to 0 but the terminator, which the loops leave to
  // the full path). One lookup per character, in 128 KiB.
  uint16_t* direct_codes = nullptr;
  // From a multibyte set: 1 for the bytes that start a pair (never the terminator), and the
  // same as ranges for the block reader, which is null when the ranges are too many.
  uint8_t lead_bytes[256] = {};
  LeadRanges lead_ranges;
  BlockReader read_block = nullptr;
  // From Unicode to a multibyte set: writes the targets of a group of directly mapped
  // characters at once; null where the processor cannot.
  CodePacker pack_codes = nullptr;

  // What a code the build left undecided becomes, taken when it is met.
  TConversionClass LateCell(uint16_t code) const;
};

// Builds a conversion of the two sets and the class for client: sets, class, cells, records
// and the engine. QXERR_INVALID_CONVERSION, with nothing left behind, when a set or the class is
// not found or memory runs out.
int32_t BuildConversion(const char* source, const char* target, const char* class_name, Client* client,
                        TConversion** result);

// Chooses the engine for the two set kinds.
ConvertEngine SelectEngine(CharacterSetKind source, CharacterSetKind target);
// The same engine without its loops over directly mapped characters, so that every character
// takes its cell: the plain definition that those loops must agree with.
ConvertEngine SelectPlainEngine(CharacterSetKind source, CharacterSetKind target);

// Converts in place through the cells (both sets single-byte): length bytes, or up to the
// terminator when length is negative. QXERR_CONVERSION_INCOMPLETE when some byte stayed.
int32_t ConvertInPlace(const TConversion& conversion, uint8_t* text, long length);

}  // namespace qxw32
