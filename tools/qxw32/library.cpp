// qxw32 library FILE: what a locale library file holds — its header, its directory, each
// locale's description and the records of each category section. Every count and offset in
// the file is checked against the file's size before it is followed, so a damaged file lists
// as far as it is sound and then names the first fault.
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <qxw32.h>

#include "charset/block_format.h"
#include "library/byte_reader.h"
#include "library/file_format.h"
#include "library/library_file.h"
#include "library/sfile.h"
#include "library/writer/collate_payload.h"
#include "locale/variant.h"
#include "io.h"
#include "options.h"
#include "report.h"
#include "subcommand.h"
#include "table.h"

namespace qxw32_tool {
namespace {

namespace fmt = qxw32::library_format;

// Opens a locale library file and prints what it holds as tables. ListHeader opens it and stores
// its size and entry count, ListDirectory collects the entries, and Run then lists each entry by
// its kind. The order matters, since SeekTo and Fits compare against the size that ListHeader
// stores. A step that fails leaves a message in error_ and returns false, which stops the walk;
// Finish then reports that message after the tables and picks the exit code. Directory and locale
// tables are printed even after a fault, with the rows gathered before it.
constexpr std::string_view kName = "library";

// Indexed by category number, which is also the bit number in categoryMask and the index into
// categoryOffsets.
constexpr std::array<const char*, QX_CATEGORY_COUNT> kCategoryNames = {
    "collate", "ctype", "time", "monetary", "numeric", "messages", "soundex", "userdef"};

// The text of a fixed field up to its first zero byte. Bytes outside printable ASCII are
// shown escaped, so that a damaged file cannot send control sequences to the terminal.
std::string FieldText(const void* field, size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(field);
  std::string text;
  for (size_t i = 0; i < size && bytes[i] != 0; ++i) {
    if (bytes[i] >= 0x20 && bytes[i] < 0x7F) {
      text += static_cast<char>(bytes[i]);
    } else {
      char escaped[8];
      // The byte 0x1B becomes the four characters \x1B, which with the terminator take five of the
      // eight bytes.
      std::snprintf(escaped, sizeof escaped, "\\x%02X", bytes[i]);
      text += escaped;
    }
  }
  return text;
}

std::string VersionText(const uint8_t (&version)[4]) {
  // Four numbers of up to three digits, three dots and the terminator take at most 16 characters.
  char text[24];
  std::snprintf(text, sizeof text, "%u.%u.%u.%u", version[0], version[1], version[2], version[3]);
  return text;
}

std::string VariantText(uint8_t variant) {
  switch (variant) {
    case QX_VARIANT_NARROW: return "1 (Narrow)";
    case QX_VARIANT_WIDE: return "2 (Wide)";
    case QX_VARIANT_MULTIBYTE: return "3 (Multibyte)";
    // An unknown variant still needs a text, because its row is added before ReadMaps rejects it.
    default: return std::to_string(variant);
  }
}

// Whether the levels of a Narrow collate payload lie apart, every weight of a level above every
// weight of the levels after it (and above the marker 2 of a last position level): then a sort
// key, whose levels follow one another without a separator, orders as the compare. None when
// the payload has fewer than two levels or cannot be read as a collate payload.
std::optional<bool> NarrowLevelsApart(const std::vector<uint8_t>& payload) {
  namespace w = qxw32::writer;
  // One table per level: 256 entries of two bytes, one for each byte value.
  constexpr size_t kTableBytes = 512;
  constexpr uint16_t kPositionMarker = 2;
  // Must come before the first field is read, because u16 and the plain indexing below do no
  // bounds check of their own.
  if (payload.size() < w::kCollateTablesAt) return std::nullopt;
  // Low byte first: the bytes 34 12 give 0x1234.
  auto u16 = [&](size_t at) { return static_cast<uint16_t>(payload[at] | payload[at + 1] << 8); };
  const size_t levels = u16(w::kCollateLevelCountAt);
  const size_t max_expansion = payload[w::kCollateMaxExpansionAt];
  const size_t max_contraction = payload[w::kCollateMaxContractionAt];
  const size_t record_size = u16(w::kCollateRecordSizeAt);
  const uint32_t contraction_size = static_cast<uint32_t>(u16(w::kCollateContractionSizeAt)) |
                                    static_cast<uint32_t>(u16(w::kCollateContractionSizeAt + 2)) << 16;
  const size_t tables_end = w::kCollateTablesAt + levels * kTableBytes;
  // The payload must be known to reach tables_end before the subtraction runs, or the unsigned
  // difference would wrap to a huge number and let any contraction size pass. With three levels
  // the tables take 3 * 512 = 1536 bytes.
  if (levels < 2 || levels > 8 || payload.size() < tables_end || payload.size() - tables_end < contraction_size) {
    return std::nullopt;
  }
  // A record is two bytes, then max_contraction bytes, then max_expansion weights for each level.
  // With a contraction of 2, an expansion of 2 and three levels that makes 2 + 2 + 6 = 10 bytes;
  // in a smaller record the weights would run into the next one or past the payload. A record size
  // of zero would keep the record loop below from ending.
  if (contraction_size != 0 && (record_size == 0 || record_size < 2 + max_contraction + levels * max_expansion)) {
    return std::nullopt;
  }
  // 0x100 lies above any byte weight, so the first weight noted replaces it. A level without
  // weights keeps a highest of 0, which the last loop takes as nothing to compare.
  std::vector<int> lowest(levels, 0x100), highest(levels, 0);
  auto note = [&](size_t level, uint8_t weight) {
    // Zero is left out: it would pull lowest down to 0, and the level could then never lie above
    // the next one.
    if (weight == 0) return;
    lowest[level] = std::min<int>(lowest[level], weight);
    highest[level] = std::max<int>(highest[level], weight);
  };
  for (size_t level = 0; level < levels; ++level) {
    for (size_t c = 0; c < 256; ++c) {
      uint16_t entry = u16(w::kCollateTablesAt + level * kTableBytes + 2 * c);
      // Entries with the top bit set are not read as weights. The weights in the records behind
      // the tables are noted separately below.
      if ((entry & 0x8000) == 0) note(level, static_cast<uint8_t>(entry));
    }
  }
  // Only whole records are read: with 25 bytes and a record size of 10, records 0 and 1 count and
  // the last 5 bytes do not.
  for (size_t record = 0; contraction_size != 0 && (record + 1) * record_size <= contraction_size; ++record) {
    const size_t weights_at = tables_end + record * record_size + 2 + max_contraction;
    for (size_t level = 0; level < levels; ++level) {
      for (size_t slot = 0; slot < max_expansion; ++slot) note(level, payload[weights_at + level * max_expansion + slot]);
    }
  }
  const bool position_last = (payload[w::kCollateLevelFlagsAt + levels - 1] & 0x10) != 0;
  for (size_t level = 0; level + 1 < levels; ++level) {
    int below = highest[level + 1];
    // If a last position level has no weights in its table, below rises from 0 to 2, so the level
    // before it must start at 3 or higher.
    if (level + 2 == levels && position_last) below = std::max<int>(below, kPositionMarker);
    // A level of 0x80 to 0xF0 above one of 0x20 to 0x7F passes. If the lower one reached 0x80 the
    // answer would be false, because an equal weight already counts as shared.
    if (highest[level] != 0 && lowest[level] <= below) return false;
  }
  return true;
}

int CountBits(const std::vector<uint8_t>& map) {
  int n = 0;
  // Each set bit stands for one character, so the byte 0x0B adds 3.
  for (uint8_t byte : map) n += std::popcount(byte);
  return n;
}

// One listing of one file. The steps share the stream and the members below, and entries_ is never
// emptied, so an object serves a single Run.
class Lister {
 public:
  explicit Lister(const char* path) : path_(path) {}

