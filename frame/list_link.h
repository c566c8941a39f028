// The intrusive, reference-counted, doubly linked entry in which every registry keeps its
// objects. The list head lives in the object that owns the list; a link reaches it through the
// head slot it was constructed with.
#pragma once

#include <cstdint>

#include "frame/memory.h"

namespace qxw32 {

class ListLink : public Allocated {
 public:
  explicit ListLink(ListLink** head_slot);
  virtual ~ListLink();

  virtual ListLink* GetHead() const;
  // Makes link the head when the list is empty; answers the head.
  virtual ListLink* SetHead(ListLink* link);
  virtual void ClearHead();
  // Stores the payload, appends the link to its list and takes a reference.
  virtual void Attach(void* payload);
  // The payload, or null once the reference count has dropped to 0.
  virtual void* GetPayload() const;
  // The name that name searches compare, or null for kinds without names.
  virtual const char* GetName() const;
  virtual uint32_t GetCreatorThread() const;

  // Drops a reference. At 0 the link leaves its list and is returned for the caller to destroy;
  // otherwise nothing moves and the answer is null.
  ListLink* Release();
  void AddReference() { ++reference_count_; }

  ListLink* next() const { return next_; }
  ListLink* previous() const { return previous_; }
  int16_t reference_count() const { return reference_count_; }

 private:
  void Unlink();

  ListLink* next_ = nullptr;
  ListLink* previous_ = nullptr;
  int16_t reference_count_ = 0;
  uint32_t creator_thread_;
  ListLink** head_slot_;
  void* payload_ = nullptr;
};

// Searches walk from the head and stop at the first match.
ListLink* FindByPayload(ListLink* head, const void* payload);
ListLink* FindByCreatorThread(ListLink* head, uint32_t thread_id);
// Exact, byte-for-byte name match; links without a name and a null name never match.
ListLink* FindByName(ListLink* head, const char* name);
uint16_t CountLinks(ListLink* head);

// A link whose payload has a known type.
template <class Payload>
class TypedLink : public ListLink {
 public:
  using ListLink::ListLink;
  Payload* payload() const { return static_cast<Payload*>(GetPayload()); }
};

}  // namespace qxw32
