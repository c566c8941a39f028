// qxw32 convert: converts files (or standard input) between two character sets, like iconv,
// reading and writing a block at a time. Unicode text is read and written in 16-bit units of the
// host's byte order.
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <qxw32.h>

#include "charset/character_set.h"
#include "frame/client.h"
#include "io.h"
#include "library_call.h"
#include "locale_choice.h"
#include "options.h"
#include "report.h"
#include "platform/host.h"
#include "subcommand.h"

namespace qxw32_tool {
namespace {

constexpr std::string_view kName = "convert";
// A substitution writes at most 32 bytes per character, so this many characters always fit in
// the largest destination a call accepts, terminator included.
constexpr size_t kCharsPerCall = 2047;
constexpr size_t kDestinationSize = 0xFFFF;
constexpr size_t kReadSize = 1 << 16;

struct Settings {
  const char* from = nullptr;
  const char* to = nullptr;
  const char* class_name = "DEFAULT";
  const char* output = nullptr;
  LocaleChoice libraries;  // only its --library files
  std::vector<const char*> files;
};

// How the source text divides into characters: bytes, 16-bit units, or one- and two-byte
// characters of a multibyte set.
class SourceSplitter {
 public:
  SourceSplitter(uint16_t kind, qxw32::TCharacterSet* set) : kind_(kind), set_(set) {}

  // The bytes of the next whole character at p, given n bytes (0 when more input is needed).
  size_t CharBytes(const uint8_t* p, size_t n, bool at_end) const {
    if (kind_ == QX_CHARSET_UNICODE) return n >= 2 ? 2 : 0;
    if (kind_ == QX_CHARSET_MULTIBYTE && p[0] != 0 && !static_cast<qxw32::TMultiByte*>(set_)->IsOneByte(p[0])) {
      if (n >= 2) return p[1] != 0 ? 2 : 1;
      return at_end ? 1 : 0;
    }
    return 1;
  }
  bool IsZero(const uint8_t* p) const { return p[0] == 0 && (kind_ != QX_CHARSET_UNICODE || p[1] == 0); }

 private:
  uint16_t kind_;
  qxw32::TCharacterSet* set_;
};

size_t OutputLength(const uint8_t* out, uint16_t target_kind) {
  if (target_kind != QX_CHARSET_UNICODE) return std::strlen(reinterpret_cast<const char*>(out));
  size_t n = 0;
  while (out[n] != 0 || out[n + 1] != 0) n += 2;
  return n;
}

class Converter {
 public:
  Converter(HCONVERSION h, const ConversionInfo& info, const Settings& settings, SourceSplitter splitter)
      : h_(h), info_(info), settings_(settings), splitter_(splitter), out_(kDestinationSize + 2) {}

  // Converts the whole characters of data (zero characters pass through as the target's zero);
  // answers the bytes used, or -1 after reporting a failure.
  long Feed(const uint8_t* data, size_t n, bool at_end) {
    size_t at = 0;
    while (at < n) {
      size_t size = splitter_.CharBytes(data + at, n - at, at_end);
      if (size == 0) break;  // a partial character waits for more input
      if (splitter_.IsZero(data + at)) {
        static const uint8_t kZeros[2] = {0, 0};
        if (!WriteOut(kZeros, info_.targetKind == QX_CHARSET_UNICODE ? 2 : 1)) return -1;
        at += size;
        ++position_;
        continue;
      }
      size_t first = at, chars = 0;
      while (at < n && chars < kCharsPerCall) {
        size = splitter_.CharBytes(data + at, n - at, at_end);
        if (size == 0 || splitter_.IsZero(data + at)) break;
        at += size;
        ++chars;
      }
      if (!ConvertRun(data + first, static_cast<uint16_t>(chars))) return -1;
    }
    return static_cast<long>(at);
  }