  int Run() {
    if (!ListHeader() || !ListDirectory()) return Finish();
    int position = 0;
    for (const fmt::DirectoryEntry& entry : entries_) {
      std::printf("\n");
      // This count and the one in ListDirectory go over the same entries in the same order, so a
      // locale's heading carries the number that its directory row shows.
      bool ok = entry.kind == fmt::kLocaleEntry  ? ListLocale(entry, ++position)
                : entry.kind == fmt::kOtherEntry ? ListOther(entry)
                                                 : ListUnknown(entry);
      if (!ok) break;
    }
    return Finish();
  }

 private:
  int Finish() {
    // Flushed before the error is reported, so that where both streams go to one terminal the
    // fault follows the rows that led up to it.
    FlushOutput();
    if (error_.empty()) return kExitOk;
    Error("%s: %s", path_, error_.c_str());
    return kExitFailure;
  }

  // Returns false so that a caller can record the fault and stop in one statement. There is room
  // for one message only, so callers must not go on to a step that could overwrite it.
  bool Fail(const std::string& what, int64_t offset) {
    error_ = what + " at offset " + std::to_string(offset);
    return false;
  }

  std::string PastTheEnd(const std::string& what) const {
    return what + " runs past the end of the file (" + std::to_string(size_) + " bytes)";
  }

