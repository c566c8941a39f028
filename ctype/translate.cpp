// The string engine of the ctype operations: one translation loop for the three variants, its
// fallback copies, and the in-place forms built on the scratch buffer.
#include "ctype/translate.h"

#include <algorithm>
#include <climits>

#include "ctype/string_ops.h"
#include "frame/thread.h"

namespace qxw32 {
namespace {

// The destination's limit in units, besides the size in characters. Translating into a caller's
// buffer trusts the size; the in-place forms must also stay within the string itself, which a
// Multibyte mapping to a double-byte character could otherwise outgrow.
struct AnyRoom {
  template <class Unit>
  bool Fits(const Unit*, size_t) const {
    return true;
  }
};

template <class Unit>
struct RoomUpTo {
  const Unit* end;
  bool Fits(const Unit* out, size_t units) const { return units <= static_cast<size_t>(end - out); }
};

constexpr uint32_t kUncounted = UINT32_MAX;

// A character through a table without sequence mappings, where 0 and kSequenceStart leave it
// as it is. Chosen without a branch: which entries map follows the text's mix of letters and
// other characters, which real text makes unpredictable.
inline uint16_t MappedUnit(uint16_t entry, uint16_t ch) {
  const uint16_t keep = static_cast<uint16_t>(-static_cast<int>(static_cast<uint16_t>(entry + 1) <= 1));
  return static_cast<uint16_t>((entry & ~keep) | (ch & keep));
}

// Past this many characters a run turns the first page of the table into a map of units on the
// stack, after which a step of Narrow text, or of Wide text in that page, is one lookup; shorter
// texts do not pay for the map.
constexpr uint32_t kPageMapAfter = 128;

// Up to steps characters of Narrow or Wide text, which take one unit each, through a table
// without sequence mappings, ending before a terminator; answers the characters translated.
template <Variant V>
uint32_t TranslateRun(typename CtypeData<V>::TranslationTable table, TextUnit<V>* out, const TextUnit<V>* in,
                      uint32_t steps) {
  using Code = CharCode<V>;
  using Unit = TextUnit<V>;
  const uint32_t first = std::min(steps, kPageMapAfter);
  uint32_t i = 0;
  for (; i < first; ++i) {
    const auto c = static_cast<Code>(in[i]);
    if (c == 0) return i;
    out[i] = static_cast<Unit>(MappedUnit(LookupTranslation(table, c), c));
  }
  if (i == steps) return i;
  Unit map[kPageEntries];
  for (uint32_t c = 0; c < kPageEntries; ++c) {
    map[c] = static_cast<Unit>(MappedUnit(LookupTranslation(table, static_cast<Code>(c)), static_cast<uint16_t>(c)));
  }
  for (; i < steps; ++i) {
    const auto c = static_cast<Code>(in[i]);
    if (c == 0) break;
    out[i] = c < kPageEntries ? map[c] : static_cast<Unit>(MappedUnit(LookupTranslation(table, c), c));
  }
  return i;
}

// The first record whose source equals the text at p, character for character; null for none.
// A record never matches across the terminator.
template <Variant V>
const SequenceMapping* FindSequence(const CLocale* locale, const TranslationHeader& header,
                                    const SequenceMapping* mappings, const TextUnit<V>* p, uint16_t code) {
  using T = TextTraits<V>;
  int key = T::SequenceKey(p, code);
  for (size_t k = key < 0 ? 0 : header.first_sequence[key]; k < header.sequence_count; ++k) {
    const SequenceMapping& m = mappings[k];
    const TextUnit<V>* at = p;
    size_t i = 0;
    for (; i < m.source_length; ++i) {
      ReadResult c = T::Read(locale, at);
      if (c.code == 0 || c.code != SequenceChar<V>(m.source, i)) break;
      at += c.units;
    }
    if (i == m.source_length) return &m;
  }
  return nullptr;
}

template <Variant V>
const TextUnit<V>* SkipChars(const CLocale* locale, const TextUnit<V>* p, size_t chars) {
  for (; chars != 0; --chars) p += TextTraits<V>::Read(locale, p).units;
  return p;
}

template <Variant V, class Room>
bool TargetFits(const CLocale* locale, const SequenceMapping& m, const TextUnit<V>* out, const Room& room) {
  size_t units = 0;
  for (size_t i = 0; i < m.target_length; ++i) units += TextTraits<V>::WriteUnits(locale, SequenceChar<V>(m.target, i));
  return room.Fits(out, units);
}

// count is kUncounted for the whole-string forms. The uncounted forms, and Wide always, end the
// destination after every step; the last such terminator is the only one that survives, so it
// is written once at the end.
template <Variant V, class Room>
uint16_t Translate(const CLocale* locale, TextUnit<V>* destination, const TextUnit<V>* source, int index,
                   uint32_t count, uint32_t size, const Room& room) {
  using T = TextTraits<V>;
  *destination = 0;
  const CtypeData<V>* data = CtypeOf<V>(locale);
  if (index < 0 || index >= data->translation_count) return 0;
  const bool terminate = count == kUncounted || T::kCountedTerminatesEachStep;
  const auto table = data->translation_tables[index];
  const SequenceMapping* mappings = data->sequence_mappings[index];
  TextUnit<V>* out = destination;
  const TextUnit<V>* in = source;
  uint16_t applied = 0;

  if (mappings == nullptr) {
    // Without sequence mappings an entry 0xFFFF is a character without a mapping.
    // Every step takes one character and one place, so one counter bounds both.
    uint32_t steps = std::min(size, count);
    if constexpr (V != Variant::kMulti) {
      // A Narrow or Wide step writes one unit: when the room holds them all, no step asks.
      if (room.Fits(out, steps)) {
        out += TranslateRun<V>(table, out, in, steps);
        steps = 0;
      }
    }
    for (; steps != 0; --steps) {
      ReadResult c = T::Read(locale, in);
      if (c.code == 0) break;
      uint16_t mapped = MappedUnit(LookupTranslation(table, static_cast<CharCode<V>>(c.code)), c.code);
      if (!room.Fits(out, T::WriteUnits(locale, mapped))) break;
      out = T::Write(locale, out, mapped);
      in += c.units;
    }
  } else {
    const TranslationHeader& header = *data->translation_headers[index];
    while (size != 0 && count != 0) {
      ReadResult c = T::Read(locale, in);
      if (c.code == 0) break;
      uint16_t entry = LookupTranslation(table, static_cast<CharCode<V>>(c.code));
      if (entry == kSequenceStart) {
        const SequenceMapping* m = FindSequence<V>(locale, header, mappings, in, c.code);
        if (m != nullptr && m->target_length <= size && m->source_length <= count &&
            TargetFits<V>(locale, *m, out, room)) {
          for (size_t i = 0; i < m->target_length; ++i) out = T::Write(locale, out, SequenceChar<V>(m->target, i));
          in = SkipChars<V>(locale, in, m->source_length);
          size -= m->target_length;
          if (count != kUncounted) count -= m->source_length;
          applied = 1;
          continue;
        }
      }
      uint16_t mapped = entry == kNoMapping || entry == kSequenceStart ? c.code : entry;
      if (!room.Fits(out, T::WriteUnits(locale, mapped))) break;
      out = T::Write(locale, out, mapped);
      in += c.units;
      --size;
      if (count != kUncounted) --count;
    }
  }
  if (terminate) *out = 0;
  return applied;
}

// The copy of a locale without the case translation: at most size characters and the
// terminator. Multibyte counts characters and always ends its copy.
template <Variant V>
void CopyString(const CLocale* locale, TextUnit<V>* destination, const TextUnit<V>* source, uint32_t size) {
  if constexpr (V == Variant::kMulti) {
    CopyCountedChars(locale, destination, source, size);
  } else {
    size_t length = BoundedUnitLength(source, size);
    CopyPadded(destination, source, length);
    destination[length] = 0;
  }
}

// The counted copy of a locale without the case translation, as StrnCpy copies: Narrow and
// Wide fill the rest of the count with terminators and end nothing when the source had count
// characters; Multibyte ends the copy after the last character.
template <Variant V>
void CopyCounted(const CLocale* locale, TextUnit<V>* destination, const TextUnit<V>* source, uint32_t count) {
  if constexpr (V == Variant::kMulti) {
    CopyCountedChars(locale, destination, source, count);
  } else {
    CopyPadded(destination, source, count);
  }
}

template <Variant V, class Room>
uint16_t CaseEx(const CLocale* locale, CaseMapping mapping, TextUnit<V>* destination, const TextUnit<V>* source,
                uint32_t count, uint16_t size, const Room& room) {
  int index = CaseIndex(CtypeOf<V>(locale), mapping);
  if (index < 0) {
    if (count == kUncounted) {
      CopyString<V>(locale, destination, source, size);
    } else {
      CopyCounted<V>(locale, destination, source, std::min<uint32_t>(count, size));
    }
    return 0;
  }
  return Translate<V>(locale, destination, source, index, count, size, room);
}

struct TextExtent {
  size_t chars;
  size_t units;
};

template <Variant V>
TextExtent Measure(const CLocale* locale, const TextUnit<V>* s) {
  TextExtent extent{0, 0};
  for (;;) {
    ReadResult c = TextTraits<V>::Read(locale, s + extent.units);
    if (c.code == 0) return extent;
    ++extent.chars;
    extent.units += c.units;
  }
}

// The in-place forms copy the text into the calling thread's scratch buffer, leaving room for a
// terminator, and translate it back. A thread of a process without a client has no scratch
// buffer; a stack buffer of the same size serves it.
template <Variant V>
TextUnit<V>* CaseInPlace(const CLocale* locale, CaseMapping mapping, TextUnit<V>* s, uint32_t count) {
  using T = TextTraits<V>;
  TextExtent length = Measure<V>(locale, s);
  size_t limit_chars = std::min<size_t>(length.chars, count);

  alignas(TextUnit<V>) uint8_t local[kScratchSize];
  ScratchBuffer scratch = CurrentScratchBuffer();
  auto* copy =
      reinterpret_cast<TextUnit<V>*>(scratch.data != nullptr && scratch.size >= kScratchSize ? scratch.data : local);
  const size_t capacity_units = kScratchSize / sizeof(TextUnit<V>) - 1;
  size_t copied_chars = 0;
  size_t copied_units = 0;
  while (copied_chars < limit_chars) {
    ReadResult c = T::Read(locale, s + copied_units);
    if (copied_units + c.units > capacity_units) break;  // never splits a double-byte character
    for (size_t u = 0; u < c.units; ++u) copy[copied_units + u] = s[copied_units + u];
    copied_units += c.units;
    ++copied_chars;
  }
  copy[copied_units] = 0;

  // The text may grow through mappings only as far as the string reaches now, so that the
  // conversion never writes beyond the terminator it found.
  auto size = static_cast<uint16_t>(std::min<size_t>(limit_chars, 0xFFFF));
  CaseEx<V>(locale, mapping, s, copy, static_cast<uint32_t>(copied_chars), size,
            RoomUpTo<TextUnit<V>>{s + length.units});
  return s;
}

}  // namespace

template <Variant V>
bool IsStrClass(const CLocale* locale, const TextUnit<V>* s, uint32_t mask) {
  for (;;) {
    ReadResult c = TextTraits<V>::Read(locale, s);
    if (c.code == 0) return true;
    if (!IsClass<V>(locale, static_cast<CharCode<V>>(c.code), mask)) return false;
    s += c.units;
  }
}

template <Variant V>
uint16_t StrTranslation(const CLocale* locale, TextUnit<V>* destination, const TextUnit<V>* source, int index,
                        uint16_t size) {
  return Translate<V>(locale, destination, source, index, kUncounted, size, AnyRoom{});
}

template <Variant V>
uint16_t StrnTranslation(const CLocale* locale, TextUnit<V>* destination, const TextUnit<V>* source, int index,
                         uint16_t count, uint16_t size) {
  return Translate<V>(locale, destination, source, index, count, size, AnyRoom{});
}

template <Variant V>
uint16_t StrCaseEx(const CLocale* locale, CaseMapping mapping, TextUnit<V>* destination, const TextUnit<V>* source,
                   uint16_t size) {
  return CaseEx<V>(locale, mapping, destination, source, kUncounted, size, AnyRoom{});
}

template <Variant V>
uint16_t StrnCaseEx(const CLocale* locale, CaseMapping mapping, TextUnit<V>* destination, const TextUnit<V>* source,
                    uint16_t count, uint16_t size) {
  return CaseEx<V>(locale, mapping, destination, source, count, size, AnyRoom{});
}

template <Variant V>
TextUnit<V>* StrCase(const CLocale* locale, CaseMapping mapping, TextUnit<V>* s) {
  return CaseInPlace<V>(locale, mapping, s, kUncounted);
}

template <Variant V>
TextUnit<V>* StrnCase(const CLocale* locale, CaseMapping mapping, TextUnit<V>* s, uint16_t count) {
  return CaseInPlace<V>(locale, mapping, s, count);
}

#define QXW32_INSTANTIATE_TRANSLATE(V)                                                                                \
  template bool IsStrClass<V>(const CLocale*, const TextUnit<V>*, uint32_t);                                          \
  template uint16_t StrTranslation<V>(const CLocale*, TextUnit<V>*, const TextUnit<V>*, int, uint16_t);               \
  template uint16_t StrnTranslation<V>(const CLocale*, TextUnit<V>*, const TextUnit<V>*, int, uint16_t, uint16_t);    \
  template uint16_t StrCaseEx<V>(const CLocale*, CaseMapping, TextUnit<V>*, const TextUnit<V>*, uint16_t);            \
  template uint16_t StrnCaseEx<V>(const CLocale*, CaseMapping, TextUnit<V>*, const TextUnit<V>*, uint16_t, uint16_t); \
  template TextUnit<V>* StrCase<V>(const CLocale*, CaseMapping, TextUnit<V>*);                                        \
  template TextUnit<V>* StrnCase<V>(const CLocale*, CaseMapping, TextUnit<V>*, uint16_t);

QXW32_INSTANTIATE_TRANSLATE(Variant::kNarrow)
QXW32_INSTANTIATE_TRANSLATE(Variant::kWide)
QXW32_INSTANTIATE_TRANSLATE(Variant::kMulti)

#undef QXW32_INSTANTIATE_TRANSLATE

}  // namespace qxw32
