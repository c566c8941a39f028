// One Client per process that called _QX_InitClient, plus the system client that owns the
// system locales. Its lists hold the process's threads, locales, conversions and libraries.
#pragma once

#include <cstdint>

#include "frame/list_link.h"

namespace qxw32 {

class Client;
class Thread;

class ClientLink : public TypedLink<Client> {
 public:
  ClientLink();  // belongs to the process-wide client list
};

class ThreadLink : public TypedLink<Thread> {
 public:
  explicit ThreadLink(Client* owner);
};

class ConversionLink : public ListLink {
 public:
  explicit ConversionLink(Client* owner);
};

constexpr uint32_t kSystemProcessId = 0xFFFFFFFFu;

class Client : public Allocated {
 public:
  uint32_t tls_slot;
  uint32_t process_id;
  uint32_t creation_time;
  uint16_t use_count;
  char* current_library_name;  // owned
  ClientLink* own_link;
  ListLink* thread_head;
  ListLink* locale_head;
  ListLink* conversion_head;
  ListLink* library_head;
  ListLink* found_library_link;
  ListLink* current_library_link;
};

// The head of the process-wide client list; the system client is always first.
ListLink*& ClientListHead();

// The calling process's client, or null. Both take the lock.
Client* CurrentClient();
Client* SystemClient();

// Moves on each time the process's own client is created or destroyed: odd while it has one.
// A thread's registration is current while it carries the generation of the moment.
uint32_t ClientGeneration();

// Creates a client for process_id and appends it to the client list; null when memory runs out.
Client* CreateClient(uint32_t process_id);
// Destroys a client whose use count reached 0: its locales, conversions, libraries, threads and
// own link, in that order.
void DestroyClient(Client* client);

}  // namespace qxw32
