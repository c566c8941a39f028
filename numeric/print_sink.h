// Where the printer's text goes: straight into the destination, as {fmt}'s format_to_n and
// SQLite's StrAccum write into a caller's buffer, so that nothing is staged, copied twice or
// allocated. The sink counts everything it is given, in units and in characters, whether or not
// it fits: once a character does not fit in the room left, nothing more is written, so that the
// destination receives the longest prefix of whole characters that fits and the counts still
// say how long the whole text is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "ctype/string_ops.h"
#include "locale/locale.h"

namespace qxw32 {

template <Variant V>
class PrintSink {
 public:
  using Unit = UnitOf<V>;

  // room: the units destination may receive (SIZE_MAX for no limit); it may be null when room
  // is 0. A Narrow or Wide sink goes on where another left off with the written units at
  // destination and the dropped units of that one.
  PrintSink(const CLocale* locale, Unit* destination, size_t room, size_t written = 0, uint64_t dropped = 0)
      : locale_(locale), start_(destination), next_(destination + written), room_(room), dropped_(dropped) {}

  // n characters of one unit each: digits, signs and the other ASCII text of conversions.
  void PutAscii(const char* text, size_t n) { Append(text, n); }

  // Narrow and Wide: n units of text as they are.
  void PutUnits(const Unit* text, size_t n) {
    static_assert(V != Variant::kMulti, "Multibyte text goes character by character");
    Append(text, n);
  }

  // One character by its code (Multibyte: lead byte * 256 + trail byte for a double-byte one).
  void PutCode(uint16_t code) {
    if constexpr (V == Variant::kMulti) {
      if (TextTraits<V>::IsDoubleByte(locale_, code)) {
        ++pairs_;
        if (room_ < 2) {
          dropped_ += 2;
          room_ = 0;  // nothing after a character that did not fit
          return;
        }
        room_ -= 2;
        *next_++ = static_cast<Unit>(code >> 8);
        *next_++ = static_cast<Unit>(code & 0xFF);
        return;
      }
    }
    if (room_ == 0) {
      ++dropped_;
      return;
    }
    --room_;
    *next_++ = static_cast<Unit>(code);
  }

  void Fill(uint16_t code, size_t n) {
    if (code < 0x80) {
      size_t take = Take(n);
      Unit* out = next_;
      next_ += take;
      for (size_t i = 0; i < take; ++i) out[i] = static_cast<Unit>(code);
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
    } else if constexpr (V == Variant::kNarrow) {
      PutUnits(text, strnlen(text, max_chars));
    } else {
      size_t n = 0;
      while (n < max_chars && text[n] != 0) ++n;
      PutUnits(text, n);
    }
  }

  // Room for n units of one character each, which the caller writes there; null, with nothing
  // taken or counted, when they do not all fit.
  Unit* Reserve(size_t n) {
    if (n > room_) return nullptr;
    room_ -= n;
    Unit* out = next_;
    next_ += n;
    return out;
  }

  Unit* start() const { return start_; }
  // Where the next unit would go: the place of the terminator.
  Unit* end() const { return next_; }
  size_t written() const { return static_cast<size_t>(next_ - start_); }
  size_t room() const { return room_; }
  uint64_t dropped() const { return dropped_; }
  uint64_t chars() const { return units() - pairs_; }
  uint64_t units() const { return static_cast<uint64_t>(next_ - start_) + dropped_; }

 private:
  // How many of n units fit, taken from the room; the others are counted as dropped. Written
  // units are counted by where the next one goes, so that a piece that fits updates two fields.
  size_t Take(size_t n) {
    if (n <= room_) {
      room_ -= n;
      return n;
    }
    size_t take = room_;
    dropped_ += n - take;
    room_ = 0;
    return take;
  }

  // n characters of one unit each, widened to the unit.
  template <class From>
  void Append(const From* text, size_t n) {
    size_t take = Take(n);
    Unit* out = next_;  // a local: writes through a char pointer could reach the members
    next_ += take;
    if constexpr (sizeof(From) == sizeof(Unit)) {
      CopyUnits(out, text, take);
    } else {
      for (size_t i = 0; i < take; ++i) out[i] = static_cast<Unit>(static_cast<unsigned char>(text[i]));
    }
  }

  // Most pieces are a few bytes, which fixed-size moves copy sooner than a call.
  template <class From>
  static void CopyUnits(Unit* out, const From* text, size_t n) {
    const size_t bytes = n * sizeof(Unit);
    auto* to = reinterpret_cast<char*>(out);
    auto* from = reinterpret_cast<const char*>(text);
    if (bytes > 32) {
      std::memcpy(to, from, bytes);
    } else if (bytes >= 16) {
      std::memcpy(to, from, 16);
      std::memcpy(to + bytes - 16, from + bytes - 16, 16);
    } else if (bytes >= 8) {
      std::memcpy(to, from, 8);
      std::memcpy(to + bytes - 8, from + bytes - 8, 8);
    } else if (bytes >= 4) {
      std::memcpy(to, from, 4);
      std::memcpy(to + bytes - 4, from + bytes - 4, 4);
    } else {
      for (size_t i = 0; i < bytes; ++i) to[i] = from[i];
    }
  }

  const CLocale* locale_;
  Unit* const start_;
  Unit* next_;
  size_t room_;
  uint64_t dropped_ = 0;  // units that did not fit
  uint64_t pairs_ = 0;  // double-byte characters among the units, which count once
};

}  // namespace qxw32
