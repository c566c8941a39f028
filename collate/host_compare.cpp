/*
 * Orders two code point texts by the rules of a host locale. HostCompareString resolves the
 * locale, has Prepare rewrite both texts when a flag asks for folding, then passes them whole to
 * HostCollate or, for a string sort, walks them piece by piece in StringSort. Running out of
 * memory travels beside the order, as a false return or through the failed pointer, and ends as
 * the answer 0.
 */
#include "collate/host_compare.h"

#include <algorithm>
#include <cstring>

#include "config/host_identifiers.h"
#include "resources/host_tables.h"

namespace qxw32 {
namespace {

using host::HostLocale;

bool IsNonspacingMark(char32_t c) {
  if (c > 0xFFFF) return false;
  // The search finds the first range starting after c, so only the range before it can hold c.
  // This needs the table sorted by first, without overlaps.
  const resources::CodeRange* end = resources::kNonspacingMarks + resources::kNonspacingMarkCount;
  const resources::CodeRange* it = std::upper_bound(resources::kNonspacingMarks, end, c,
                                                    [](char32_t key, const resources::CodeRange& r) { return key < r.first; });
  return it != resources::kNonspacingMarks && c <= (it - 1)->last;
}

char32_t BaseOf(char32_t c) {
  if (c > 0xFFFF) return c;
  // Binary search, so the table must be sorted by character; a character without an entry is its
  // own base.
  const resources::MarkFold* end = resources::kMarkFolds + resources::kMarkFoldCount;
  const resources::MarkFold* it = std::lower_bound(resources::kMarkFolds, end, c,
                                                   [](const resources::MarkFold& f, char32_t key) { return f.character < key; });
  return it != end && it->character == c ? it->base : c;
}

bool IsSymbol(const HostLocale* l, char32_t c) {
  return (HostCharTypes(l, c) & (host::kHostPunctuation | host::kHostSpace)) != 0;
}

// The text as the flags want it compared.
bool Prepare(const HostLocale* l, uint32_t flags, const CodePoints& in, CodePoints& out) {
  out.Clear();
  for (size_t i = 0; i < in.length(); ++i) {
    char32_t c = in[i];
    if (flags & kIgnoreWidth) {
      // Width goes first so that the later steps see the ordinary character: U+FF21 less 0xFEE0 is
      // U+0041, which kIgnoreCase can then lower.
      if (c >= 0xFF01 && c <= 0xFF5E) c -= 0xFEE0;
      if (c == 0x3000) c = U' ';
    }
    if ((flags & kIgnoreKanaType) && c >= 0x30A1 && c <= 0x30F6) c -= 0x60;
    if (flags & kIgnoreNonSpace) {
      if (IsNonspacingMark(c)) continue;
      c = BaseOf(c);
    }
    if (flags & kIgnoreCase) c = HostToLower(l, c);
    if ((flags & kIgnoreSymbols) && IsSymbol(l, c)) continue;
    if (!out.Append(c)) return false;
  }
  return true;
}

// HostCompareString adds 2 to the order, so any other magnitude would leave the range 1 to 3.
int Sign(int n) { return n < 0 ? -1 : n > 0 ? 1 : 0; }

// A piece of text compared at the host's first level: case and marks set aside.
int ComparePrimary(const HostLocale* l, const char32_t* a, size_t na, const char32_t* b, size_t nb, bool* failed) {
  // HostCollate gets no lengths, so each piece is copied to gain its own terminator. Failed
  // appends show up in ok() below.
  CodePoints raw_a, raw_b, x, y;
  for (size_t i = 0; i < na; ++i) raw_a.Append(a[i]);
  for (size_t i = 0; i < nb; ++i) raw_b.Append(b[i]);
  if (!Prepare(l, kIgnoreCase | kIgnoreNonSpace, raw_a, x) || !Prepare(l, kIgnoreCase | kIgnoreNonSpace, raw_b, y) ||
      !raw_a.ok() || !raw_b.ok()) {
    *failed = true;
    return 0;
  }
  return Sign(HostCollate(l, x.data(), y.data()));
}

// String sort: punctuation and white space count, ordering before letters and digits and among
// themselves by code; the runs between them compare at the first level, and only strings equal
// so far compare as wholes.
int StringSort(const HostLocale* l, const CodePoints& a, const CodePoints& b, bool* failed) {
  size_t i = 0, j = 0;
  while (i < a.length() && j < b.length()) {
    bool sa = IsSymbol(l, a[i]), sb = IsSymbol(l, b[j]);
    if (sa || sb) {
      if (sa != sb) return sa ? -1 : 1;
      if (a[i] != b[j]) return a[i] < b[j] ? -1 : 1;
      ++i, ++j;
      continue;
    }
    // Neither character is a symbol here, so both runs hold at least one character and the loop
    // advances.
    size_t ei = i, ej = j;
    while (ei < a.length() && !IsSymbol(l, a[ei])) ++ei;
    while (ej < b.length() && !IsSymbol(l, b[ej])) ++ej;
    int order = ComparePrimary(l, a.data() + i, ei - i, b.data() + j, ej - j, failed);
    if (order != 0 || *failed) return order;
    // Runs equal at the first level can differ in length, for instance by a dropped mark, hence
    // two separate positions.
    i = ei, j = ej;
  }
  if (i < a.length() || j < b.length()) return i < a.length() ? 1 : -1;
  // Case and marks, set aside so far, now break the tie.
  return Sign(HostCollate(l, a.data(), b.data()));
}

}  // namespace

bool CodePoints::Grow(size_t needed) {
  if (!ok_) return false;
  size_t capacity = 2 * capacity_;
  if (capacity < needed) capacity = needed;
  auto* grown = static_cast<char32_t*>(AllocOrNull(capacity * sizeof(char32_t)));
  if (grown == nullptr) {
    ok_ = false;
    return false;
  }
  // Copied before Release frees the old block; the terminator is left to Append or Commit.
  std::memcpy(grown, data_, length_ * sizeof(char32_t));
  Release();
  data_ = grown;
  capacity_ = capacity;
  return true;
}

void CodePoints::Release() {
  if (data_ != inline_) FreeIfNotNull(data_);
  data_ = inline_;
}

int HostCompareString(uint32_t lcid, uint32_t flags, const CodePoints& a, const CodePoints& b) {
  const HostLocale* l = HostLocaleOf(ResolveLcid(lcid));
  if (l == nullptr || !a.ok() || !b.ok()) return 0;
  CodePoints x, y;
  // kStringSort is left out because it picks the method and changes no text; without the other
  // flags the callers' texts are compared uncopied.
  const uint32_t normalising = flags & (kIgnoreCase | kIgnoreNonSpace | kIgnoreSymbols | kIgnoreKanaType | kIgnoreWidth);
  const CodePoints* pa = &a;
  const CodePoints* pb = &b;
  if (normalising != 0) {
    if (!Prepare(l, normalising, a, x) || !Prepare(l, normalising, b, y)) return 0;
    pa = &x, pb = &y;
  }
  bool failed = false;
  int order = (flags & kStringSort) ? StringSort(l, *pa, *pb, &failed) : Sign(HostCollate(l, pa->data(), pb->data()));
  if (failed) return 0;
  return order + 2;
}

}  // namespace qxw32
