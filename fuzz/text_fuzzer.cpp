// The text primitives on text whose terminator is the last thing before an unreadable page:
// lengths, copies, searches, scans, trims, tokens, matches, classes and case, in every variant,
// on the system locales and on shipped locales with their own tables. A read past the
// terminator that crosses into the next page faults.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "locale/locale.h"
#include "qxw32.h"
#include "shipped_locales.h"

namespace {

// Splits an input into a locale, a character, a count, a class mask and two texts, and runs the
// text functions of that locale's variant over them. The locales and the guarded pages are created
// on first use and shared by later inputs. Place lays each text against its own unreadable page,
// and Narrow, Wide or Multi then makes the calls. Their results are ignored: a fault is what
// reports an error.
const std::vector<std::string> kBases = {"de_DE.WIN1252", "ja_JP.WIN932", "de_DE.Unicode"};

std::vector<HLOCALE>& Locales() {
  static std::vector<HLOCALE> locales = qxw32_fuzz::OpenSystemAndShippedLocales(kBases);
  return locales;
}

// Two writable pages, each followed by an unreadable one; texts are laid at their ends.
class GuardedPages {
 public:
  // Of the four pages in one mapping, 0 and 2 stay writable while 1 and 3 lose all access, so each
  // text has a barrier of its own.
  GuardedPages() {
    page_ = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    base_ = static_cast<uint8_t*>(mmap(nullptr, 4 * page_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    if (base_ == MAP_FAILED) std::abort();
    mprotect(base_ + page_, page_, PROT_NONE);
    mprotect(base_ + 3 * page_, page_, PROT_NONE);
  }
  // Copies units (terminator included) so that they end pad bytes before page i's end.
  template <class Unit>
  Unit* Place(int i, const std::vector<Unit>& units, size_t pad) {
    size_t bytes = units.size() * sizeof(Unit);
    if (bytes + pad > page_) std::abort();
    // Text 0 ends at one page from the base and text 1 at three. With 4096-byte pages and no pad,
    // narrow "abc" and its terminator fill offsets 4092 to 4095, and offset 4096 faults.
    uint8_t* end = base_ + (2 * i + 1) * page_ - pad;
    std::memset(end, 0, pad);
    std::memcpy(end - bytes, units.data(), bytes);
    return reinterpret_cast<Unit*>(end - bytes);
  }

 private:
  size_t page_;
  uint8_t* base_;
};

GuardedPages& Pages() {
  static GuardedPages pages;
  return pages;
}

constexpr uint32_t kMasks[] = {0x01, 0x02, 0x0C, 0x40, 0x80, 0xFF};

// s is writable and t is not. The conversions of s without a destination, the trim and the token
// scan come after the searches and compares, so that those still see the text as the input gave
// it.
void Narrow(HLOCALE h, char* s, const char* t, uint8_t ch, uint32_t mask, uint8_t n) {
  char copy[4096];
  QXN_StrLen(s);
  QXN_BufferLen(s, n);
  QXN_StrCpy(copy, s);
  QXN_StrnCpy(copy, s, n);
  QXN_StrChr(s, ch);
  QXN_StrChrLast(s, ch);
  QXN_StrChri(h, s, ch);
  QXN_StrStr(s, t);
  QXN_StrStri(h, s, t);
  QXN_StrScanForChars(s, t);
  QXN_StrScanForClass(h, s, mask, 1);
  QXN_IsStrClass(h, s, mask);
  QXN_StrMatch(h, s, t);
  QXN_StrnMatch(h, s, t, n);
  QXN_StrMatchi(h, s, t);
  QXN_QStrMatchi(h, s, t);
  QXN_QStrnMatchi(h, s, t, n);
  QXN_StrUpperEx(h, copy, s, sizeof(copy) - 1);
  QXN_StrUpper(h, s);
  QXN_StrnLower(h, s, n);
  QXN_StrTrimClassEnd(h, s, mask);
  // The first call names the text; the later ones pass null to continue in it until no token is
  // left.
  for (char* token = QXN_StrScanForTokens(s, t); token != nullptr; token = QXN_StrScanForTokens(nullptr, t)) {
  }
}

void Wide(HLOCALE h, QXWCHAR* s, const QXWCHAR* t, uint16_t ch, uint32_t mask, uint8_t n) {
  QXWCHAR copy[2048];
  QXW_StrLen(s);
  QXW_BufferLen(s, n);
  QXW_StrCpy(copy, s);
  QXW_StrnCpy(copy, s, n);
  QXW_StrChr(s, ch);
  QXW_StrChrLast(s, ch);
  QXW_StrChri(h, s, ch);
  QXW_StrStr(s, t);
  QXW_StrStri(h, s, t);
  QXW_StrScanForChars(s, t);
  QXW_StrScanForClass(h, s, mask, 1);
  QXW_IsStrClass(h, s, mask);
  QXW_StrMatch(h, s, t);
  QXW_StrnMatch(h, s, t, n);
  QXW_StrMatchi(h, s, t);
  QXW_QStrMatchi(h, s, t);
  QXW_QStrnMatchi(h, s, t, n);
  // The size counts units, not bytes: copy holds 2048, and the byte size used in Narrow would
  // reach past it here.
  QXW_StrUpperEx(h, copy, s, 2047);
  QXW_StrUpper(h, s);
  QXW_StrTrimClassEnd(h, s, mask);
  for (QXWCHAR* token = QXW_StrScanForTokens(s, t); token != nullptr; token = QXW_StrScanForTokens(nullptr, t)) {
  }
}

// Nearly every call takes the locale, even for lengths and plain searches, because where a
// character ends depends on its lead bytes.
void Multi(HLOCALE h, char* s, const char* t, uint16_t ch, uint32_t mask, uint8_t n) {
  char copy[4096];
  QXM_StrLen(h, s);
  QXM_BufferLen(h, s, n);
  QXM_StrCpy(copy, s);
  QXM_StrnCpy(h, copy, s, n);
  QXM_StrChr(h, s, ch);
  QXM_StrChrLast(h, s, ch);
  QXM_StrChri(h, s, ch);
  QXM_StrStr(h, s, t);
  QXM_StrStri(h, s, t);
  QXM_StrScanForChars(h, s, t);
  QXM_StrScanForClass(h, s, mask, 1);
  QXM_IsStrClass(h, s, mask);
  QXM_StrMatch(h, s, t);
  QXM_StrnMatch(h, s, t, n);
  QXM_StrMatchi(h, s, t);
  QXM_QStrMatchi(h, s, t);
  QXM_QStrnMatchi(h, s, t, n);
  QXM_StrUpperEx(h, copy, s, sizeof(copy) - 1);
  QXM_StrUpper(h, s);
  QXM_StrTrimClassEnd(h, s, mask);
  // The loop reads at p after each step. A step that jumped over the terminator would land on the
  // unreadable page, and that read would fault.
  for (const char* p = s; *p != 0;) p = QX_NextChar(h, p);
  for (char* token = QXM_StrScanForTokens(h, s, t); token != nullptr; token = QXM_StrScanForTokens(h, nullptr, t)) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Keeps each text with its terminator inside one page, which Place insists on, and inside the
  // copy buffers of 4096 bytes or 2048 wide units.
  if (size > 3000) return 0;
  std::vector<HLOCALE>& locales = Locales();
  qxw32_fuzz::FuzzInput input(data, size);
  // The three system locales come first, then those of kBases, six in all: byte 7 picks index 1,
  // the wide system locale.
  HLOCALE h = locales[input.Byte() % locales.size()];
  uint8_t choice = input.Byte();
  uint16_t ch = input.U16();
  uint8_t n = input.Byte();
  // The choice byte wraps around the six masks, so 7 selects index 1, which is 0x02.
  uint32_t mask = kMasks[choice % (sizeof(kMasks) / sizeof(kMasks[0]))];
  // The first 0xFF byte divides the texts. Without one, the second text is empty and only its
  // terminator is placed.
  std::string first = input.Part(), second = input.Rest();
  GuardedPages& pages = Pages();
  const size_t pad = 0;
  switch (qxw32::ToLocale(h)->variant()) {
    case qxw32::Variant::kNarrow:
      // Narrow takes the low byte of ch, which is the first of its two input bytes: 0x4161 becomes
      // 0x61.
      Narrow(h, pages.Place(0, qxw32_fuzz::Terminated<char>(first), pad),
             pages.Place(1, qxw32_fuzz::Terminated<char>(second), 0), static_cast<uint8_t>(ch), mask, n);
      break;
    case qxw32::Variant::kWide:
      Wide(h, pages.Place(0, qxw32_fuzz::Terminated<QXWCHAR>(first), pad),
           pages.Place(1, qxw32_fuzz::Terminated<QXWCHAR>(second), 0), ch, mask, n);
      break;
    case qxw32::Variant::kMulti:
      Multi(h, pages.Place(0, qxw32_fuzz::Terminated<char>(first), pad),
            pages.Place(1, qxw32_fuzz::Terminated<char>(second), 0), ch, mask, n);
      break;
  }
  return 0;
}
