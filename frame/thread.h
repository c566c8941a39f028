// One Thread per registered thread of a client's process, with its private scratch buffer.
#pragma once

#include <cstdint>

#include "frame/list_link.h"

namespace qxw32 {

class Client;
class ThreadLink;

constexpr uint32_t kScratchSize = 4096;

class Thread : public Allocated {
 public:
  Client* client;
  uint32_t thread_id;
  uint16_t use_count;
  uint32_t creation_time;
  uint8_t* scratch;
  uint32_t scratch_size;  // 0 when the buffer could not be allocated
  uint32_t failed;
  ThreadLink* link;
  // Where the tokeniser goes on; shared by the three text variants.
  void* token_position;
};

// Registers the calling thread with the calling process's client. Answers QXERR_OK or
// QXERR_THREAD.
int32_t RegisterCurrentThread();
// Unregisters the calling thread: 1 when a Thread was found and released, else 0.
int UnregisterCurrentThread();
// Releases a Thread: at use count 0 its link leaves the list and the thread is destroyed.
void ReleaseThread(Thread* thread);

// The calling thread's registration, made now when the process has a client and the thread has
// none yet; null for a thread of a process without a client.
Thread* CurrentThread();

struct ScratchBuffer {
  uint8_t* data;
  uint32_t size;
};
// The calling thread's scratch buffer, or {null, 0}.
ScratchBuffer CurrentScratchBuffer();

}  // namespace qxw32
