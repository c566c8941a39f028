// A message module: the texts of the library's status codes in one language, looked up by the
// library through the one function the module exports. The table is chosen at build time.
#include <qxw32/messages.h>

#include <algorithm>
#include <iterator>
#include <type_traits>

namespace {

struct Message {
  unsigned int status;
  const char* text;
};

// Sorted by status.
constexpr Message kMessages[] = {
#include QXW32_MESSAGE_TABLE
};

}  // namespace

extern "C" __attribute__((visibility("default"))) const char* QXAPI QXMSG_LoadString(unsigned int status) {
  const Message* end = std::end(kMessages);
  const Message* found = std::lower_bound(std::begin(kMessages), end, status,
                                          [](const Message& m, unsigned int code) { return m.status < code; });
  return found != end && found->status == status ? found->text : nullptr;
}

// The exported function is the module's interface; the type checks that it matches.
static_assert(std::is_same_v<decltype(&QXMSG_LoadString), QXMessageLookupFn>);
