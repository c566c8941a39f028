/*
 * Hands a resource block to a replaceable release function and reports a refusal on the debug
 * channel.
 */
#include "charset/resource_release.h"

#include "platform/host.h"

namespace qxw32 {
namespace {

bool ReleaseBuiltIn(const host::ResourceBlock&) { return true; }

ResourceReleaseFn release_fn = ReleaseBuiltIn;

}  // namespace

void SetResourceReleaseForTesting(ResourceReleaseFn release) {
  release_fn = release != nullptr ? release : ReleaseBuiltIn;
}

void ReleaseResource(const host::ResourceBlock& block, const char* refusal_line) {
  // A block without data counts as released: the function is not called and nothing is written.
  if (block.data == nullptr || release_fn(block)) return;
  host::DebugWrite("Unlock brings reference count to zero\n");
  host::DebugWrite(refusal_line);
}

}  // namespace qxw32
