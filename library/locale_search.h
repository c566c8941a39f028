// Finding a locale in the client's locale library files and positioning on its category
// records. Every operation runs under the global lock and works in the open-work area.
#pragma once

#include <cstdint>

#include "locale/open_work.h"

namespace qxw32 {

// Searches the current library, then the others, for the requested name's base. On success the
// library stays open in work.library, work.description holds the locale's description and
// work.library_path the library's path.
int32_t FindLocaleByName(OpenWork& work);
// Opens the library at path and reads the description of its position-th locale entry.
int32_t FindLocaleAtPosition(OpenWork& work, const char* library_path, uint16_t position);
// Positions work.library on the record of the category bit that the requested name selects and
// holds the record in work.category_record.
int32_t PositionOnCategoryRecord(OpenWork& work, uint16_t bit);
// The number of records of every category the description holds.
int32_t CountCategoryRecords(OpenWork& work, uint16_t counts[8]);
// Reads the records of a category section up to the numbered one (from 1; a number beyond the
// count gives the last record).
int32_t ReadCategoryRecordByNumber(OpenWork& work, uint16_t bit, uint16_t number, QXCategoryRecord* record);
void CloseLibrary(OpenWork& work);

}  // namespace qxw32
