// Conversion handles. A handle names a slot of one process-wide table and the generation the
// slot had when the conversion was put there. Closing a conversion moves the slot's generation
// on, so a handle kept past its close (or past QX_Exit) names nothing, whatever conversion
// takes the slot, or the freed object's address, later.
//
// Converting takes no lock: the converting thread announces the slot as its hazard, checks the
// handle, converts and withdraws; whoever closes the conversion empties the slot first and then
// waits until no listed thread holds it.
#pragma once

#include <cstdint>

namespace qxw32 {

class Client;
class TConversion;
class Thread;

// Puts the conversion in a free slot and stores its handle in it; false when every slot is
// taken. The lock must be held.
bool PublishConversion(TConversion* conversion);
// Empties the conversion's slot and waits until no thread of its owner converts with it; the
// conversion may be destroyed then. The lock must be held.
void RetireConversion(TConversion* conversion);
// The published conversion behind a handle, or null. The lock must be held.
TConversion* ConversionOfHandle(const void* handle);

// One conversion call of a registered thread, without the lock: the conversion stays alive
// until the use ends.
class ConversionUse {
 public:
  ConversionUse(Thread* thread, const void* handle);
  ~ConversionUse();
  ConversionUse(const ConversionUse&) = delete;
  ConversionUse& operator=(const ConversionUse&) = delete;

  // Null for a handle that names no open conversion.
  TConversion* conversion() const { return conversion_; }

 private:
  Thread* thread_;
  TConversion* conversion_ = nullptr;
};

}  // namespace qxw32
