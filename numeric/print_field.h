// One converted argument as the pieces it is printed from — ASCII text, locale text, single
// characters, runs of a fill character and digits with group separators between them — so that
// its length in characters is known before any padding is written, and grouped digits are
// written straight to the sink, however many there are, without a copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "ctype/string_ops.h"
#include "ctype/translate.h"
#include "numeric/print_sink.h"
#include "numeric/print_spec.h"

namespace qxw32 {

// The group sizes of a locale, from the right: one byte each, used in turn and then again from
// the first, and the separator written between groups. A size of 255 (no further grouping)
// takes every digit that is left.
struct Grouping {
  const char* sizes;  // up to size_count bytes, terminated when shorter
  size_t size_count;
  uint16_t separator;  // 0: the digits are not grouped
};

constexpr uint8_t kNoFurtherGrouping = 255;

// The separators that n digits get, counted from the right; *first_group receives the number of
// digits before the first of them. None without a grouping (null) or a separator.
inline size_t Separators(const Grouping* grouping, size_t n, size_t* first_group) {
  size_t taken = 0, groups = 0;
  if (grouping != nullptr && grouping->separator != 0 && grouping->size_count != 0) {
    for (;;) {
      auto size = static_cast<uint8_t>(grouping->sizes[groups % grouping->size_count]);
      if (size == kNoFurtherGrouping || size >= n - taken) break;
      taken += size;
      ++groups;
    }
  }
  *first_group = n - taken;
  return groups;
}

template <Variant V>
class Field {
 public:
  using Unit = UnitOf<V>;

  void Ascii(const char* text, size_t n) { Add(Kind::kAscii, n).ascii = text; }
  void Code(uint16_t code) { Add(Kind::kCode, 1).code = code; }
  void Fill(uint16_t code, size_t n) { Add(Kind::kFill, n).code = code; }
  // Locale text of chars characters; translation: a ctype translation to write it through, or -1.
  void Text(const Unit* text, size_t chars, int translation = -1) {
    Piece& piece = Add(Kind::kText, chars);
    piece.text = text;
    piece.translation = translation;
  }
  // n digits, with the group separator between groups when grouping names one.
  void Digits(const char* digits, size_t n, const Grouping* grouping) {
    Piece& piece = Add(Kind::kDigits, n);
    piece.ascii = digits;
    piece.separators = Separators(grouping, n, &piece.first_group);
    piece.grouping = grouping;
    piece.chars += piece.separators;
  }

  // Pieces added from here on come after a zero fill.
  void MarkZeroFill() { zero_at_ = count_; }

  size_t chars() const {
    size_t n = 0;
    for (size_t i = 0; i < count_; ++i) n += pieces_[i].chars;
    return n;
  }

  // Writes the field padded to width: with spaces after it when left, with zeros at the mark
  // when zero, else with spaces in front.
  void Emit(const CLocale* locale, PrintSink<V>& sink, int width, bool left, bool zero) const {
    size_t n = chars();
    size_t pad = width > 0 && static_cast<size_t>(width) > n ? width - n : 0;
    if (pad != 0 && !left && !zero) sink.Fill(' ', pad);
    for (size_t i = 0; i < count_; ++i) {
      if (i == zero_at_ && pad != 0 && !left && zero) sink.Fill('0', pad);
      EmitPiece(locale, sink, pieces_[i]);
    }
    if (count_ == zero_at_ && pad != 0 && !left && zero) sink.Fill('0', pad);
    if (pad != 0 && left) sink.Fill(' ', pad);
  }

 private:
  enum class Kind : uint8_t { kAscii, kCode, kFill, kText, kDigits };
  // Left uninitialised until added, so that a field costs nothing to make.
  struct Piece {
    Kind kind;
    size_t chars;
    const char* ascii;
    const Unit* text;
    uint16_t code;
    int translation;
    size_t first_group;
    size_t separators;
    const Grouping* grouping;
  };
  // The conversions add at most this many pieces each.
  static constexpr size_t kMaxPieces = 16;

  Piece& Add(Kind kind, size_t chars) {
    Piece& piece = count_ < kMaxPieces ? pieces_[count_++] : pieces_[kMaxPieces - 1];
    piece = Piece{kind, chars, nullptr, nullptr, 0, -1, 0, 0, nullptr};
    return piece;
  }

  static void EmitPiece(const CLocale* locale, PrintSink<V>& sink, const Piece& piece) {
    switch (piece.kind) {
      case Kind::kAscii: sink.PutAscii(piece.ascii, piece.chars); break;
      case Kind::kCode: sink.PutCode(piece.code); break;
      case Kind::kFill: sink.Fill(piece.code, piece.chars); break;
      case Kind::kText:
        if (piece.translation < 0) {
          sink.PutText(piece.text, piece.chars);
        } else {
          using T = StringTraits<V>;
          for (const Unit* p = piece.text; *p != 0; p = T::Next(locale, p)) {
            auto code = static_cast<CharCode<V>>(T::Read(locale, p));
            sink.PutCode(ToTranslation<V>(locale, code, piece.translation));
          }
        }
        break;
      case Kind::kDigits: {
        const char* digits = piece.ascii;
        sink.PutAscii(digits, piece.first_group);
        digits += piece.first_group;
        for (size_t k = piece.separators; k != 0; --k) {
          sink.PutCode(piece.grouping->separator);
          auto size = static_cast<uint8_t>(piece.grouping->sizes[(k - 1) % piece.grouping->size_count]);
          sink.PutAscii(digits, size);
          digits += size;
        }
        break;
      }
    }
  }

  Piece pieces_[kMaxPieces];
  size_t count_ = 0;
  size_t zero_at_ = 0;
};

}  // namespace qxw32
