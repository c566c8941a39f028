#include "frame/thread.h"

#include "frame/client.h"
#include "locale/locale.h"
#include "locale/lifecycle.h"
#include "platform/host.h"
#include "qxw32/base.h"

namespace qxw32 {
namespace {

void OnThreadExit() { UnregisterCurrentThread(); }

Thread* FindThreadOf(Client* client, uint32_t thread_id) {
  if (client == nullptr) return nullptr;
  ListLink* link = FindByCreatorThread(client->thread_head, thread_id);
  return link != nullptr ? static_cast<ThreadLink*>(link)->payload() : nullptr;
}

}  // namespace

int32_t RegisterCurrentThread() {
  host::Lock lock;
  Client* client = CurrentClient();
  Thread* thread = new (std::nothrow) Thread();
  if (thread == nullptr) return QXERR_THREAD;
  thread->thread_id = host::ThreadId();
  if (client == nullptr) thread->failed = 1;
  if (!thread->failed && client->tls_slot != host::kNoSlot && !host::SetSlot(client->tls_slot, thread)) {
    thread->failed = 1;
  }
  if (!thread->failed) {
    thread->link = new (std::nothrow) ThreadLink(client);
    if (thread->link == nullptr) {
      thread->failed = 1;
    } else {
      thread->creation_time = host::TickCount();
      thread->link->Attach(thread);
      thread->client = client;
      thread->use_count = 1;
      thread->scratch = static_cast<uint8_t*>(AllocOrNull(kScratchSize));
      thread->scratch_size = thread->scratch != nullptr ? kScratchSize : 0;
    }
  }
  if (thread->failed) {
    delete thread;
    return QXERR_THREAD;
  }
  host::SetThreadExitCallback(OnThreadExit);
  host::ArmThreadExit();
  return QXERR_OK;
}

void ReleaseThread(Thread* thread) {
  host::Lock lock;
  if (thread->use_count > 0 && --thread->use_count > 0) return;
  if (thread->client != nullptr && thread->client->tls_slot != host::kNoSlot &&
      host::GetSlot(thread->client->tls_slot) == thread) {
    host::SetSlot(thread->client->tls_slot, nullptr);
  }
  if (thread->link != nullptr) {
    delete thread->link->Release();
    thread->link = nullptr;
  }
  FreeIfNotNull(thread->scratch);
  delete thread;
}

int UnregisterCurrentThread() {
  host::Lock lock;
  Client* client = CurrentClient();
  uint32_t thread_id = host::ThreadId();
  Thread* thread = FindThreadOf(client, thread_id);
  if (thread == nullptr) return 0;
  CloseThreadLeftovers(client, thread_id);
  ReleaseThread(thread);
  return 1;
}

Thread* CurrentThread() {
  host::Lock lock;
  Client* client = CurrentClient();
  if (client == nullptr) return nullptr;
  uint32_t thread_id = host::ThreadId();
  Thread* thread = FindThreadOf(client, thread_id);
  if (thread == nullptr && RegisterCurrentThread() == QXERR_OK) thread = FindThreadOf(client, thread_id);
  return thread;
}

ScratchBuffer CurrentScratchBuffer() {
  Thread* thread = CurrentThread();
  if (thread == nullptr) return {nullptr, 0};
  return {thread->scratch, thread->scratch_size};
}

}  // namespace qxw32
