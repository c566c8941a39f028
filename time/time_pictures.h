// The host's date pictures ("dddd, MMMM dd, yyyy") as the library's time formats.
#pragma once

#include <cstddef>

namespace qxw32 {

class TMultiByte;

// Where a picture's conversion writes: the format, and the era year format that era pictures
// set.
template <class Unit>
struct PictureTarget {
  Unit* format;
  size_t format_units;
  Unit* era_year_format;
  size_t era_year_units;
};

// Converts a terminated host picture into target.format, cut to fit and terminated. Runs of
// M, d, y (up to five letters), W and n (up to three) and GG followed by n become conversions;
// system_names picks the system forms of month and day names; text in quotes is copied as it
// stands (a doubled quote is one quote) and '%' is doubled. With lead_bytes (Multibyte text) a
// lead byte and the byte after it are copied unchanged.
template <class Unit>
void ConvertPicture(const Unit* picture, const PictureTarget<Unit>& target, bool system_names,
                    const TMultiByte* lead_bytes);

// Whether a category name asks for the system forms of names: it begins with ja_JP, zh_TW,
// zh_CN or ko_KR.
bool WantsSystemNames(const char* category_name);

}  // namespace qxw32