  // Subtracting first keeps offset + size from overflowing.
  bool Fits(int64_t offset, uint64_t size) const {
    // In a file of 100 bytes, offset 90 with size 10 fits and with size 11 does not; offset 100
    // fits only with size 0. The first two tests must come first, since a negative difference
    // would turn into a huge number in the cast.
    return offset >= 0 && offset <= size_ && size <= static_cast<uint64_t>(size_ - offset);
  }

  // Checks that size bytes lie at offset and seeks there.
  bool SeekTo(int64_t offset, uint64_t size, const std::string& what) {
    if (!Fits(offset, size)) return Fail(PastTheEnd(what), offset);
    if (file_->Seek(offset, qxw32::ByteStream::Origin::kStart) != QXERR_OK) {
      return Fail("cannot seek to " + what, offset);
    }
    return true;
  }

  // Why the reader could not open the file: the system's reason when the file itself cannot be
  // read, else that it is compressed in a way the reader cannot expand.
  std::string OpenFault() const {
    struct stat info {};
    if (::stat(path_, &info) != 0) return std::strerror(errno);
    // Tested before fopen, which can succeed on a directory opened for reading and would then
    // blame compression.
    if (S_ISDIR(info.st_mode)) return std::strerror(EISDIR);
    if (std::FILE* file = std::fopen(path_, "rb")) {
      std::fclose(file);
      return "a compressed file that cannot be expanded";
    }
    return std::strerror(errno);
  }

  // Failures to open, to read or to get memory return before the table. A wrong version or an
  // empty directory is reported after it, so the header fields behind the fault are still shown.
  bool ListHeader() {
    qxw32::SFile* opened = nullptr;
    fmt::Header header{};
    int32_t status = qxw32::OpenLibraryFile(path_, &opened, &header);
    // Taken over before the status is looked at, so that the early returns also free whatever was
    // opened.
    file_.reset(opened);
    if (status == QXERR_LIBRARY_OPEN) {
      error_ = OpenFault();
      return false;
    }
    if (status == QXERR_LIBRARY_READ) return Fail("the file ends inside the header", 0);
    if (status == QXERR_NO_MEMORY) {
      error_ = "out of memory";
      return false;
    }

    Table table({}, {Align::kLeft, Align::kLeft});
    table.AddRow({"text", FieldText(header.text, sizeof header.text)});
    table.AddRow({"version", VersionText(header.version)});
    table.AddRow({"locale entries", std::to_string(header.locale_count)});
    table.AddRow({"other entries", std::to_string(header.other_count)});
    table.AddRow({"total entries", std::to_string(header.entry_count)});
    table.Print(stdout);

    if (status == QXERR_LIBRARY_VERSION) {
      return Fail("version " + std::to_string(header.version[0]) + "." +
                      std::to_string(header.version[1]) + " is not 2.1",
                  fmt::kHeaderTextSize);
    }
    if (status == QXERR_LOCALE_NOT_FOUND) return Fail("the directory has no entries", fmt::kHeaderSize - 2);
    if (status != QXERR_OK) return Fail("the header cannot be read", 0);

    size_ = file_->Size();
    // With a negative size, Fits would refuse each offset and the listing would wrongly blame the
    // directory for running past the end.
    if (size_ < 0) {
      error_ = "the size of the file cannot be told";
      return false;
    }
    entry_count_ = header.entry_count;
    return true;
  }

  bool ListDirectory() {
    Table table({"position", "name", "kind", "offset"},
                {Align::kRight, Align::kLeft, Align::kRight, Align::kRight});
    bool ok = true;
    int position = 0;
    for (int i = 0; i < entry_count_ && ok; ++i) {
      // Entries are packed behind the header, the first at kHeaderSize itself. The index i starts
      // at 0, while messages count entries from 1.
      const int64_t at = static_cast<int64_t>(fmt::kHeaderSize + fmt::kDirectoryEntrySize * i);
      ok = SeekTo(at, fmt::kDirectoryEntrySize, "directory entry " + std::to_string(i + 1));
      if (!ok) break;
      qxw32::ByteReader in(*file_);
      fmt::DirectoryEntry entry{};
      in.Bytes(entry.name, sizeof entry.name);
      entry.kind = in.U16();
      entry.offset = in.U32();
      if (!in.ok()) {
        ok = Fail("cannot read directory entry " + std::to_string(i + 1), at);
        break;
      }
      entries_.push_back(entry);
      // Positions count locale entries only, as QX_GetLocaleInfo numbers them.
      std::string shown = entry.kind == fmt::kLocaleEntry ? std::to_string(++position) : "";
      table.AddRow({shown, FieldText(entry.name, sizeof entry.name), std::to_string(entry.kind),
                    std::to_string(entry.offset)});
    }
    // Reached after a fault too, with the rows read so far. Run then stops before it lists any
    // entry.
    std::printf("\ndirectory:\n");
    table.Print(stdout, "  ");
    return ok;
  }

