// Giving back a block borrowed from the library's resources. The built-in resources are part of
// the library image and are never refused; the report exists for a host that refuses, and
// tests install one.
#pragma once

#include "platform/resources.h"

namespace qxw32 {

using ResourceReleaseFn = bool (*)(const host::ResourceBlock& block);

// Null restores the default, which always succeeds.
void SetResourceReleaseForTesting(ResourceReleaseFn release);

// Releases block; when the release is refused, writes "Unlock brings reference count to zero\n"
// and then refusal_line to the debug channel.
void ReleaseResource(const host::ResourceBlock& block, const char* refusal_line);

constexpr const char kCharacterSetRefusal[] = "Cannot free CharacterSet Resource\n";
constexpr const char kConversionDefinitionRefusal[] = "Cannot free ConversionDefinition Resource\n";

}  // namespace qxw32
