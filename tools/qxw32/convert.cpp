// qxw32 convert: converts standard input to standard output between two character sets, like
// iconv. Unicode text is read and written in 16-bit units of the host's byte order.
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include <qxw32.h>

#include "charset/character_set.h"
#include "frame/client.h"
#include "library_call.h"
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

struct Options {
  const char* from = nullptr;
  const char* to = nullptr;
  const char* class_name = "DEFAULT";
  std::vector<const char*> libraries;
};

bool ParseOptions(std::span<char* const> args, Options* options) {
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view arg = args[i];
    const char** target = arg == "--from" ? &options->from
                          : arg == "--to" ? &options->to
                          : arg == "--class" ? &options->class_name
                                             : nullptr;
    bool library = arg == "--library";
    if ((target == nullptr && !library) || i + 1 == args.size()) {
      std::fprintf(stderr, "qxw32 convert: usage: qxw32 convert --from SET --to SET [--class CLASS] [--library FILE]...\n");
      return false;
    }
    if (library) {
      options->libraries.push_back(args[++i]);
    } else {
      *target = args[++i];
    }
  }
  if (options->from == nullptr || options->to == nullptr) {
    std::fprintf(stderr, "qxw32 convert: --from and --to are required\n");
    return false;
  }
  return true;
}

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
  Converter(HCONVERSION h, const ConversionInfo& info, const Options& options, SourceSplitter splitter)
      : h_(h), info_(info), options_(options), splitter_(splitter), out_(kDestinationSize + 2) {}

  // Converts the whole characters of data (zero characters pass through as the target's zero);
  // answers the bytes used, or -1 after reporting a failure.
  long Feed(const uint8_t* data, size_t n, bool at_end) {
    size_t at = 0;
    while (at < n) {
      size_t size = splitter_.CharBytes(data + at, n - at, at_end);
      if (size == 0) break;  // a partial character waits for more input
      if (splitter_.IsZero(data + at)) {
        static const uint8_t kZeros[2] = {0, 0};
        std::fwrite(kZeros, 1, info_.targetKind == QX_CHARSET_UNICODE ? 2 : 1, stdout);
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
        std::fwrite(out_.data(), 1, OutputLength(out_.data(), info_.targetKind), stdout);
      }
      std::fprintf(stderr, "qxw32 convert: character %llu of the input has no equivalent in %s under %s\n",
                   static_cast<unsigned long long>(position_ + count + 1), options_.to, options_.class_name);
      return false;
    }
    if (status != QXERR_OK || count != chars) {
      std::fprintf(stderr, "qxw32 convert: the output of character %llu does not fit (status 0x%X)\n",
                   static_cast<unsigned long long>(position_ + count + 1), static_cast<unsigned>(status));
      return false;
    }
    std::fwrite(out_.data(), 1, OutputLength(out_.data(), info_.targetKind), stdout);
    position_ += chars;
    return true;
  }

  HCONVERSION h_;
  ConversionInfo info_;
  const Options& options_;
  SourceSplitter splitter_;
  std::vector<uint8_t> out_;
  unsigned long long position_ = 0;
};

int Convert(const Options& options) {
  HCONVERSION h = nullptr;
  int32_t status = QX_OpenConversion(&h, options.from, options.to, options.class_name);
  if (status != QXERR_OK) {
    std::fprintf(stderr, "qxw32 convert: cannot convert from %s to %s with class %s (status 0x%X)\n", options.from,
                 options.to, options.class_name, static_cast<unsigned>(status));
    return kExitFailure;
  }
  ConversionInfo info{};
  QX_GetConversionInfo(h, &info, 0);
  qxw32::TCharacterSet* set = nullptr;
  if (info.sourceKind == QX_CHARSET_MULTIBYTE) {
    qxw32::host::Lock lock;
    set = qxw32::CreateCharacterSet(options.from, qxw32::CurrentClient());
  }
  Converter converter(h, info, options, SourceSplitter(info.sourceKind, set));
  // Two spare zero bytes keep a lead byte at the very end from reading past the data.
  std::vector<uint8_t> buffer(kReadSize + 4, 0);
  size_t held = 0;
  int exit_status = kExitOk;
  for (;;) {
    size_t got = std::fread(buffer.data() + held, 1, kReadSize - held, stdin);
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
      if (held != 0) {
        std::fprintf(stderr, "qxw32 convert: the input ends inside a character\n");
        exit_status = kExitFailure;
      }
      break;
    }
  }
  delete set;
  QX_CloseConversion(h);
  if (std::fflush(stdout) != 0) exit_status = kExitFailure;
  return exit_status;
}

int RunConvert(std::span<char* const> args) {
  Options options;
  if (!ParseOptions(args, &options)) return kExitUsage;
  ClientSession session(kName);
  if (!session.ok()) return kExitFailure;
  for (const char* library : options.libraries) {
    if (!Succeeded(kName, "QX_SetLocaleLibrary", QX_SetLocaleLibrary(library, 1))) return kExitFailure;
  }
  int status = Convert(options);
  if (!session.Exit()) return kExitFailure;
  return status;
}

const Registration kRegistration(kName, "convert standard input to standard output: --from SET --to SET "
                                 "[--class CLASS] [--library FILE]", RunConvert);

}  // namespace
}  // namespace qxw32_tool