  bool ListLocale(const fmt::DirectoryEntry& entry, int position) {
    const std::string entry_name = FieldText(entry.name, sizeof entry.name);
    std::printf("locale %s (position %d, offset %u):\n", entry_name.c_str(), position, entry.offset);
    Table description({}, {Align::kLeft, Align::kLeft});
    Table records({"category", "record", "name", "description", "default", "built-in", "payload"},
                  {Align::kLeft, Align::kRight, Align::kLeft, Align::kLeft, Align::kRight, Align::kRight,
                   Align::kRight});
    bool has_sections = false;
    // Shared by all locales: without this, the notes of one would be printed again under the next.
    notes_.clear();
    // Both calls only gather rows, and the tables are printed afterwards whatever the outcome.
    // ReadSections must not run if the description failed, since it follows the mask and offsets
    // in info_.
    bool ok = ReadDescription(entry, description, &has_sections) && ReadSections(records);
    description.Print(stdout, "  ");
    if (has_sections) {
      std::printf("\n");
      records.Print(stdout, "  ");
    }
    for (const std::string& note : notes_) std::printf("  %s\n", note.c_str());
    return ok;
  }

  bool ReadDescription(const fmt::DirectoryEntry& entry, Table& table, bool* has_sections) {
    const std::string what = "the description of " + FieldText(entry.name, sizeof entry.name);
    if (!SeekTo(entry.offset, fmt::kDescriptionSize + fmt::kExtraRecordSize, what)) return false;
    qxw32::ByteReader in(*file_);
    // Filled in the member and not in a local, because ReadMaps, ReadSections and ReadSection
    // later take the variant, mask and offsets from it.
    QXLocaleInfo& d = info_;
    d = in.LocaleInfo();
    in.Skip(fmt::kExtraRecordSize);
    if (!in.ok()) return Fail("cannot read " + what, entry.offset);

    table.AddRow({"name", FieldText(d.name, sizeof d.name)});
    table.AddRow({"version", VersionText(d.version)});
    table.AddRow({"description", FieldText(d.description, sizeof d.description)});
    table.AddRow({"owner", std::to_string(d.owner)});
    table.AddRow({"variant", VariantText(d.variant)});
    table.AddRow({"char sizes", std::to_string(d.minCharSize) + " to " + std::to_string(d.maxCharSize)});
    char mask[8];
    std::snprintf(mask, sizeof mask, "0x%04X", d.categoryMask);
    table.AddRow({"category mask", mask});
    for (int i = 0; i < QX_CATEGORY_COUNT; ++i) {
      // The shift binds tighter than the &, so this tests bit i: a mask of 0x05 has bits 0 and 2
      // set and lists the collate and time sections.
      if ((d.categoryMask >> i & 1) == 0) continue;
      *has_sections = true;
      table.AddRow({std::string(kCategoryNames[i]) + " section", std::to_string(d.categoryOffsets[i])});
    }
    return ReadMaps(entry.offset, table);
  }

  // The maps follow the description and its extra record; their sizes depend on the variant.
  bool ReadMaps(int64_t description_at, Table& table) {
    const uint8_t variant = info_.variant;
    // An unknown variant must stop here, because the map sizes below are chosen by it.
    if (variant != QX_VARIANT_NARROW && variant != QX_VARIANT_WIDE && variant != QX_VARIANT_MULTIBYTE) {
      return Fail("unknown variant " + std::to_string(variant),
                  description_at + static_cast<int64_t>(offsetof(QXLocaleInfo, variant)));
    }
    const int64_t at = description_at + static_cast<int64_t>(fmt::kDescriptionSize + fmt::kExtraRecordSize);
    const size_t defined_size = variant == QX_VARIANT_NARROW ? fmt::kNarrowMapSize : fmt::kWideMapSize;
    // Only Multibyte has a lead-byte map, directly behind the defined map. For the other variants
    // lead is empty and its read asks for zero bytes.
    const size_t lead_size = variant == QX_VARIANT_MULTIBYTE ? fmt::kLeadByteMapSize : 0;
    if (!SeekTo(at, defined_size + lead_size, "the character maps")) return false;
    qxw32::ByteReader in(*file_);
    std::vector<uint8_t> defined(defined_size), lead(lead_size);
    in.Bytes(defined.data(), defined.size());
    in.Bytes(lead.data(), lead.size());
    if (!in.ok()) return Fail("cannot read the character maps", at);
    table.AddRow({"defined characters", std::to_string(CountBits(defined))});
    if (variant == QX_VARIANT_MULTIBYTE) table.AddRow({"lead bytes", std::to_string(CountBits(lead))});
    return true;
  }