 private:
  bool ConvertRun(const uint8_t* run, uint16_t chars) {
    unsigned short count = chars;
    int32_t status = QX_StrnConvert(h_, out_.data(), static_cast<unsigned short>(kDestinationSize), run, &count);
    if (status == QXERR_CONVERSION_BREAK) {
      // What came before the refused character still goes out: convert just that again.
      unsigned short before = count;
      if (before > 0 && QX_StrnConvert(h_, out_.data(), static_cast<unsigned short>(kDestinationSize), run, &before) ==
                            QXERR_OK) {
        WriteOut(out_.data(), OutputLength(out_.data(), info_.targetKind));
      }
      Error("character %llu of the input has no equivalent in %s under %s",
            static_cast<unsigned long long>(position_ + count + 1), settings_.to, settings_.class_name);
      return false;
    }
    if (status != QXERR_OK || count != chars) {
      Error("the output of character %llu does not fit: %s", static_cast<unsigned long long>(position_ + count + 1),
            StatusText(status).c_str());
      return false;
    }
    position_ += chars;
    return WriteOut(out_.data(), OutputLength(out_.data(), info_.targetKind));
  }

  HCONVERSION h_;
  ConversionInfo info_;
  const Settings& settings_;
  SourceSplitter splitter_;
  std::vector<uint8_t> out_;
  unsigned long long position_ = 0;
};

// Answers the exit status: a refused character is a failure, input that cannot be read (or
// output that cannot be written) is trouble.
int Convert(const Settings& settings) {
  HCONVERSION h = nullptr;
  if (!Succeeded(QX_OpenConversion(&h, settings.from, settings.to, settings.class_name),
                 "cannot convert from %s to %s with class %s", settings.from, settings.to, settings.class_name)) {
    return kExitFailure;
  }
  ConversionInfo info{};
  QX_GetConversionInfo(h, &info, 0);
  qxw32::TCharacterSet* set = nullptr;
  if (info.sourceKind == QX_CHARSET_MULTIBYTE) {
    qxw32::host::Lock lock;
    set = qxw32::CreateCharacterSet(settings.from, qxw32::CurrentClient());
  }
  Converter converter(h, info, settings, SourceSplitter(info.sourceKind, set));
  Input input(settings.files);
  // Two spare zero bytes keep a lead byte at the very end from reading past the data.
  std::vector<uint8_t> buffer(kReadSize + 4, 0);
  size_t held = 0;
  int exit_status = kExitOk;
  for (;;) {
    size_t got = input.Read(buffer.data() + held, kReadSize - held);
    bool at_end = got == 0;
    held += got;
    buffer[held] = buffer[held + 1] = 0;
    long used = converter.Feed(buffer.data(), held, at_end);
    if (used < 0) {
      exit_status = kExitFailure;
      break;
    }
    std::memmove(buffer.data(), buffer.data() + used, held - static_cast<size_t>(used));
    held -= static_cast<size_t>(used);
    if (at_end) {
      if (input.failed()) {
        exit_status = kExitUsage;
      } else if (held != 0) {
        Error("the input ends inside a character");
        exit_status = kExitFailure;
      }
      break;
    }
  }
  delete set;
  QX_CloseConversion(h);
  return exit_status;
}

int RunConvert(std::span<char* const> args) {
  Settings settings;
  Options options(kName, "[OPTION]... [FILE]...",
                  "Converts the FILEs, one after another, from one character set to another, like iconv.\n"
                  "With no FILE, or when FILE is -, reads standard input. Unicode text is 16-bit units in\n"
                  "the host's byte order. A character the target set lacks is handled as the conversion\n"
                  "class says; 'qxw32 charsets' lists the sets and the classes.");
  options.Value('f', "from", "SET", "the character set of the input (required)", &settings.from);
  options.Value('t', "to", "SET", "the character set of the output (required)", &settings.to);
  options.Value(0, "class", "CLASS", "the conversion class (default DEFAULT)", &settings.class_name);
  settings.libraries.DeclareLibraries(options);
  options.Value('o', "output", "FILE", "write to FILE, not standard output", &settings.output);
  options.Operands("FILE", 0, kAnyCount, &settings.files);
  if (std::optional<int> exit = options.Parse(args)) return *exit;
  if (settings.from == nullptr || settings.to == nullptr) return options.UsageError("missing --from SET or --to SET");
  ClientSession session;
  if (!session.ok() || !settings.libraries.AddLibraries()) return kExitFailure;
  if (!RedirectOutput(settings.output)) return kExitUsage;
  int status = Convert(settings);
  if (!session.Exit()) return kExitFailure;
  return status;
}

const Registration kRegistration(kName, "convert text between character sets, like iconv", RunConvert);

}  // namespace
}  // namespace qxw32_tool
