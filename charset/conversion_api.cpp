// Exported conversion operations.
#include <atomic>
#include <cstring>

#include "charset/character_set.h"
#include "charset/conversion.h"
#include "charset/conversion_handles.h"
#include "charset/conversion_registry.h"
#include "frame/client.h"
#include "frame/thread.h"
#include "locale/locale.h"
#include "platform/host.h"
#include "platform/resources.h"
#include "qxw32/charset.h"
#include "qxw32/conversion.h"

using namespace qxw32;

namespace {

// String resource id of the class name with index 0; index 3, for example, is read from id 203.
constexpr uint32_t kFirstClassName = 200;

// The handle given out is the value of the handle field, not the address of the object. Ready
// later finds the conversion again by that value.
HCONVERSION ToHandle(const TConversion* conversion) {
  return reinterpret_cast<HCONVERSION>(const_cast<void*>(conversion->handle));
}

// The calling client's open conversion behind handle, or null. The lock must be held.
TConversion* Ready(const void* handle) {
  TConversion* conversion = FindClientConversion(CurrentClient(), handle);
  return conversion != nullptr && conversion->valid && conversion->engine != nullptr ? conversion : nullptr;
}

// Checks the arguments and runs the engine of a conversion that stays alive meanwhile.
int32_t RunEngine(TConversion* conversion, ConvertMode mode, void* destination, unsigned short size,
                  const void* source, unsigned short* count) {
  // A null conversion is an expected input here: Ready answers null for an unknown handle. These
  // tests come before the argument checks, so a bad handle with a null buffer reports not ready.
  if (conversion == nullptr || !conversion->valid || conversion->engine == nullptr) return QXERR_CONVERSION_NOT_READY;
  // Only kString may come without a count, because the engine reads and writes *count in the other
  // two modes.
  if (destination == nullptr || source == nullptr || (mode != ConvertMode::kString && count == nullptr)) {
    return QXERR_INVALID_ARGUMENT;
  }
  // The size is in bytes for every target set. The count goes in as the limit of source characters
  // and comes back as the number consumed, also when the engine stops with an error.
  ConvertRequest request{mode, static_cast<uint8_t*>(destination), size, static_cast<const uint8_t*>(source), count};
  return conversion->engine(*conversion, request);
}

// A conversion reads only what its open built, so a registered thread converts without the
// lock; a thread the frame could not register converts under it.
int32_t Convert(const void* handle, ConvertMode mode, void* destination, unsigned short size, const void* source,
                unsigned short* count) {
  if (handle == nullptr) return QXERR_CONVERSION_NOT_READY;
  if (Thread* thread = CurrentThread()) {
    // The use object must outlive the engine call, so the call stays inside this block.
    ConversionUse use(thread, handle);
    return RunEngine(use.conversion(), mode, destination, size, source, count);
  }
  // Ready needs the lock, and the conversion it finds is used until the engine returns, so the
  // lock is held over the whole conversion.
  host::Lock lock;
  return RunEngine(Ready(handle), mode, destination, size, source, count);
}

// In place, each result byte overwrites the byte it came from, so both sets must take one byte per
// character. The sets are checked before the text: null text with a multibyte set reports not
// single byte.
int32_t ConvertInPlaceWith(TConversion* conversion, char* text, long length) {
  if (conversion == nullptr || !conversion->valid || conversion->engine == nullptr) return QXERR_CONVERSION_NOT_READY;
  if (!conversion->source->IsSingleByte() || !conversion->target->IsSingleByte()) {
    return QXERR_CONVERSION_NOT_SINGLE_BYTE;
  }
  if (text == nullptr) return QXERR_INVALID_ARGUMENT;
  // A negative length runs to the terminator. A byte that neither maps nor has a replacement stays
  // as it was, and the result is then QXERR_CONVERSION_INCOMPLETE, with the remaining bytes still
  // converted.
  return qxw32::ConvertInPlace(*conversion, reinterpret_cast<uint8_t*>(text), length);
}

int32_t ConvertInPlace(const void* handle, char* text, long length) {
  if (handle == nullptr) return QXERR_CONVERSION_NOT_READY;
  if (Thread* thread = CurrentThread()) {
    ConversionUse use(thread, handle);
    return ConvertInPlaceWith(use.conversion(), text, length);
  }
  host::Lock lock;
  return ConvertInPlaceWith(Ready(handle), text, length);
}

// The locale handle when the calling client holds it, else null. The lock must be held.
CLocale* ClientLocale(Client* client, HLOCALE h) {
  // The handle is first searched for in the client's own list and turned into a locale only when
  // found there, so a handle the list lacks gives null.
  if (client == nullptr || h == nullptr) return nullptr;
  return FindByPayload(client->locale_head, reinterpret_cast<const void*>(h)) != nullptr ? ToLocale(h) : nullptr;
}

// Closes both conversions of a pair of handles, answering the first failure.
int32_t ClosePair(Client* client, const void* from_locale, const void* to_locale) {
  // The second close is tried even when the first fails. A null handle counts as closed, so a pair
  // of nulls answers QXERR_OK.
  int32_t first = from_locale != nullptr ? CloseConversion(client, from_locale) : QXERR_OK;
  int32_t second = to_locale != nullptr ? CloseConversion(client, to_locale) : QXERR_OK;
  return first != QXERR_OK ? first : second;
}

// A null result, from a null handle or an empty field, makes Convert answer
// QXERR_CONVERSION_NOT_READY.
const void* LocaleConversion(HLOCALE h, bool from_locale) {
  if (h == nullptr) return nullptr;
  CLocale* locale = ToLocale(h);
  return from_locale ? locale->conversion_from_locale : locale->conversion_to_locale;
}

// Keeps at most 31 of the 32 units, so the last one is zero, and clears the rest so that no tail
// of a longer earlier text remains.
void CopyUnits(char16_t* field, const QXWCHAR* text) {
  size_t i = 0;
  for (; i + 1 < kClassTextUnits && text[i] != 0; ++i) field[i] = text[i];
  for (; i < kClassTextUnits; ++i) field[i] = 0;
}

// Cuts the name to the field, which must hold QX_CONVERSION_NAME_SIZE bytes, and terminates it in
// either case.
void CopyName(char* field, const char* name) {
  size_t n = strnlen(name, QX_CONVERSION_NAME_SIZE - 1);
  std::memcpy(field, name, n);
  field[n] = '\0';
}

}  // namespace

