// Where the printer's text goes: a sink with an inline buffer of 80 bytes (160 16-bit units for
// Wide), handed to an output function whenever it is full and at the end. The sink counts what
// it is given, in characters and in units, whether or not it reaches the output: past the
// sink's limit, in units, nothing more is passed on, so that a bounded destination receives
// the longest prefix of whole characters that fits, and the counts still say how long the
// whole text is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "ctype/string_ops.h"
#include "locale/locale.h"

namespace qxw32 {

// Takes n_units units after the previous ones; false when it failed.
template <class Unit>
struct PrintOutput {
  bool (*write)(const Unit* units, size_t n_units, void* state);
  void* state;
};

template <Variant V>
class PrintSink {
 public:
  using Unit = UnitOf<V>;
  static constexpr size_t kBufferUnits = V == Variant::kWide ? 160 : 80;

  // limit: units the output may receive; SIZE_MAX for no limit.
  PrintSink(const CLocale* locale, PrintOutput<Unit> output, size_t limit) : locale_(locale), output_(output), room_(limit) {}

  // n characters of one unit each: digits, signs and the other ASCII text of conversions.
  void PutAscii(const char* text, size_t n) {
    units_ += n;
    chars_ += n;
    size_t take = n < room_ ? n : room_;
    room_ -= take;
    while (take != 0) {
      if (used_ == kBufferUnits) Flush();
      size_t chunk = kBufferUnits - used_;
      if (chunk > take) chunk = take;
      for (size_t i = 0; i < chunk; ++i) buffer_[used_ + i] = static_cast<Unit>(static_cast<unsigned char>(text[i]));
      used_ += chunk;
      text += chunk;
      take -= chunk;
    }
  }

  // One character by its code (Multibyte: lead byte * 256 + trail byte for a double-byte one).
  void PutCode(uint16_t code) {
    if constexpr (V == Variant::kMulti) {
      if (TextTraits<V>::IsDoubleByte(locale_, code)) {
        units_ += 2;
        ++chars_;
        if (room_ < 2) {
          room_ = 0;
          return;
        }
        room_ -= 2;
        if (kBufferUnits - used_ < 2) Flush();
        buffer_[used_++] = static_cast<Unit>(code >> 8);
        buffer_[used_++] = static_cast<Unit>(code & 0xFF);
        return;
      }
    }
    ++units_;
    ++chars_;
    if (room_ == 0) return;
    --room_;
    if (used_ == kBufferUnits) Flush();
    buffer_[used_++] = static_cast<Unit>(code);
  }

  void Fill(uint16_t code, size_t n) {
    if (n == 0) return;
    if (code < 0x80) {
      // Once nothing more reaches the output the padding is only counted.
      if (room_ == 0) {
        units_ += n;
        chars_ += n;
        return;
      }
      char run[32];
      std::memset(run, code, sizeof run);
      for (; n > sizeof run; n -= sizeof run) PutAscii(run, sizeof run);
      PutAscii(run, n);
      return;
    }
    for (; n != 0; --n) PutCode(code);
  }

  // The characters of text, at most max_chars of them; Narrow and Wide units are characters.
  void PutText(const Unit* text, size_t max_chars) {
    if constexpr (V == Variant::kMulti) {
      for (; max_chars != 0 && *text != 0; --max_chars) {
        const Unit* next = StringTraits<V>::Next(locale_, text);
        if (next - text == 2) {
          PutCode(static_cast<uint16_t>(static_cast<uint8_t>(text[0]) << 8 | static_cast<uint8_t>(text[1])));
        } else {
          PutCode(static_cast<uint8_t>(*text));
        }
        text = next;
      }
    } else {
      size_t n = 0;
      while (n < max_chars && text[n] != 0) ++n;
      PutUnits(text, n);
    }
  }

  // Narrow and Wide: n units of text as they are.
  void PutUnits(const Unit* text, size_t n) {
    static_assert(V != Variant::kMulti, "Multibyte text goes character by character");
    units_ += n;
    chars_ += n;
    size_t take = n < room_ ? n : room_;
    room_ -= take;
    while (take != 0) {
      if (used_ == kBufferUnits) Flush();
      size_t chunk = kBufferUnits - used_;
      if (chunk > take) chunk = take;
      std::memcpy(buffer_ + used_, text, chunk * sizeof(Unit));
      used_ += chunk;
      text += chunk;
      take -= chunk;
    }
  }

  // Hands the buffer to the output.
  void Flush() {
    if (used_ != 0 && !output_.write(buffer_, used_, output_.state)) failed_ = true;
    used_ = 0;
  }

  uint64_t chars() const { return chars_; }
  uint64_t units() const { return units_; }
  // Whether the output function failed on any flush.
  bool failed() const { return failed_; }

 private:
  const CLocale* locale_;
  PrintOutput<Unit> output_;
  size_t room_;
  size_t used_ = 0;
  uint64_t units_ = 0;
  uint64_t chars_ = 0;
  bool failed_ = false;
  Unit buffer_[kBufferUnits];
};

}  // namespace qxw32
