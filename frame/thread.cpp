/*
 * Ties each thread's record to the client of its process. RegisterCurrentThread lists the record
 * and stamps it with the client generation; CurrentThread compares that stamp without the lock and
 * registers again when it is stale. Unlisting resets the stamp to 0 but leaves the record alive,
 * because only its own thread may free it. WaitUntilNoThreadHolds uses the same list to find
 * threads still reading an object that is about to be destroyed.
 */
#include "frame/thread.h"

#include <thread>

#include "frame/client.h"
#include "locale/lifecycle.h"
#include "platform/host.h"
#include "qxw32/base.h"

namespace qxw32 {
namespace {

// Takes the record out of its client's list; the record itself stays with its thread.
void Unlist(Thread* thread) {
  // A current generation is odd, so 0 never matches one and the record counts as stale from here
  // on.
  thread->generation.store(0, std::memory_order_relaxed);
  // The slot is cleared only if it holds this very record, so unlisting another thread's record
  // leaves the caller's slot alone.
  if (thread->client != nullptr && thread->client->tls_slot != host::kNoSlot &&
      host::GetSlot(thread->client->tls_slot) == thread) {
    host::SetSlot(thread->client->tls_slot, nullptr);
  }
  if (thread->link != nullptr) {
    delete thread->link->Release();
    thread->link = nullptr;
  }
  // Cleared only now, because the slot lookup above reads through it.
  thread->client = nullptr;
  thread->use_count = 0;
}

void Destroy(Thread* thread) {
  FreeIfNotNull(thread->scratch);
  delete thread;
}

// Thread detach: a thread that ends leaves its client's list and takes its record with it.
void OnThreadExit(void* record) {
  host::Lock lock;
  auto* thread = static_cast<Thread*>(record);
  // Leftovers are closed only while the record still belongs to the process's present client.
  if (thread->client != nullptr && thread->client == CurrentClient()) {
    CloseThreadLeftovers(thread->client, thread->thread_id);
  }
  Unlist(thread);
  Destroy(thread);
}

Thread* OwnRecord() { return static_cast<Thread*>(host::ThreadRecord()); }

}  // namespace

int32_t RegisterCurrentThread() {
  host::Lock lock;
  Client* client = CurrentClient();
  Thread* thread = OwnRecord();
  if (client == nullptr) return QXERR_THREAD;
  if (thread != nullptr && thread->client == client) {
    // The record is already listed, so only its stamp is renewed; the use count stays as it is and
    // repeated calls do not add up.
    thread->generation.store(ClientGeneration(), std::memory_order_release);
    return QXERR_OK;
  }
  const bool fresh = thread == nullptr;
  if (fresh) {
    // The parentheses value-initialise the record, so its pointers and counts start as null and 0.
    thread = new (std::nothrow) Thread();
    if (thread == nullptr) return QXERR_THREAD;
    thread->thread_id = host::ThreadId();
    host::SetThreadExitCallback(OnThreadExit);
    // Before the record is listed, so that nothing listed is left behind should the host refuse.
    if (!host::SetThreadRecord(thread)) {
      delete thread;
      return QXERR_THREAD;
    }
  }
  thread->failed = 0;
  if (client->tls_slot != host::kNoSlot && !host::SetSlot(client->tls_slot, thread)) thread->failed = 1;
  if (!thread->failed) {
    thread->link = new (std::nothrow) ThreadLink(client);
    if (thread->link == nullptr) thread->failed = 1;
  }
  if (thread->failed) {
    if (fresh) {
      host::SetThreadRecord(nullptr);
      delete thread;
    }
    return QXERR_THREAD;
  }
  thread->creation_time = host::TickCount();
  thread->link->Attach(thread);
  thread->client = client;
  thread->use_count = 1;
  // A record that outlived an earlier client keeps its buffer. Running out of memory here does not
  // fail the registration; the size of 0 tells users there is no buffer.
  if (thread->scratch == nullptr) {
    thread->scratch = static_cast<uint8_t*>(AllocOrNull(kScratchSize));
    thread->scratch_size = thread->scratch != nullptr ? kScratchSize : 0;
  }
  // Stored last, since CurrentThread takes a matching stamp as proof that the record is ready for
  // use.
  thread->generation.store(ClientGeneration(), std::memory_order_release);
  return QXERR_OK;
}

void ReleaseThread(Thread* thread) {
  host::Lock lock;
  // A count of 2 drops to 1 and the record stays listed; a count of 1 or 0 goes on to the
  // unlisting.
  if (thread->use_count > 0 && --thread->use_count > 0) return;
  Unlist(thread);
  if (thread == OwnRecord()) {
    host::SetThreadRecord(nullptr);
    Destroy(thread);
  }
}

void DestroyOwnThreadRecord() {
  host::Lock lock;
  if (Thread* thread = OwnRecord()) {
    Unlist(thread);
    host::SetThreadRecord(nullptr);
    Destroy(thread);
  }
}

int UnregisterCurrentThread() {
  host::Lock lock;
  Client* client = CurrentClient();
  Thread* thread = OwnRecord();
  if (client == nullptr || thread == nullptr || thread->client != client) return 0;
  // This has to come before ReleaseThread, which may free the record that thread_id is read from.
  CloseThreadLeftovers(client, thread->thread_id);
  ReleaseThread(thread);
  return 1;
}

bool IsCurrentRegistration(const Thread* thread) {
  uint32_t current = ClientGeneration();
  // An even generation means no client, so a current value of 6 answers false even for a stored 6.
  // The seq_cst load cannot be ordered before a seq_cst hazard store the caller made just earlier.
  return (current & 1) != 0 && thread->generation.load(std::memory_order_seq_cst) == current;
}

Thread* CurrentThread() {
  Thread* thread = OwnRecord();
  uint32_t current = ClientGeneration();
  // An even generation: the process has no client, so no thread has a registration.
  if ((current & 1) == 0) return nullptr;
  if (thread != nullptr && thread->generation.load(std::memory_order_acquire) == current) return thread;
  return RegisterCurrentThread() == QXERR_OK ? OwnRecord() : nullptr;
}

// The link advances only once its thread no longer holds the object; until then the same record is
// read again. Thread exit takes the lock too, so no record is freed during the walk.
void WaitUntilNoThreadHolds(const Client* client, const void* object) {
  for (ListLink* link = client->thread_head; link != nullptr;) {
    Thread* thread = static_cast<ThreadLink*>(link)->payload();
    if (thread != nullptr && thread->hazard.load(std::memory_order_seq_cst) == object) {
      // Its use ends without the lock, within one text operation.
      std::this_thread::yield();
      continue;
    }
    link = link->next();
  }
}

ScratchBuffer CurrentScratchBuffer() {
  // This may register the thread as a side effect. Callers must check for null data, which also
  // occurs for a registered thread whose buffer could not be allocated.
  Thread* thread = CurrentThread();
  if (thread == nullptr) return {nullptr, 0};
  return {thread->scratch, thread->scratch_size};
}

}  // namespace qxw32
