/*
 * Computes the class table and the two ASCII case tables at compile time, in both the flat and the
 * paged layout. The range list is expanded into one flat class page, and each case page comes from
 * a letter range and a shift. A directory then takes one of these as page 0 and points the other
 * 255 entries at one shared zero page, so the pages must be static data with fixed addresses.
 */
#include "ctype/builtin_ctype.h"

namespace qxw32 {
namespace {

struct ClassRange {
  uint8_t first;
  uint8_t last;
  uint32_t value;
};

// Characters 128..255 belong to no class. Backspace counts as white space; the tab is white
// space but not blank.
constexpr ClassRange kClassRanges[] = {
    {0, 7, kClassControl},
    {8, 13, kClassControl | kClassSpace},
    {14, 31, kClassControl},
    {' ', ' ', kClassBlank | kClassSpace},
    {'!', '/', kClassPunctuation},
    {'0', '9', kClassDigit | kClassHexDigit},
    {':', '@', kClassPunctuation},
    {'A', 'F', kClassUpper | kClassHexDigit},
    {'G', 'Z', kClassUpper},
    {'[', '`', kClassPunctuation},
    {'a', 'f', kClassLower | kClassHexDigit},
    {'g', 'z', kClassLower},
    {'{', '~', kClassPunctuation},
    {127, 127, kClassControl},
};

// The ranges must stay disjoint, since a later one would overwrite a value rather than add bits;
// 'A' gets 0x08 | 0x10 = 0x18.
constexpr ClassPage MakeClassPage() {
  ClassPage page{};
  for (const ClassRange& range : kClassRanges) {
    for (unsigned c = range.first; c <= range.last; ++c) page.values[c] = range.value;
  }
  return page;
}

// Maps first..last to first + shift..last + shift and every other character but 0 to itself.
constexpr TranslationPage MakeCasePage(char first, char last, int shift) {
  TranslationPage page{};
  for (unsigned c = 1; c < kPageEntries; ++c) {
    bool mapped = c >= static_cast<unsigned>(first) && c <= static_cast<unsigned>(last);
    // For 'a' the shift is 65 - 97 = -32, so entry 97 holds 65. Entry 0 keeps the 0 that means no
    // mapping.
    page.entries[c] = static_cast<uint16_t>(mapped ? static_cast<int>(c) + shift : c);
  }
  return page;
}

template <class Directory, class Entry>
constexpr Directory MakeDirectory(const Entry* page0, const Entry* zero) {
  Directory directory{};
  directory.pages[0] = page0;
  // Character 0x0141 finds page 1, entry 0x41, which is 0: no class and no mapping.
  for (size_t p = 1; p < kPageEntries; ++p) directory.pages[p] = zero;
  return directory;
}

}  // namespace

// The extern declarations in the header give these constexpr objects external linkage.
constexpr ZeroPage kZeroPage = {};
constexpr ClassPage kBuiltinClassPage = MakeClassPage();
constexpr TranslationPage kBuiltinToUpperPage = MakeCasePage('a', 'z', 'A' - 'a');
constexpr TranslationPage kBuiltinToLowerPage = MakeCasePage('A', 'Z', 'a' - 'A');
constexpr ClassDirectory kBuiltinClassDirectory =
    MakeDirectory<ClassDirectory>(kBuiltinClassPage.values, kZeroPage.classes);
constexpr TranslationDirectory kBuiltinToUpperDirectory =
    MakeDirectory<TranslationDirectory>(kBuiltinToUpperPage.entries, kZeroPage.entries);
constexpr TranslationDirectory kBuiltinToLowerDirectory =
    MakeDirectory<TranslationDirectory>(kBuiltinToLowerPage.entries, kZeroPage.entries);

}  // namespace qxw32
