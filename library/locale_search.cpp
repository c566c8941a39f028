#include "library/locale_search.h"

#include "frame/client.h"
#include "qxw32/base.h"

namespace qxw32 {

// No library file can be read yet: a client's library list stays empty, so every search ends
// as a search without libraries does.
int32_t FindLocaleByName(OpenWork& work) {
  (void)work;
  return QXERR_LIBRARY_NOT_FOUND;
}

int32_t FindLocaleAtPosition(OpenWork&, const char*, uint16_t) { return QXERR_LIBRARY_OPEN; }

int32_t PositionOnCategoryRecord(OpenWork&, uint16_t) { return QXERR_LIBRARY_READ; }

int32_t CountCategoryRecords(OpenWork&, uint16_t*) { return QXERR_LIBRARY_READ; }

int32_t ReadCategoryRecordByNumber(OpenWork&, uint16_t, uint16_t, QXCategoryRecord*) { return QXERR_LIBRARY_READ; }

void CloseLibrary(OpenWork& work) { work.library = nullptr; }

}  // namespace qxw32
