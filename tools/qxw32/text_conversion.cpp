/*
 * Feeds input to the library in runs small enough for one call and gathers the converted text.
 * Convert loops over NextRun, which cuts the input into runs of ordinary characters, single zeros
 * and single malformed sequences; only the ordinary runs go through the library, and Emit appends
 * their output. UTF-8 on either side is presented to the library as "Unicode", and the decoding
 * and encoding happen here. Open must succeed first, since it builds the table by which
 * CountMissing finds characters without equivalent. A high surrogate awaiting its partner, and the
 * counters, carry over from one Convert to the next.
 */
#include "text_conversion.h"

#include <cstring>

#include "charset/character_set.h"
#include "charset/conversion_class.h"
#include "ctype/utf8.h"
#include "frame/client.h"
#include "platform/host.h"
#include "report.h"

namespace qxw32_tool {
namespace {

namespace utf8 = qxw32::utf8;

// A substitution writes at most 32 bytes per character, so this many characters always fit in
// the largest destination a call accepts, terminator included.
constexpr size_t kCharsPerCall = 2047;
// The most an unsigned short can say. 2047 characters of 32 bytes make 65504, which leaves room
// for the terminator; 2048 would make 65536 and no longer fit.
constexpr size_t kDestinationSize = 0xFFFF;

bool IsHighSurrogate(uint16_t unit) { return unit >= 0xD800 && unit < 0xDC00; }
bool IsLowSurrogate(uint16_t unit) { return unit >= 0xDC00 && unit < 0xE000; }

// Appends the unit in the host's byte order, the form in which the library reads and writes
// Unicode text.
void PutUnit(uint16_t unit, std::string* out) {
  char bytes[2];
  std::memcpy(bytes, &unit, 2);
  out->append(bytes, 2);
}

// Copies the bytes because p may point at an odd address, where reading a uint16_t directly is
// undefined.
uint16_t UnitAt(const uint8_t* p) {
  uint16_t unit;
  std::memcpy(&unit, p, 2);
  return unit;
}

}  // namespace

// Folds ASCII letters by hand, so the answer does not depend on the C locale.
bool IsUtf8(const char* encoding) {
  if (encoding == nullptr) return false;
  std::string upper;
  for (const char* p = encoding; *p != '\0'; ++p) upper += static_cast<char>(*p >= 'a' && *p <= 'z' ? *p - 32 : *p);
  return upper == "UTF-8" || upper == "UTF8";
}

TextConversion::~TextConversion() {
  if (source_set_ != nullptr) {
    // The lock lasts to the end of this block and is released before the conversion is closed
    // below.
    qxw32::host::Lock lock;
    delete source_set_;
  }
  if (h_ != nullptr) QX_CloseConversion(h_);
}

bool TextConversion::Open(const char* from, const char* to, const char* class_name) {
  from_utf8_ = IsUtf8(from);
  to_utf8_ = IsUtf8(to);
  to_name_ = to;
  class_given_ = class_name != nullptr;
  const char* klass = class_name != nullptr ? class_name : "DEFAULT";
  const char* source = from_utf8_ ? "Unicode" : from;
  const char* target = to_utf8_ ? "Unicode" : to;
  if (!Succeeded(QX_OpenConversion(&h_, source, target, klass), "cannot convert from %s to %s with class %s", from, to,
                 klass)) {
    // Keeps the destructor from closing a conversion that was not opened.
    h_ = nullptr;
    return false;
  }
  ConversionInfo info{};
  QX_GetConversionInfo(h_, &info, 0);
  source_kind_ = info.sourceKind;
  target_kind_ = info.targetKind;
  replacement_ = info.replacement;
  // Two bytes more than the library is told of, zero from the start.
  buffer_.resize(kDestinationSize + 2);

  qxw32::host::Lock lock;
  qxw32::TConversionDefinition definition;
  if (definition.Load(klass)) class_kind_ = definition.kind;
  // Which source codes have no equivalent is a matter of the two sets, decided once.
  qxw32::TCharacterSet* source_set = qxw32::CreateCharacterSet(source, qxw32::CurrentClient());
  qxw32::TCharacterSet* target_set = qxw32::CreateCharacterSet(target, qxw32::CurrentClient());
  bool ok = source_set != nullptr && target_set != nullptr;
  if (ok) {
    // Indexed by source code: 256 entries for a single-byte set, 65536 for a multibyte one or
    // Unicode.
    missing_codes_.assign(source_kind_ == QX_CHARSET_SINGLE_BYTE ? 256 : 65536, false);
    // Starts at 1 because 0 doubles as the sign for "no equivalent" in both lookups; zero
    // characters skip the table and are handled in Convert.
    for (size_t code = 1; code < missing_codes_.size(); ++code) {
      const uint16_t unicode = source_set->ToUnicode(static_cast<uint16_t>(code));
      missing_codes_[code] = unicode == 0 || target_set->FromUnicode(unicode) == 0;
    }
  }
  delete target_set;
  // Only a multibyte source is needed later, by NextRun to recognise lead bytes; the destructor
  // then deletes it.
  if (ok && source_kind_ == QX_CHARSET_MULTIBYTE) {
    source_set_ = source_set;
  } else {
    delete source_set;
  }
  if (!ok) Error("out of memory");
  return ok;
}

const char* TextConversion::fate() const {
  if (class_kind_ == qxw32::kKindReplace) return "replaced";
  // An escape shows only in Unicode output; for other targets EmitUnconvertible writes nothing, so
  // the answer falls through to "dropped".
  if (class_kind_ == qxw32::kKindEscape && target_kind_ == QX_CHARSET_UNICODE) return "escaped";
  return "dropped";
}

bool TextConversion::NextRun(std::string_view input, size_t at, bool at_end, Run* run) const {
  *run = Run{};
  const auto* bytes = reinterpret_cast<const uint8_t*>(input.data());
  while (at < input.size() && run->codes.size() < kCharsPerCall) {
    const size_t left = input.size() - at;
    uint16_t codes[2] = {0, 0};
    size_t n_codes = 1, length = 1;
    if (from_utf8_) {
      utf8::Decoded d = utf8::Decode(input.substr(at));
      if (d.status == utf8::Status::kIncomplete && !at_end) break;
      if (d.status != utf8::Status::kCharacter) {
        // A malformed sequence is returned in a run of its own. If codes are already gathered,
        // they go first and the next call begins at this sequence; zeros below work the same way.
        if (run->codes.empty()) {
          run->malformed = true;
          run->end = at + d.length;
        }
        break;
      }
      length = d.length;
      if (d.character >= 0x10000) {
        // U+1F600, for example, less 0x10000 is 0xF600: its upper bits 0x3D give 0xD83D and its
        // lower ten bits 0x200 give 0xDE00.
        codes[0] = static_cast<uint16_t>(0xD800 | (d.character - 0x10000) >> 10);
        codes[1] = static_cast<uint16_t>(0xDC00 | ((d.character - 0x10000) & 0x3FF));
        n_codes = 2;
        // A pair stays in one call.
        if (run->codes.size() + 2 > kCharsPerCall) break;
      } else {
        codes[0] = static_cast<uint16_t>(d.character);
      }
    } else if (source_kind_ == QX_CHARSET_UNICODE) {
      // Half a unit waits for its other byte, or is malformed when the input ends here.
      if (left < 2) {
        if (at_end && run->codes.empty()) {
          run->malformed = true;
          run->end = input.size();
        }
        break;
      }
      codes[0] = UnitAt(bytes + at);
      length = 2;
    } else if (source_kind_ == QX_CHARSET_MULTIBYTE && bytes[at] != 0 &&
               !static_cast<qxw32::TMultiByte*>(source_set_)->IsOneByte(bytes[at])) {
      // A lead byte at the very end, or before a zero, is a character of its own.
      if (left < 2 && !at_end) break;
      length = left >= 2 && bytes[at + 1] != 0 ? 2 : 1;
      // Lead byte first: 0x81 followed by 0x40 is code 0x8140.
      codes[0] = length == 2 ? static_cast<uint16_t>(bytes[at] << 8 | bytes[at + 1]) : bytes[at];
    } else {
      codes[0] = bytes[at];
    }
    // A zero cannot travel inside a run, because the end of the library's output is found by its
    // terminator.
    if (codes[0] == 0) {
      if (run->codes.empty()) {
        run->zero = true;
        run->end = at + length;
      }
      break;
    }
    for (size_t i = 0; i < n_codes; ++i) {
      run->codes.push_back(codes[i]);
      // Both halves of a pair get the same offset, so a stop at either points to the character's
      // first byte.
      run->starts.push_back(at);
      if (source_kind_ == QX_CHARSET_UNICODE) {
        PutUnit(codes[i], &run->text);
      } else {
        run->text.append(input.substr(at, length));
      }
    }
    at += length;
    run->end = at;
  }
  // False tells Convert that what remains is an incomplete character, to be offered again with
  // more input.
  return !run->codes.empty() || run->zero || run->malformed;
}

void TextConversion::CountMissing(const Run& run, size_t n_codes) {
  for (size_t i = 0; i < n_codes; ++i) {
    const uint16_t code = run.codes[i];
    if (!missing_codes_[code]) continue;
    ++missing_;
    // The two halves of a pair are one character.
    if (source_kind_ == QX_CHARSET_UNICODE && IsHighSurrogate(code) && i + 1 < n_codes &&
        IsLowSurrogate(run.codes[i + 1])) {
      ++i;
    }
  }
}

bool TextConversion::EmitUnconvertible(std::string* out) {
  switch (class_kind_) {
    case qxw32::kKindBreak:
      return false;
    case qxw32::kKindReplace:
      if (to_utf8_) {
        utf8::Append(replacement_, out);
      } else if (target_kind_ == QX_CHARSET_UNICODE) {
        PutUnit(replacement_, out);
      } else {
        // Above 0xFF the replacement is a two-byte code, written high byte first.
        if (replacement_ > 0xFF) out->push_back(static_cast<char>(replacement_ >> 8));
        out->push_back(static_cast<char>(replacement_ & 0xFF));
      }
      return true;
    case qxw32::kKindEscape:
      // Nothing is written, but true lets the conversion go on.
      if (target_kind_ != QX_CHARSET_UNICODE) return true;
      if (to_utf8_) {
        out->append("\\\xEF\xBF\xBD");
      } else {
        PutUnit(0x005C, out);
        PutUnit(0xFFFD, out);
      }
      return true;
    default:
      return true;
  }
}

void TextConversion::Emit(const uint8_t* data, size_t n, std::string* out) {
  if (!to_utf8_) {
    out->append(reinterpret_cast<const char*>(data), n);
    return;
  }
  for (size_t i = 0; i + 1 < n; i += 2) {
    const uint16_t unit = UnitAt(data + i);
    // The high half may have come from an earlier library call or an earlier Convert. 0xD83D then
    // 0xDE00 join as 0x10000 + 0xF400 + 0x200 = 0x1F600.
    if (pending_high_ != 0) {
      const char16_t high = pending_high_;
      pending_high_ = 0;
      if (IsLowSurrogate(unit)) {
        utf8::Append(0x10000 + ((static_cast<char32_t>(high) - 0xD800) << 10) + (unit - 0xDC00), out);
        continue;
      }
      // A lone surrogate has no UTF-8 form.
      ++missing_;
      EmitUnconvertible(out);
    }
    // Reached also after a lone high surrogate has been dealt with, so the unit that followed it
    // is still handled in its own right.
    if (IsHighSurrogate(unit)) {
      pending_high_ = unit;
    } else if (IsLowSurrogate(unit)) {
      ++missing_;
      EmitUnconvertible(out);
    } else {
      utf8::Append(unit, out);
    }
  }
}

size_t TextConversion::OutputBytes() const {
  // Unicode output ends with a zero unit, not a zero byte: "A" already holds one zero byte, so the
  // scan below goes two bytes at a time.
  if (target_kind_ != QX_CHARSET_UNICODE) return std::strlen(reinterpret_cast<const char*>(buffer_.data()));
  size_t n = 0;
  while (buffer_[n] != 0 || buffer_[n + 1] != 0) n += 2;
  return n;
}

TextConversion::Result TextConversion::Convert(std::string_view input, bool at_end, std::string* out) {
  Result result;
  size_t at = 0;
  Run run;
  while (at < input.size() && NextRun(input, at, at_end, &run)) {
    if (run.zero) {
      // Going through Emit settles a waiting high surrogate first and gives a UTF-8 target a
      // single zero byte.
      Emit(reinterpret_cast<const uint8_t*>("\0\0"), target_kind_ == QX_CHARSET_UNICODE ? 2 : 1, out);
      ++characters_;
      at = run.end;
      continue;
    }
    if (run.malformed) {
      // Only UTF-8 input opened with a class treats malformed bytes as unconvertible; a cut
      // character in any other source stops here.
      if (!from_utf8_ || !class_given_) return {Outcome::kMalformed, at, at, characters_};
      ++missing_;
      if (!EmitUnconvertible(out)) return {Outcome::kBreak, at, at, characters_};
      ++characters_;
      at = run.end;
      continue;
    }
    const auto n_codes = static_cast<unsigned short>(run.codes.size());
    // Goes in as the number of codes to convert and comes back as the number converted.
    unsigned short count = n_codes;
    int32_t status = QX_StrnConvert(h_, buffer_.data(), static_cast<unsigned short>(kDestinationSize),
                                    run.text.data(), &count);
    if (status == QXERR_CONVERSION_BREAK) {
      // What came before the refused character still goes out: convert just that again.
      unsigned short before = count;
      if (before > 0 && QX_StrnConvert(h_, buffer_.data(), static_cast<unsigned short>(kDestinationSize),
                                       run.text.data(), &before) == QXERR_OK) {
        Emit(buffer_.data(), OutputBytes(), out);
      }
      // The refused character itself is left out of the count, which covers the codes before it.
      CountMissing(run, count);
      return {Outcome::kBreak, run.starts[count], run.starts[count], characters_ + count};
    }
    if (status != QXERR_OK || count != n_codes) {
      Error("the output of character %llu does not fit: %s", characters_ + count + 1, StatusText(status).c_str());
      return {Outcome::kFailed, at, at, characters_ + count};
    }
    CountMissing(run, n_codes);
    Emit(buffer_.data(), OutputBytes(), out);
    characters_ += n_codes;
    at = run.end;
  }
  // No partner can come any more, so the waiting half counts as a character without equivalent.
  if (at_end && at == input.size() && pending_high_ != 0) {
    pending_high_ = 0;
    ++missing_;
    EmitUnconvertible(out);
  }
  // Bytes from here on were not converted; the caller must pass them again at the head of the next
  // input.
  result.used = at;
  return result;
}

}  // namespace qxw32_tool
