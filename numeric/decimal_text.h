// A scanned decimal number as a plain text that the standard conversions round correctly:
// its significant digits as an integer and a power of ten ("12345e-3"). Digits beyond
// kMaxDigits are dropped, and a final 1 stands for any non-zero digit among them: no halfway
// point of a binary type with kMaxDigits significant digits or fewer lies that far out, so the
// rounding stays the same as with every digit.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qxw32 {

template <size_t kMaxDigits>
class DecimalText {
 public:
  // Leading zeros are not significant; integer digits beyond the limit scale the number.
  void Integer(int digit) {
    if (count_ == 0 && digit == 0) return;
    if (count_ < kMaxDigits) {
      text_[count_++] = static_cast<char>('0' + digit);
    } else {
      sticky_ |= digit != 0;
      ++exponent_;
    }
  }
  void Fraction(int digit) {
    if (count_ == 0 && digit == 0) {
      --exponent_;
    } else if (count_ < kMaxDigits) {
      text_[count_++] = static_cast<char>('0' + digit);
      --exponent_;
    } else {
      sticky_ |= digit != 0;
    }
  }

  bool zero() const { return count_ == 0; }

  // The number as integer * 10^power when every digit was kept and there are at most 19 of
  // them, so that the integer is exact in 64 bits; false otherwise.
  bool AsSmallInteger(int32_t exponent, uint64_t* integer, int64_t* power) const {
    if (sticky_ || count_ > 19) return false;
    uint64_t value = 0;
    for (size_t i = 0; i < count_; ++i) value = value * 10 + static_cast<uint64_t>(text_[i] - '0');
    *integer = value;
    *power = exponent_ + exponent;
    return true;
  }

  // The terminated text with exponent added to the power of ten; *end receives its end. An
  // exponent far beyond every type's range is held at a bound that stays beyond it.
  const char* Finish(int32_t exponent, const char** end) {
    size_t n = count_;
    int64_t power = exponent_ + exponent;
    if (sticky_) {
      text_[n++] = '1';
      --power;
    }
    magnitude_ = static_cast<int64_t>(n) + power;
    constexpr int64_t kBound = 99999999;
    if (power > kBound) power = kBound;
    if (power < -kBound) power = -kBound;
    text_[n++] = 'e';
    // By hand rather than with std::to_chars, whose integer templates the library would
    // otherwise instantiate, and export, itself.
    if (power < 0) text_[n++] = '-';
    uint64_t magnitude = power < 0 ? static_cast<uint64_t>(-power) : static_cast<uint64_t>(power);
    char digits[8];
    size_t count = 0;
    do {
      digits[count++] = static_cast<char>('0' + magnitude % 10);
      magnitude /= 10;
    } while (magnitude != 0);
    while (count != 0) text_[n++] = digits[--count];
    text_[n] = '\0';
    *end = text_ + n;
    return text_;
  }

  // After Finish: the number lies in [10^(magnitude - 1), 10^magnitude).
  int64_t magnitude() const { return magnitude_; }

 private:
  // The digits, the sticky digit, "e", a sign, eight exponent digits and the terminator.
  char text_[kMaxDigits + 1 + 1 + 1 + 8 + 1];
  size_t count_ = 0;
  int64_t exponent_ = 0;
  int64_t magnitude_ = 0;
  bool sticky_ = false;
};

// Significant digits beyond which no input changes the rounding: the longest exact halfway
// point between two neighbours has 767 digits for double and about 11515 for the 80-bit extended type
// (its smallest subnormal is 2^-16445), with some to spare.
constexpr size_t kDoubleDigits = 800;
constexpr size_t kExtendedDigits = 11600;

}  // namespace qxw32
