// The message module: one per process, loaded for a language and asked for the text of a status.
#include <cstdio>
#include <cstring>

#include "frame/memory.h"
#include "platform/host.h"
#include "platform/host_modules.h"
#include "qxw32/config.h"
#include "qxw32/messages.h"

using namespace qxw32;

namespace {

// Guarded by the global lock, so that no lookup runs while the module unloads.
struct MessageModule {
  host::ModuleHandle handle = nullptr;
  QXMessageLookupFn lookup = nullptr;
};
MessageModule g_messages;

// "QXW32" + three hex digits + the suffix.
constexpr size_t kModuleNameSize = 5 + 3 + sizeof(host::kModuleSuffix);

MessageModule LoadMessageModule(unsigned short language_id) {
  char name[kModuleNameSize];
  std::snprintf(name, sizeof(name), "QXW32%03X%s", static_cast<unsigned>(language_id & 0x3FF), host::kModuleSuffix);
  // A one-byte capacity makes the search report the size it needs.
  char probe[1];
  unsigned long size = sizeof(probe);
  if (QX_GetFilePath(name, probe, &size) != QXERR_BUFFER_TOO_SMALL) return {};
  auto* path = static_cast<char*>(AllocOrNull(size + 1));
  if (path == nullptr) return {};
  MessageModule loaded;
  if (QX_GetFilePath(name, path, &size) == QXERR_OK) loaded.handle = host::LoadModule(path);
  FreeIfNotNull(path);
  loaded.lookup = reinterpret_cast<QXMessageLookupFn>(host::ModuleSymbol(loaded.handle, QX_MESSAGE_LOOKUP_SYMBOL));
  if (loaded.lookup == nullptr) {
    host::UnloadModule(loaded.handle);
    return {};
  }
  return loaded;
}

// The bytes of text that fit in capacity without cutting a UTF-8 sequence.
size_t FittingLength(const char* text, size_t capacity) {
  size_t length = std::strlen(text);
  if (length <= capacity) return length;
  size_t cut = capacity;
  while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
  return cut;
}

}  // namespace

extern "C" {

QXW32_API int32_t QXAPI QX_InitErrorMessages(unsigned short languageId) {
  host::Lock lock;
  MessageModule loaded = LoadMessageModule(languageId);
  // A module loaded before would otherwise stay mapped for the life of the process.
  host::UnloadModule(g_messages.handle);
  g_messages = loaded;
  return g_messages.handle != nullptr ? QXERR_OK : QXERR_MESSAGES_NOT_FOUND;
}

QXW32_API int QXAPI QX_GetErrorMessage(unsigned int status, char* buffer, unsigned short bufferSize) {
  if (buffer == nullptr || bufferSize == 0) return 0;
  buffer[0] = '\0';
  host::Lock lock;
  const char* text = g_messages.lookup != nullptr ? g_messages.lookup(status) : nullptr;
  if (text == nullptr) return 0;
  size_t length = FittingLength(text, size_t{bufferSize} - 1);
  std::memcpy(buffer, text, length);
  buffer[length] = '\0';
  return static_cast<int>(length);
}

QXW32_API void QXAPI QX_UnInitErrorMessages(void) {
  host::Lock lock;
  host::UnloadModule(g_messages.handle);
  g_messages = {};
}

}  // extern "C"