extern "C" {

// Counts up to the first id without a string, so the class names must have consecutive ids; a name
// behind a gap is not counted.
QXW32_API unsigned short QXAPI QX_GetConversionCount(void) {
  host::Lock lock;
  unsigned short count = 0;
  while (host::LoadStringResource(kFirstClassName + count) != nullptr) ++count;
  return count;
}

QXW32_API unsigned short QXAPI QX_GetConversionName(unsigned short index, char* buffer, unsigned short size) {
  host::Lock lock;
  const char* name = host::LoadStringResource(kFirstClassName + index);
  if (name == nullptr || buffer == nullptr || size == 0) return 0;
  size_t n = std::strlen(name);
  // The zero size was turned away above, so size - 1 cannot wrap. With size 5 and a name of 8
  // characters, 4 are copied and the terminator goes into buffer[4].
  if (n > static_cast<size_t>(size) - 1) n = size - 1;
  std::memcpy(buffer, name, n);
  buffer[n] = '\0';
  return static_cast<unsigned short>(n);
}

QXW32_API int32_t QXAPI QX_OpenConversion(HCONVERSION* handle, const char* source, const char* target,
                                          const char* className) {
  if (handle == nullptr) return QXERR_INVALID_ARGUMENT;
  *handle = nullptr;
  host::Lock lock;
  Client* client = CurrentClient();
  if (client == nullptr) return QXERR_NO_CLIENT;
  TConversion* conversion = nullptr;
  int32_t status = OpenConversion(client, source, target, className, &conversion);
  // Written only on success; after every failure past the null check the caller's handle stays
  // null.
  if (status == QXERR_OK) *handle = ToHandle(conversion);
  return status;
}

QXW32_API int32_t QXAPI QX_CloseConversion(HCONVERSION handle) {
  // Closing a null handle succeeds, even for a caller without a client.
  if (handle == nullptr) return QXERR_OK;
  host::Lock lock;
  Client* client = CurrentClient();
  if (client == nullptr) return QXERR_NO_CLIENT;
  return CloseConversion(client, handle);
}

QXW32_API int32_t QXAPI QX_StrConvert(HCONVERSION h, void* destination, const void* source, unsigned short size) {
  return Convert(h, ConvertMode::kString, destination, size, source, nullptr);
}

// Stops at the terminator or after *count source characters, whichever comes first. On reaching
// the count it still writes a terminator if the destination has room for one.
QXW32_API int32_t QXAPI QX_StrnConvert(HCONVERSION h, void* destination, unsigned short size, const void* source,
                                       unsigned short* count) {
  return Convert(h, ConvertMode::kCounted, destination, size, source, count);
}

// Zeros are converted like other characters, so only the count or an error ends the run, and no
// terminator is added.
QXW32_API int32_t QXAPI QX_BufferConvert(HCONVERSION h, void* destination, unsigned short size, const void* source,
                                         unsigned short* count) {
  return Convert(h, ConvertMode::kBuffer, destination, size, source, count);
}

QXW32_API int32_t QXAPI QX_QStrConvert(HCONVERSION h, char* text) { return ConvertInPlace(h, text, -1); }

// The unsigned short never turns negative as a long, so exactly length bytes are processed, zeros
// included; length 0 changes nothing.
QXW32_API int32_t QXAPI QX_QStrnConvert(HCONVERSION h, char* text, unsigned short length) {
  return ConvertInPlace(h, text, length);
}

// Opens both directions before touching the pair the locale already has, so a failed open leaves
// that pair in use.
QXW32_API int32_t QXAPI QX_OpenLocaleConversions(HLOCALE h, const char* setName, const char* className) {
  host::Lock lock;
  Client* client = CurrentClient();
  if (client == nullptr) return QXERR_NO_CLIENT;
  CLocale* locale = ClientLocale(client, h);
  if (locale == nullptr) return QXERR_INVALID_HLOCALE;
  char locale_set[QX_CHARSET_NAME_SIZE];
  unsigned short named = QX_GetHlocaleCharacterSetName(h, locale_set);
  if (named != QXERR_OK) return named;
  TConversion* from_locale = nullptr;
  TConversion* to_locale = nullptr;
  int32_t status = OpenConversion(client, locale_set, setName, className, &from_locale);
  if (status != QXERR_OK) return status;
  status = OpenConversion(client, setName, locale_set, className, &to_locale);
  if (status != QXERR_OK) {
    // The locale does not refer to this conversion yet, so it has to be closed here or it would
    // stay open.
    CloseConversion(client, from_locale->handle);
    return status;
  }
  if (locale->conversion_from_locale != nullptr || locale->conversion_to_locale != nullptr) {
    status = ClosePair(client, locale->conversion_from_locale, locale->conversion_to_locale);
    if (status != QXERR_OK) {
      // The new pair was not stored in the locale, so it is closed before the error is returned.
      ClosePair(client, from_locale->handle, to_locale->handle);
      return status;
    }
  }
  locale->conversion_from_locale = from_locale->handle;
  locale->conversion_to_locale = to_locale->handle;
  return QXERR_OK;
}

// A locale whose two fields are null gives QXERR_OK, since ClosePair skips null handles.
QXW32_API int32_t QXAPI QX_CloseLocaleConversions(HLOCALE h) {
  host::Lock lock;
  Client* client = CurrentClient();
  if (client == nullptr) return QXERR_NO_CLIENT;
  CLocale* locale = ClientLocale(client, h);
  if (locale == nullptr) return QXERR_INVALID_HLOCALE;
  int32_t status = ClosePair(client, locale->conversion_from_locale, locale->conversion_to_locale);
  if (status == QXERR_OK) {
    locale->conversion_from_locale = nullptr;
    locale->conversion_to_locale = nullptr;
  }
  return status;
}

QXW32_API int32_t QXAPI QX_StrConvertFromLocale(HLOCALE h, void* destination, const void* source, unsigned short size) {
  return Convert(LocaleConversion(h, true), ConvertMode::kString, destination, size, source, nullptr);
}

QXW32_API int32_t QXAPI QX_StrConvertToLocale(HLOCALE h, void* destination, const void* source, unsigned short size) {
  return Convert(LocaleConversion(h, false), ConvertMode::kString, destination, size, source, nullptr);
}

// Here source comes before size, while QX_StrnConvert takes size before source.
QXW32_API int32_t QXAPI QX_StrnConvertFromLocale(HLOCALE h, void* destination, const void* source, unsigned short size,
                                                 unsigned short* count) {
  return Convert(LocaleConversion(h, true), ConvertMode::kCounted, destination, size, source, count);
}

QXW32_API int32_t QXAPI QX_StrnConvertToLocale(HLOCALE h, void* destination, const void* source, unsigned short size,
                                               unsigned short* count) {
  return Convert(LocaleConversion(h, false), ConvertMode::kCounted, destination, size, source, count);
}

QXW32_API int32_t QXAPI QX_GetConversionInfo(HCONVERSION h, ConversionInfo* info, unsigned short mode) {
  host::Lock lock;
  TConversion* conversion = Ready(h);
  if (conversion == nullptr) return QXERR_CONVERSION_NOT_READY;
  if (info == nullptr) return QXERR_INVALID_ARGUMENT;
  // Each conversion owns its definition, so a change made here does not reach other conversions of
  // the same class.
  TConversionDefinition& definition = *conversion->definition;
  if (mode == QX_CONVERSION_INFO_SET) {
    if (info->replacement != 0) {
      // Registered threads convert without the lock, hence the atomic store. Cells decided at open
      // keep the replacement they were built with; only codes still undecided pick up the new one.
      // A replacement of 0 leaves the old one.
      std::atomic_ref<uint16_t>(definition.replacement).store(info->replacement, std::memory_order_relaxed);
    }
    if (info->text1[0] != 0 && info->text2[0] != 0) CopyUnits(definition.texts[0], info->text1);
    CopyUnits(definition.texts[1], info->text2);
    return QXERR_OK;
  }
  // Clears the whole structure first, so the bytes behind the short names do not keep what the
  // caller had there.
  std::memset(info, 0, sizeof(*info));
  CopyName(info->className, definition.name);
  CopyName(info->sourceName, conversion->source_name);
  CopyName(info->targetName, conversion->target_name);
  info->sourceKind = conversion->source->Kind();
  info->targetKind = conversion->target->Kind();
  info->sourceFamily = ClassifyCharacterSetName(conversion->source_name);
  info->targetFamily = ClassifyCharacterSetName(conversion->target_name);
  // A plain read is enough, because the store above runs under the same lock.
  info->replacement = definition.replacement;
  for (size_t i = 0; i < kClassTextUnits; ++i) {
    info->text1[i] = definition.texts[0][i];
    info->text2[i] = definition.texts[1][i];
  }
  return QXERR_OK;
}

}  // extern "C"
