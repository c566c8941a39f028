#include "numeric/decimal_digits.h"

#include <cstring>

#include "qxw32/base.h"

namespace qxw32 {
namespace {

// Keeps the first keep digits (none when keep is 0 or less) and rounds by the first one dropped.
void RoundAt(DecimalDigits& number, int keep) {
  if (keep >= number.count) return;
  bool up = keep >= 0 && number.digits[keep] >= '5';
  if (keep < 0) keep = 0;
  number.count = keep;
  if (!up) return;
  int i = keep - 1;
  for (; i >= 0 && number.digits[i] == '9'; --i) number.digits[i] = '0';
  if (i >= 0) {
    ++number.digits[i];
    return;
  }
  // Every kept digit was 9, or none was kept: a new leading 1 before them.
  std::memmove(number.digits + 1, number.digits, static_cast<size_t>(keep));
  number.digits[0] = '1';
  ++number.count;
  ++number.point;
}

}  // namespace

int32_t DigitsFromBCD(const QXBCD& bcd, DecimalDigits* out) {
  *out = DecimalDigits{};
  QXBCDStr str;
  int32_t status = UnpackBCD(bcd, &str);
  if (status == QXERR_INVALID_ARGUMENT) return status;
  int first = 0;
  while (first < str.digitCount && str.digits[first] == '0') ++first;
  out->negative = str.sign != 0;
  out->count = str.digitCount - first;
  out->point = str.digitCount - str.scale - first;
  std::memcpy(out->digits, str.digits + first, static_cast<size_t>(out->count));
  if (out->count == 0) out->point = 0;
  return status;
}

void RoundToFractionDigits(DecimalDigits& number, int fraction_digits) {
  RoundAt(number, number.point + fraction_digits);
}

// A carry's new leading 1 is followed by zeros only: the last of them goes, so that the count
// stays the significant digits asked for.
void RoundToSignificantDigits(DecimalDigits& number, int significant_digits) {
  int keep = significant_digits < 1 ? 1 : significant_digits;
  RoundAt(number, keep);
  if (number.count > keep) number.count = keep;
}

}  // namespace qxw32
