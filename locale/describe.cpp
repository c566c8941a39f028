// Describing locales: by position in a library, by name, by handle, and their category records.
#include <cstring>

#include "ctype/string_words.h"
#include "frame/client.h"
#include "frame/system.h"
#include "library/locale_search.h"
#include "locale/locale.h"
#include "locale/open.h"
#include "platform/host.h"

using namespace qxw32;

namespace {

template <size_t N>
void CopyField(char (&destination)[N], const char* source, size_t source_capacity) {
  // An unterminated source is read no further than its capacity, and longer text is cut to N - 1
  // characters to leave room for the terminator.
  size_t length = BoundedUnitLength(source, source_capacity);
  if (length >= N) length = N - 1;
  std::memcpy(destination, source, length);
  destination[length] = '\0';
}

// The character-set part of a locale name: after the first "." up to ";", "@" or the end.
void CharacterSetOfName(const char* name, size_t capacity, char (&out)[32]) {
  // "en_US.UTF-8@euro" gives "UTF-8"; a name without a dot gives an empty string. The cleared
  // buffer and the limit of 31 characters keep the result terminated.
  std::memset(out, 0, sizeof(out));
  const char* dot = FindUnit(name, '.', capacity);
  if (dot == nullptr) return;
  size_t i = 0;
  for (const char* p = dot + 1; p < name + capacity && *p != '\0' && *p != ';' && *p != '@' && i + 1 < sizeof(out); ++p) {
    out[i++] = *p;
  }
}

void Describe(const OpenWork& work, QXLocaleDetails* details) {
  const QXLocaleInfo& info = work.description->info;
  std::memcpy(details->version, info.version, sizeof(details->version));
  CopyField(details->name, info.name, sizeof(info.name));
  CopyField(details->description, info.description, sizeof(info.description));
  if (work.library_path != nullptr) {
    // The path is a terminated string rather than a fixed field, so its capacity is its own length
    // plus the terminator.
    CopyField(details->libraryName, work.library_path, UnitLength(work.library_path) + 1);
  }
  CharacterSetOfName(info.name, sizeof(info.name), details->characterSetName);
  details->position = work.locale_position;
  details->variant = info.variant;
  details->categoryMask = info.categoryMask;
  details->minCharSize = info.minCharSize;
  details->maxCharSize = info.maxCharSize;
}

// Describes the locale the search found, with the record counts of the categories it holds;
// the counts of categories it lacks are not written.
void DescribeWithCounts(OpenWork& work, QXLocaleDetails* details) {
  // Describe comes first because the loop below tests the categoryMask it stores. When the counts
  // cannot be read, the description stands without them.
  Describe(work, details);
  uint16_t counts[kCategoryCount] = {};
  if (CountCategoryRecords(work, counts) != QXERR_OK) return;
  for (int i = 0; i < kCategoryCount; ++i) {
    if (details->categoryMask & CategoryBit(i)) details->recordCounts[i] = counts[i];
  }
}

// Callers hold the host lock, as the search runs in the one OpenWork of the locale system. Each
// step runs only if the one before succeeded, but EndOpenWork follows BeginOpenWork whatever the
// status.
int32_t DescribeNamed(const char* name, QXLocaleDetails* details) {
  Client* client = CurrentClient();
  if (client == nullptr) return QXERR_NO_CLIENT;
  OpenWork& work = LocaleSystem().open_work;
  int32_t status = BeginOpenWork(work, client, name, 0);
  if (status == QXERR_OK) status = FindLocaleByName(work);
  if (status == QXERR_OK) DescribeWithCounts(work, details);
  EndOpenWork(work);
  return status;
}

// Starts a description of the position-th locale of the library at path.
int32_t FindAtPosition(OpenWork& work, Client* client, const char* path, uint16_t position) {
  // Starting from a fresh OpenWork drops what an earlier search left in it. Callers run
  // EndOpenWork even when this fails.
  work = OpenWork{};
  work.client = client;
  work.description = new (std::nothrow) LocaleDescription();
  if (work.description == nullptr) return QXERR_NO_MEMORY;
  return FindLocaleAtPosition(work, path, position);
}

}  // namespace

