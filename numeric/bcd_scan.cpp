#include "numeric/bcd_scan.h"

#include <algorithm>
#include <cstring>

#include "numeric/bcd_record.h"
#include "numeric/number_text.h"
#include "qxw32/base.h"

namespace qxw32 {
namespace {

// The digits as collected, at most 64. When they are full, a leading zero makes room for the
// next digit, as it carries no value; otherwise the digit is dropped and the number is cut.
class BCDDigits {
 public:
  void Integer(int digit) {
    if (Add(digit)) return;
    ++dropped_integer_digits_;
  }
  void Fraction(int digit) {
    if (Add(digit)) ++fraction_digits_;
  }

  // Moves the power of ten into the scale: zeros appended for a scale below 0, trailing digits
  // dropped for one above 63 (scale 0 once none is left), and leading zeros so that the digits
  // reach the decimal point. Answers the scale.
  int Normalize(int32_t exponent) {
    int64_t scale = static_cast<int64_t>(fraction_digits_) - exponent - dropped_integer_digits_;
    if (scale < 0) {
      if (!AppendZeros(-scale)) {
        cut_ = true;
        return 0;
      }
      scale = 0;
    }
    for (; scale > kBCDMaxScale; --scale) {
      if (count_ == 0) return 0;
      cut_ |= digits_[--count_] != '0';
    }
    if (count_ < scale) {
      int zeros = static_cast<int>(scale) - count_;
      std::memmove(digits_ + zeros, digits_, static_cast<size_t>(count_));
      std::memset(digits_, '0', static_cast<size_t>(zeros));
      count_ += zeros;
    }
    return static_cast<int>(scale);
  }

  int count() const { return count_; }
  const char* digits() const { return digits_; }
  bool cut() const { return cut_; }

 private:
  bool MakeRoom() {
    if (count_ < kBCDMaxDigits) return true;
    if (digits_[0] != '0') return false;
    std::memmove(digits_, digits_ + 1, static_cast<size_t>(count_ - 1));
    --count_;
    return true;
  }
  // Appends zeros, dropping leading zeros to make room, in one move however many there are (an
  // exponent can ask for a million). False, the digits full, once a digit other than 0 would
  // have to go.
  bool AppendZeros(int64_t zeros) {
    int leading = 0;
    while (leading < count_ && digits_[leading] == '0') ++leading;
    // Zeros only: those appended lead too, so the digits just fill up.
    if (leading == count_) {
      count_ = static_cast<int>(std::min<int64_t>(count_ + zeros, kBCDMaxDigits));
      std::memset(digits_, '0', static_cast<size_t>(count_));
      return true;
    }
    const int64_t excess = count_ + zeros - kBCDMaxDigits;
    const int drop = static_cast<int>(std::clamp<int64_t>(excess, 0, leading));
    std::memmove(digits_, digits_ + drop, static_cast<size_t>(count_ - drop));
    count_ -= drop;
    const int added = static_cast<int>(std::min<int64_t>(zeros, kBCDMaxDigits - count_));
    std::memset(digits_ + count_, '0', static_cast<size_t>(added));
    count_ += added;
    return excess <= leading;
  }
  bool Add(int digit) {
    if (!MakeRoom()) {
      cut_ = true;
      return false;
    }
    digits_[count_++] = static_cast<char>('0' + digit);
    return true;
  }

  char digits_[kBCDMaxDigits];
  int count_ = 0;
  int fraction_digits_ = 0;
  int64_t dropped_integer_digits_ = 0;
  bool cut_ = false;
};

}  // namespace

template <Variant V>
int32_t ScanBCD(const CLocale* locale, const UnitOf<V>* text, QXBCD* bcd) {
  std::memset(bcd, 0, sizeof(*bcd));
  // The digits are those of the built-in C/POSIX classes, whatever the locale classes.
  DigitReader<V> digits(locale, DigitSet::kAscii);
  NumberLayout<V> layout = ReadNumberLayout<V>(locale, text, ExponentSearch::kIgnoringCase, digits);
  if (layout.first_digit == nullptr) return QXERR_INVALID_ARGUMENT;
  BCDDigits number;
  const UnitOf<V>* end = WalkDigits(digits, layout, layout.first_digit, number);
  if (end == nullptr) return QXERR_INVALID_ARGUMENT;
  // Unlike the floating forms, an exponent text without digits is no error: it is not read.
  int32_t exponent = 0;
  if (layout.exponent_start != nullptr && end == layout.exponent_start) ReadExponent(digits, layout, &exponent);

  QXBCDStr str;
  std::memset(&str, 0, sizeof(str));
  str.sign = layout.negative ? 1 : 0;
  str.scale = static_cast<uint8_t>(number.Normalize(exponent));
  str.digitCount = static_cast<uint8_t>(number.count());
  std::memcpy(str.digits, number.digits(), static_cast<size_t>(number.count()));
  int32_t status = PackBCD(str, bcd);
  if (status != QXERR_OK) return status;
  return number.cut() ? QXERR_CONVERSION_OVERFLOW : QXERR_OK;
}

template int32_t ScanBCD<Variant::kNarrow>(const CLocale*, const char*, QXBCD*);
template int32_t ScanBCD<Variant::kWide>(const CLocale*, const char16_t*, QXBCD*);
template int32_t ScanBCD<Variant::kMulti>(const CLocale*, const char*, QXBCD*);

}  // namespace qxw32