  bool ReadSections(Table& records) {
    for (int i = 0; i < QX_CATEGORY_COUNT; ++i) {
      if ((info_.categoryMask >> i & 1) == 0) continue;
      // Each section is found by its own offset, so the sections may lie in the file in any order.
      if (!ReadSection(i, info_.categoryOffsets[i], records)) return false;
    }
    return true;
  }

  // The u16 count bounds the loop, and every record is checked to lie inside the file before
  // it is read or skipped, so no count can send the loop past the end.
  bool ReadSection(int index, int64_t at, Table& records) {
    const std::string category = kCategoryNames[index];
    if (!SeekTo(at, 2, "the " + category + " section")) return false;
    qxw32::ByteReader count_in(*file_);
    const uint16_t count = count_in.U16();
    if (!count_in.ok()) return Fail("cannot read the " + category + " record count", at);
    int64_t record_at = at + 2;
    for (int number = 1; number <= count; ++number) {
      const std::string what = category + " record " + std::to_string(number) + " of " + std::to_string(count);
      if (!SeekTo(record_at, fmt::kCategoryRecordSize, what)) return false;
      qxw32::ByteReader in(*file_);
      const uint32_t size = in.U32();
      char name[fmt::kNameSize];
      char description[32];
      in.Bytes(name, sizeof name);
      in.Bytes(description, sizeof description);
      const uint8_t default_flag = in.U8();
      const uint8_t builtin_flag = in.U8();
      if (!in.ok()) return Fail("cannot read " + what, record_at);
      // The size covers the fixed record as well as the payload. A size of 100 leaves 30 bytes of
      // payload and 70 leaves none, while 60 would wrap the unsigned subtraction below to
      // 4294967286.
      if (size < fmt::kCategoryRecordSize) {
        return Fail(what + " has size " + std::to_string(size) + ", less than its 70-byte record", record_at);
      }
      const uint32_t payload = size - static_cast<uint32_t>(fmt::kCategoryRecordSize);
      // Added before the payload is checked, so that a record whose payload runs past the end
      // still appears in the table.
      records.AddRow({category, std::to_string(number), FieldText(name, sizeof name),
                      FieldText(description, sizeof description), std::to_string(default_flag),
                      std::to_string(builtin_flag), std::to_string(payload)});
      const int64_t payload_at = record_at + static_cast<int64_t>(fmt::kCategoryRecordSize);
      if (!Fits(payload_at, payload)) {
        return Fail(PastTheEnd("the " + std::to_string(payload) + "-byte payload of " + what), payload_at);
      }
      // Only the payloads of Narrow collate records are read; the others are stepped over. The
      // variant is known to be valid here, since ReadMaps has passed.
      if (index == qxw32::kCollate && info_.variant == QX_VARIANT_NARROW && !NoteNarrowLayout(number, payload_at, payload)) {
        return false;
      }
      // The next position is computed and not taken from the stream, which NoteNarrowLayout may
      // have moved. A record at 1002 with size 100 has its payload at 1072 and its successor at
      // 1102.
      record_at = payload_at + payload;
    }
    return true;
  }

  // A Narrow collation whose levels share their weights is named under the records: its
  // compiler could not lay them apart within a byte.
  bool NoteNarrowLayout(int number, int64_t payload_at, uint32_t payload) {
    // Checks the length against the file size before the buffer is allocated, so the buffer is
    // never larger than the file.
    if (!SeekTo(payload_at, payload, "the collate payload")) return false;
    std::vector<uint8_t> bytes(payload);
    qxw32::ByteReader in(*file_);
    in.Bytes(bytes.data(), bytes.size());
    if (!in.ok()) return Fail("cannot read the collate payload", payload_at);
    // Compares an optional with false: an empty one, given for a payload that cannot be judged, is
    // not equal to false and adds no note.
    if (NarrowLevelsApart(bytes) == false) {
      notes_.push_back("collate record " + std::to_string(number) +
                       ": its levels share their weights, so its sort keys may order strings otherwise than "
                       "its compare");
    }
    return true;
  }