extern "C" {

QXW32_API int32_t QXAPI QX_GetNamedLocaleInfo(const char* name, QXLocaleDetails* details) {
  if (name == nullptr || details == nullptr) return QXERR_INVALID_ARGUMENT;
  host::Lock lock;
  return DescribeNamed(name, details);
}

QXW32_API int32_t QXAPI QX_GetHlocaleInfo(HLOCALE h, QXLocaleDetails* details) {
  if (h == nullptr || details == nullptr) return QXERR_INVALID_ARGUMENT;
  host::Lock lock;
  // Describe and the count step leave some fields unwritten, such as the counts of categories the
  // locale lacks, so those read as zero.
  std::memset(details, 0, sizeof(*details));
  TLocale* locale = ToTLocale(h);
  // The extra byte ends a name that fills its whole field.
  char name[sizeof(QXLocaleInfo::name) + 1] = {};
  std::memcpy(name, locale->description.name, sizeof(QXLocaleInfo::name));
  // The status is not passed on: if the name is not found, the caller gets fullName with the rest
  // zero.
  DescribeNamed(name, details);
  details->fullName = locale->full_name;
  return QXERR_OK;
}

QXW32_API int32_t QXAPI QX_GetLocaleInfo(unsigned short index, QXLocaleDetails* details, const QXLibraryInfo* library) {
  if (details == nullptr || library == nullptr) return QXERR_INVALID_ARGUMENT;
  host::Lock lock;
  Client* client = CurrentClient();
  if (client == nullptr) return QXERR_NO_CLIENT;
  std::memset(details, 0, sizeof(*details));
  // The path is copied as a full field, so the extra zero byte guarantees a terminator.
  char path[QX_PATH_SIZE + 1] = {};
  std::memcpy(path, library->path, QX_PATH_SIZE);
  OpenWork& work = LocaleSystem().open_work;
  int32_t status = FindAtPosition(work, client, path, index);
  if (status == QXERR_OK) DescribeWithCounts(work, details);
  EndOpenWork(work);
  return status;
}

QXW32_API int32_t QXAPI QX_GetCategoryInfo(const QXLocaleDetails* details, unsigned short categoryBit,
                                           unsigned short recordNumber, QXCategoryInfo* info) {
  if (details == nullptr || info == nullptr) return QXERR_INVALID_ARGUMENT;
  host::Lock lock;
  Client* client = CurrentClient();
  if (client == nullptr) return QXERR_NO_CLIENT;
  char path[QX_PATH_SIZE + 1] = {};
  std::memcpy(path, details->libraryName, QX_PATH_SIZE);
  OpenWork& work = LocaleSystem().open_work;
  // Here details is input: its libraryName and position, as an earlier description filled them,
  // pick the locale whose records are read.
  int32_t status = FindAtPosition(work, client, path, details->position);
  QXCategoryRecord record{};
  if (status == QXERR_OK) status = ReadCategoryRecordByNumber(work, categoryBit, recordNumber, &record);
  if (status == QXERR_OK) {
    std::memset(info, 0, sizeof(*info));
    CopyField(info->name, record.name, sizeof(record.name));
    CopyField(info->description, record.description, sizeof(record.description));
    info->categoryBit = categoryBit;
    info->recordNumber = recordNumber;
    info->defaultFlag = record.defaultFlag;
    info->builtinFlag = record.builtinFlag;
    // The size counts the record itself, so a size of 100 with the 70-byte record means 30 bytes
    // of payload. A smaller size, or another category, leaves the zero from the memset.
    if (categoryBit == QXC_userdef && record.size >= sizeof(QXCategoryRecord)) info->payloadSize = record.size - sizeof(QXCategoryRecord);
  }
  EndOpenWork(work);
  return status;
}

}  // extern "C"
