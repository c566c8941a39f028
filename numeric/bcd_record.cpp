/*
 * Converts between a record with one character per digit and one with two digits to a byte, whose
 * sign, flag and scale share another byte. Both directions clear the output, then convert no more
 * digits than the maximum. A bad digit clears the output again, so no partial number remains.
 */
#include "numeric/bcd_record.h"

#include <cstring>

#include "qxw32/base.h"

namespace qxw32 {
namespace {

bool IsZeroOrOne(int32_t value) { return value == 0 || value == 1; }

}  // namespace

int32_t PackBCD(const QXBCDStr& str, QXBCD* bcd) {
  std::memset(bcd, 0, sizeof(*bcd));
  if (!IsZeroOrOne(str.sign) || !IsZeroOrOne(str.flag) || str.scale > kBCDMaxScale) return QXERR_INVALID_ARGUMENT;
  int count = str.digitCount < kBCDMaxDigits ? str.digitCount : kBCDMaxDigits;
  // A pair at a time; the low nibble of an odd count's last byte stays 0.
  for (int i = 0; i < count; i += 2) {
    // The result is unsigned, so a character below '0' wraps to a huge value and the one test
    // against 9 rejects it too.
    unsigned high = static_cast<unsigned char>(str.digits[i]) - '0';
    unsigned low = i + 1 < count ? static_cast<unsigned char>(str.digits[i + 1]) - '0' : 0;
    if (high > 9 || low > 9) {
      std::memset(bcd, 0, sizeof(*bcd));
      return QXERR_INVALID_ARGUMENT;
    }
    // Digits "123" become the bytes 0x12 and 0x30.
    bcd->digits[i / 2] = static_cast<uint8_t>(high << 4 | low);
  }
  bcd->digitCount = static_cast<uint8_t>(count);
  bcd->signScale = static_cast<uint8_t>((str.sign != 0 ? QX_BCD_SIGN_BIT : 0) | (str.flag != 0 ? QX_BCD_FLAG_BIT : 0) |
                                        str.scale);
  return str.digitCount > kBCDMaxDigits ? QXERR_CONVERSION_OVERFLOW : QXERR_OK;
}

int32_t UnpackBCD(const QXBCD& bcd, QXBCDStr* str) {
  std::memset(str, 0, sizeof(*str));
  int count = bcd.digitCount < kBCDMaxDigits ? bcd.digitCount : kBCDMaxDigits;
  // Only nibbles within the count are checked; the padding nibble of an odd count is never looked
  // at.
  for (int i = 0; i < count; ++i) {
    uint8_t pair = bcd.digits[i / 2];
    uint8_t nibble = i % 2 == 0 ? pair >> 4 : pair & 0x0F;
    if (nibble > 9) {
      std::memset(str, 0, sizeof(*str));
      return QXERR_INVALID_ARGUMENT;
    }
    str->digits[i] = static_cast<char>('0' + nibble);
  }
  str->digitCount = static_cast<uint8_t>(count);
  str->sign = (bcd.signScale & QX_BCD_SIGN_BIT) != 0 ? 1 : 0;
  str->flag = (bcd.signScale & QX_BCD_FLAG_BIT) != 0 ? 1 : 0;
  str->scale = bcd.signScale & QX_BCD_SCALE_MASK;
  return bcd.digitCount > kBCDMaxDigits ? QXERR_CONVERSION_OVERFLOW : QXERR_OK;
}

}  // namespace qxw32
