/*
 * Maintains doubly linked lists whose head pointer lives outside the links, in the slot each link
 * was built with. Attach appends a link and takes a reference; Release drops one and, at 0,
 * unhooks the link and hands it to the caller for deletion. The free functions walk from a given
 * head and treat null as an empty list. No lock is taken here, so callers must keep a shared list
 * from changing meanwhile.
 */
#include "frame/list_link.h"

#include "ctype/match.h"
#include "platform/host.h"

namespace qxw32 {

ListLink::ListLink(ListLink** head_slot) : creator_thread_(host::ThreadId()), head_slot_(head_slot) {}

ListLink::~ListLink() {
  // A link destroyed while still listed would leave a dangling neighbour.
  if (reference_count_ > 0) Unlink();
}

ListLink* ListLink::GetHead() const { return *head_slot_; }

ListLink* ListLink::SetHead(ListLink* link) {
  if (*head_slot_ == nullptr) *head_slot_ = link;
  return *head_slot_;
}

void ListLink::ClearHead() { *head_slot_ = nullptr; }

void ListLink::Attach(void* payload) {
  payload_ = payload;
  // SetHead answers this link only if the list was empty; otherwise it answers the existing head,
  // where the walk to the tail starts.
  ListLink* head = SetHead(this);
  if (head != this) {
    ListLink* tail = head;
    while (tail->next_ != nullptr) tail = tail->next_;
    tail->next_ = this;
    previous_ = tail;
  }
  ++reference_count_;
}

void* ListLink::GetPayload() const { return reference_count_ > 0 ? payload_ : nullptr; }

const char* ListLink::GetName() const { return nullptr; }

uint32_t ListLink::GetCreatorThread() const { return creator_thread_; }

// Callers can write delete link->Release(): while references remain, that deletes null and does
// nothing. After the drop to 0 the destructor sees a count of 0 and does not unlink again.
ListLink* ListLink::Release() {
  if (reference_count_ <= 0) return nullptr;
  if (--reference_count_ > 0) return nullptr;
  Unlink();
  return this;
}

void ListLink::Unlink() {
  if (next_ == nullptr && previous_ == nullptr) {
    // A link without neighbours is either the sole entry or in no list at all, so the head is
    // cleared only if it is this link.
    if (GetHead() == this) ClearHead();
  } else if (previous_ == nullptr) {
    *head_slot_ = next_;
    next_->previous_ = nullptr;
  } else {
    previous_->next_ = next_;
    if (next_ != nullptr) next_->previous_ = previous_;
  }
  next_ = nullptr;
  previous_ = nullptr;
}

ListLink* FindByPayload(ListLink* head, const void* payload) {
  for (ListLink* link = head; link != nullptr; link = link->next()) {
    if (link->GetPayload() == payload) return link;
  }
  return nullptr;
}

ListLink* FindByCreatorThread(ListLink* head, uint32_t thread_id) {
  for (ListLink* link = head; link != nullptr; link = link->next()) {
    if (link->GetCreatorThread() == thread_id) return link;
  }
  return nullptr;
}

ListLink* FindByName(ListLink* head, const char* name) {
  if (name == nullptr) return nullptr;
  for (ListLink* link = head; link != nullptr; link = link->next()) {
    const char* link_name = link->GetName();
    if (link_name != nullptr && NamesEqual(link_name, name)) return link;
  }
  return nullptr;
}

uint16_t CountLinks(ListLink* head) {
  uint16_t count = 0;
  for (ListLink* link = head; link != nullptr; link = link->next()) ++count;
  return count;
}

}  // namespace qxw32
