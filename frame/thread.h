// One Thread per registered thread of a client's process, with its private scratch buffer.
//
// A record belongs to its thread: it is reached through the thread's own record pointer without
// the lock, and only its thread frees it (at thread exit, or when it unregisters itself). What
// ends a client only takes the records of other threads out of the client's list, so that a
// thread working on the system locales across QX_Exit keeps its buffer; its next use finds the
// registration stale and registers it again with the client of the moment, if there is one.
#pragma once

#include <atomic>
#include <cstdint>

#include "frame/list_link.h"

namespace qxw32 {

class Client;
class ThreadLink;

constexpr uint32_t kScratchSize = 4096;

class Thread : public Allocated {
 public:
  Client* client;  // null while the record is in no client's list
  uint32_t thread_id;
  uint16_t use_count;
  uint32_t creation_time;
  uint8_t* scratch;
  uint32_t scratch_size;  // 0 when the buffer could not be allocated
  uint32_t failed;
  ThreadLink* link;
  // Where the tokeniser goes on; shared by the three text variants.
  void* token_position;
  // The client generation (ClientGeneration) the record was listed under; any other value
  // makes the registration stale.
  std::atomic<uint32_t> generation;
  // What the thread is reading without the lock; whoever destroys that object waits until no
  // listed thread holds it (WaitUntilNoThreadHolds).
  std::atomic<const void*> hazard;
};

// Registers the calling thread with the calling process's client. Answers QXERR_OK or
// QXERR_THREAD.
int32_t RegisterCurrentThread();
// Unregisters the calling thread: 1 when a Thread was found and released, else 0.
int UnregisterCurrentThread();
// Releases a Thread: at use count 0 it leaves its client's list; the calling thread's own record
// is destroyed too.
void ReleaseThread(Thread* thread);
// Library unload: the calling thread's record goes, listed or not.
void DestroyOwnThreadRecord();

// The calling thread's registration, made now when the process has a client and the thread has
// none yet (or a stale one); null for a thread of a process without a client. Takes no lock
// while the registration is current.
Thread* CurrentThread();
// Whether thread is listed with the client of the moment; a thread that holds a hazard and
// still finds this true is seen by WaitUntilNoThreadHolds.
bool IsCurrentRegistration(const Thread* thread);
// Spins until no thread in the client's list holds object as its hazard. The lock must be held.
void WaitUntilNoThreadHolds(const Client* client, const void* object);

struct ScratchBuffer {
  uint8_t* data;
  uint32_t size;
};
// The calling thread's scratch buffer, or {null, 0}.
ScratchBuffer CurrentScratchBuffer();

}  // namespace qxw32
