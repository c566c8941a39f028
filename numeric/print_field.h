// One converted argument as the pieces it is printed from — ASCII text, locale text, single
// characters, runs of a fill character and digits with group separators between them. A
// conversion lays its pieces out into one of two fields with the same operations: Field keeps
// them, so that its length in characters is known before any padding is written, and
// DirectField, for a conversion without width, writes each piece at once. Grouped digits are
// written straight to the sink either way, however many there are, without a copy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "ctype/string_ops.h"
#include "ctype/translate.h"
#include "numeric/print_sink.h"
#include "numeric/print_directive.h"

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
    for (size_t i = 0;; i = i + 1 == grouping->size_count ? 0 : i + 1) {
      auto size = static_cast<uint8_t>(grouping->sizes[i]);
      if (size == kNoFurtherGrouping || size >= n - taken) break;
      taken += size;
      ++groups;
    }
  }
  *first_group = n - taken;
  return groups;
}

// n digits with the separators Separators counted. The groups after the first are written in
// the opposite order to the one they were counted in: the last size counted comes first.
template <Variant V>
void PutGroupedDigits(PrintSink<V>& sink, const char* digits, const Grouping* grouping, size_t first_group,
                      size_t separators) {
  sink.PutAscii(digits, first_group);
  if (separators == 0) return;
  digits += first_group;
  size_t i = (separators - 1) % grouping->size_count;
  for (size_t k = separators; k != 0; --k) {
    sink.PutCode(grouping->separator);
    auto size = static_cast<uint8_t>(grouping->sizes[i]);
    sink.PutAscii(digits, size);
    digits += size;
    i = i == 0 ? grouping->size_count - 1 : i - 1;
  }
}

// Locale text through a ctype translation (translation < 0: as it is).
template <Variant V>
void PutTranslatedText(const CLocale* locale, PrintSink<V>& sink, const UnitOf<V>* text, size_t chars, int translation) {
  if (translation < 0) {
    sink.PutText(text, chars);
    return;
  }
  using T = StringTraits<V>;
  for (const UnitOf<V>* p = text; chars != 0 && *p != 0; p = T::Next(locale, p), --chars) {
    sink.PutCode(ToTranslation<V>(locale, static_cast<CharCode<V>>(T::Read(locale, p)), translation));
  }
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
    piece.translation = static_cast<int16_t>(translation);
  }
  // n digits, with the group separator between groups when grouping names one.
  void Digits(const char* digits, size_t n, const Grouping* grouping) {
    size_t first_group;
    size_t separators = Separators(grouping, n, &first_group);
    Piece& piece = Add(separators == 0 ? Kind::kAscii : Kind::kGroupedDigits, n + separators);
    piece.ascii = digits;
    piece.grouping = grouping;
    piece.first_group = first_group;
    piece.separators = separators;
  }

  // Pieces added from here on come after a zero fill.
  void MarkZeroFill() { zero_at_ = count_; }

  size_t chars() const { return chars_; }

  // Writes the field padded to width: with spaces after it when left, with zeros at the mark
  // when zero, else with spaces in front.
  void Emit(const CLocale* locale, PrintSink<V>& sink, int width, bool left, bool zero) const {
    size_t pad = width > 0 && static_cast<size_t>(width) > chars_ ? width - chars_ : 0;
    if (pad != 0 && !left && !zero) sink.Fill(' ', pad);
    for (size_t i = 0; i < count_; ++i) {
      if (i == zero_at_ && pad != 0 && !left && zero) sink.Fill('0', pad);
      EmitPiece(locale, sink, pieces_[i]);
    }
    if (count_ == zero_at_ && pad != 0 && !left && zero) sink.Fill('0', pad);
    if (pad != 0 && left) sink.Fill(' ', pad);
  }

 private:
  enum class Kind : uint8_t { kAscii, kCode, kFill, kText, kGroupedDigits };
  // Left uninitialised until added, so that a field costs nothing to make.
  struct Piece {
    Kind kind;
    int16_t translation;  // kText
    uint16_t code;        // kCode, kFill
    size_t chars;
    union {
      const char* ascii;  // kAscii, kGroupedDigits
      const Unit* text;   // kText
    };
    // kGroupedDigits
    const Grouping* grouping;
    size_t first_group;
    size_t separators;
  };
  // The conversions add at most this many pieces each.
  static constexpr size_t kMaxPieces = 16;

  Piece& Add(Kind kind, size_t chars) {
    Piece& piece = count_ < kMaxPieces ? pieces_[count_++] : pieces_[kMaxPieces - 1];
    piece.kind = kind;
    piece.chars = chars;
    chars_ += chars;
    return piece;
  }

  static void EmitPiece(const CLocale* locale, PrintSink<V>& sink, const Piece& piece) {
    switch (piece.kind) {
      case Kind::kAscii: sink.PutAscii(piece.ascii, piece.chars); break;
      case Kind::kCode: sink.PutCode(piece.code); break;
      case Kind::kFill: sink.Fill(piece.code, piece.chars); break;
      case Kind::kText: PutTranslatedText<V>(locale, sink, piece.text, piece.chars, piece.translation); break;
      case Kind::kGroupedDigits:
        PutGroupedDigits<V>(sink, piece.ascii, piece.grouping, piece.first_group, piece.separators);
        break;
    }
  }

  Piece pieces_[kMaxPieces];
  size_t count_ = 0;
  size_t zero_at_ = 0;
  size_t chars_ = 0;
};

// The pieces of a conversion that no width pads, written as they come.
template <Variant V>
class DirectField {
 public:
  using Unit = UnitOf<V>;

  DirectField(const CLocale* locale, PrintSink<V>& sink) : locale_(locale), sink_(sink) {}

  void Ascii(const char* text, size_t n) { sink_.PutAscii(text, n); }
  void Code(uint16_t code) { sink_.PutCode(code); }
  void Fill(uint16_t code, size_t n) { sink_.Fill(code, n); }
  void Text(const Unit* text, size_t chars, int translation = -1) {
    PutTranslatedText<V>(locale_, sink_, text, chars, translation);
  }
  void Digits(const char* digits, size_t n, const Grouping* grouping) {
    if (grouping == nullptr) {
      sink_.PutAscii(digits, n);
      return;
    }
    size_t first_group;
    size_t separators = Separators(grouping, n, &first_group);
    PutGroupedDigits<V>(sink_, digits, grouping, first_group, separators);
  }
  void MarkZeroFill() {}

 private:
  const CLocale* locale_;
  PrintSink<V>& sink_;
};

// Lays a conversion out with lay_out(field), for either kind of field, and writes it padded to
// width as Field::Emit does.
template <Variant V, class LayOut>
void EmitField(const CLocale* locale, PrintSink<V>& sink, int width, bool left, bool zero, LayOut lay_out) {
  if (width <= 0) {
    DirectField<V> field(locale, sink);
    lay_out(field);
    return;
  }
  Field<V> field;
  lay_out(field);
  field.Emit(locale, sink, width, left, zero);
}

}  // namespace qxw32
