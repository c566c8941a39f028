/*
 * Keeps the process-wide list of clients and creates, finds and tears them down. List walks and
 * changes run under the host lock, while the generation counter is atomic and is read without it.
 * Creating a client links it into the list before the generation moves; destroying one moves the
 * generation first and then empties the client's lists.
 */
#include "frame/client.h"

#include <atomic>

#include "charset/conversion_registry.h"
#include "config/library.h"

#include "frame/thread.h"
#include "locale/lifecycle.h"
#include "locale/locale.h"
#include "platform/host.h"

namespace qxw32 {
namespace {
ListLink* client_list_head;
std::atomic<uint32_t> client_generation{0};
}  // namespace

uint32_t ClientGeneration() { return client_generation.load(std::memory_order_seq_cst); }

ListLink*& ClientListHead() { return client_list_head; }

ClientLink::ClientLink() : TypedLink<Client>(&client_list_head) {}

ThreadLink::ThreadLink(Client* owner) : TypedLink<Thread>(&owner->thread_head) {}

ConversionLink::ConversionLink(Client* owner) : ListLink(&owner->conversion_head) {}

namespace {
Client* FindClientByProcess(uint32_t process_id) {
  for (ListLink* link = client_list_head; link != nullptr; link = link->next()) {
    Client* client = static_cast<ClientLink*>(link)->payload();
    // A link without a payload is passed over.
    if (client != nullptr && client->process_id == process_id) return client;
  }
  return nullptr;
}
}  // namespace

Client* CurrentClient() {
  host::Lock lock;
  return FindClientByProcess(host::ProcessId());
}

Client* SystemClient() {
  host::Lock lock;
  return FindClientByProcess(kSystemProcessId);
}

Client* CreateClient(uint32_t process_id) {
  host::Lock lock;
  Client* client = new (std::nothrow) Client();
  if (client == nullptr) return nullptr;
  // Marks the slot as not taken, so DestroyClient frees only one that was assigned later.
  client->tls_slot = host::kNoSlot;
  client->process_id = process_id;
  client->creation_time = host::TickCount();
  client->own_link = new (std::nothrow) ClientLink();
  if (client->own_link == nullptr) {
    delete client;
    return nullptr;
  }
  client->own_link->Attach(client);
  client->use_count = 1;
  // Creation takes the counter from 0 to 1 and destruction to 2, which keeps it odd while the
  // client exists. The system client is left out because it would flip that parity.
  if (process_id != kSystemProcessId) client_generation.fetch_add(1, std::memory_order_seq_cst);
  return client;
}

void DestroyClient(Client* client) {
  host::Lock lock;
  // From here no registration is current, so that no thread starts to read what follows goes.
  if (client->process_id != kSystemProcessId) client_generation.fetch_add(1, std::memory_order_seq_cst);
  // The head is read afresh each round, so the loop ends only because destroying a locale takes
  // its link off this list.
  while (client->locale_head != nullptr) {
    TLocale* locale = static_cast<LocaleLink*>(client->locale_head)->payload();
    DestroyLocale(locale);
  }
  CloseClientConversions(client);
  DestroyClientLibraries(client);
  while (client->thread_head != nullptr) {
    Thread* thread = static_cast<ThreadLink*>(client->thread_head)->payload();
    // Drops any remaining uses, so that the one release below counts as the last.
    thread->use_count = 1;
    ReleaseThread(thread);
  }
  if (client->tls_slot != host::kNoSlot) host::FreeSlot(client->tls_slot);
  // The link is reached through the client, so it has to go before the client does.
  delete client->own_link->Release();
  FreeIfNotNull(client->current_library_name);
  delete client;
}

}  // namespace qxw32
