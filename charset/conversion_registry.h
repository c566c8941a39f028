// The client's open conversions: identical opens share one object by reference count, and the
// last close destroys it. Everything here runs under the global lock.
#pragma once

#include <cstdint>

namespace qxw32 {

class Client;
class TConversion;

// Shares the client's conversion of the same three names, or builds, lists and publishes a new
// one. class_name null means "DEFAULT". QXERR_INVALID_CONVERSION with *result null on failure.
int32_t OpenConversion(Client* client, const char* source, const char* target, const char* class_name,
                       TConversion** result);

// The client's conversion behind handle, or null when the client holds no such conversion.
TConversion* FindClientConversion(const Client* client, const void* handle);

// Gives back one open of a conversion of the client: QXERR_INVALID_CONVERSION when the client
// does not hold it.
int32_t CloseConversion(Client* client, const void* handle);

// Destroys every conversion of a client that is being destroyed.
void CloseClientConversions(Client* client);

}  // namespace qxw32