  // Entries of the other kind carry character-set blocks: a u32 length and the block.
  bool ListOther(const fmt::DirectoryEntry& entry) {
    const std::string name = FieldText(entry.name, sizeof entry.name);
    std::printf("character set %s (kind %u, offset %u):\n", name.c_str(), entry.kind, entry.offset);
    const std::string what = "the length of " + name;
    if (!SeekTo(entry.offset, 4, what)) return false;
    qxw32::ByteReader in(*file_);
    const uint32_t length = in.U32();
    if (!in.ok()) return Fail("cannot read " + what, entry.offset);
    Table table({}, {Align::kLeft, Align::kLeft});
    table.AddRow({"length", std::to_string(length)});
    // Widened before the addition, so that an offset close to 4 GiB does not wrap around in 32
    // bits.
    const int64_t data_at = static_cast<int64_t>(entry.offset) + 4;
    if (!Fits(data_at, length)) {
      // The length row is printed before failing, so that the value that does not fit can be seen.
      table.Print(stdout, "  ");
      return Fail(PastTheEnd("the " + std::to_string(length) + "-byte data of " + name), data_at);
    }
    // A block too short to reach its table is listed by its length alone and is no fault.
    if (length >= qxw32::charset_format::kTableOffset) {
      char block_name[qxw32::charset_format::kNameSize];
      uint8_t attributes[4];
      // No new seek is needed: Fits moves nothing, so the reader still stands at data_at, just
      // behind the length.
      in.Bytes(block_name, sizeof block_name);
      in.Bytes(attributes, sizeof attributes);
      const uint16_t width = in.U16();
      const uint16_t family = in.U16();
      in.Skip(2);
      const uint16_t multibyte = in.U16();
      if (!in.ok()) return Fail("cannot read the block of " + name, data_at);
      table.AddRow({"set name", FieldText(block_name, sizeof block_name)});
      table.AddRow({"attributes", std::to_string(attributes[0]) + "," + std::to_string(attributes[1]) + "," +
                                      std::to_string(attributes[2]) + "," + std::to_string(attributes[3])});
      table.AddRow({"width", std::to_string(width)});
      table.AddRow({"family", std::to_string(family)});
      table.AddRow({"codes", multibyte != 0 ? "one and two bytes" : "one byte"});
    }
    table.Print(stdout, "  ");
    return true;
  }

  // The reader skips every entry that is not a locale, so a kind it does not know is no fault.
  bool ListUnknown(const fmt::DirectoryEntry& entry) {
    std::printf("entry %s of unknown kind %u (offset %u): not read\n",
                FieldText(entry.name, sizeof entry.name).c_str(), entry.kind, entry.offset);
    return true;
  }

  const char* path_;
  // Its read position is shared by all steps, so each of them seeks before it reads.
  std::unique_ptr<qxw32::SFile> file_;
  // Stays 0 until ListHeader stores the real size; until then Fits accepts only an empty range at
  // offset 0.
  int64_t size_ = 0;
  int entry_count_ = 0;
  std::vector<fmt::DirectoryEntry> entries_;
  // The description of the locale being listed, overwritten by the next one.
  QXLocaleInfo info_{};
  std::vector<std::string> notes_;
  // Empty means no fault, so a step that returns false must have set it, or Finish would answer
  // kExitOk.
  std::string error_;
};

// Opens no ClientSession, because the file is read through OpenLibraryFile and not through the
// registered client.
int RunLibrary(std::span<char* const> args) {
  std::vector<const char*> files;
  Options options(kName, "[OPTION]... FILE",
                  "Lists what a locale library FILE, plain or compressed, holds: its header, its\n"
                  "directory, each locale's description and the records of its categories. A damaged\n"
                  "file lists as far as it is sound, then its first fault is named.");
  options.Operands("FILE", 1, 1, &files);
  if (std::optional<int> exit = options.Parse(args)) return *exit;
  // Operands asks for exactly one FILE, which is why files[0] can be used without a test.
  return Lister(files[0]).Run();
}

const Registration kRegistration(kName, "list a locale library file: header, directory, locales "
                                 "and their category records", RunLibrary);

}  // namespace
}  // namespace qxw32_tool
