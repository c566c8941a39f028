/*
 * Ties each client's list of conversions to the process-wide handle table. An open searches the
 * list before it builds, while a close goes from handle to table to list, so one client cannot
 * close what another opened. A conversion that has been listed is torn down through
 * DestroyConversion, which retires the handle before freeing the object.
 */
#include "charset/conversion_registry.h"

#include "charset/conversion.h"
#include "charset/conversion_handles.h"
#include "ctype/narrow_text.h"
#include "frame/client.h"
#include "qxw32/base.h"

namespace qxw32 {
namespace {

TConversion* PayloadOf(ListLink* link) { return static_cast<TConversion*>(link->GetPayload()); }

void DestroyConversion(TConversion* conversion) {
  // Must come first, as it waits out threads still converting. A conversion that never got a slot
  // matches none, and the call returns at once.
  RetireConversion(conversion);
  if (conversion->link != nullptr) delete conversion->link->Release();
  delete conversion;
}

bool SameTriple(const TConversion& c, const char* source, const char* target, const char* class_name) {
  return NamesEqual(c.source_name, source) && NamesEqual(c.target_name, target) &&
         NamesEqual(c.definition->name, class_name);
}

}  // namespace

int32_t OpenConversion(Client* client, const char* source, const char* target, const char* class_name,
                       TConversion** result) {
  *result = nullptr;
  if (class_name == nullptr) class_name = "DEFAULT";
  if (source == nullptr || target == nullptr) return QXERR_INVALID_CONVERSION;
  for (ListLink* link = client->conversion_head; link != nullptr; link = link->next()) {
    TConversion* open = PayloadOf(link);
    if (open != nullptr && SameTriple(*open, source, target, class_name)) {
      ++open->reference_count;
      *result = open;
      return QXERR_OK;
    }
  }
  TConversion* built = nullptr;
  int32_t status = BuildConversion(source, target, class_name, client, &built);
  if (status != QXERR_OK) return status;
  built->link = new (std::nothrow) ConversionLink(client);
  if (built->link == nullptr) {
    delete built;
    return QXERR_INVALID_CONVERSION;
  }
  built->link->Attach(built);
  built->reference_count = 1;
  // Set before publishing, because RetireConversion waits for running uses only when there is an
  // owner.
  built->owner = client;
  if (!PublishConversion(built)) {
    // The link is already attached here, so a plain delete would leave it pointing at a freed
    // conversion.
    DestroyConversion(built);
    return QXERR_INVALID_CONVERSION;
  }
  *result = built;
  return QXERR_OK;
}

TConversion* FindClientConversion(const Client* client, const void* handle) {
  if (client == nullptr || handle == nullptr) return nullptr;
  TConversion* conversion = ConversionOfHandle(handle);
  if (conversion == nullptr) return nullptr;
  ListLink* link = FindByPayload(client->conversion_head, conversion);
  return link != nullptr ? PayloadOf(link) : nullptr;
}

int32_t CloseConversion(Client* client, const void* handle) {
  TConversion* conversion = FindClientConversion(client, handle);
  if (conversion == nullptr) return QXERR_INVALID_CONVERSION;
  // Two opens of one triple give a count of 2: the first close leaves 1 and keeps the object, the
  // second reaches 0 and destroys it.
  if (conversion->reference_count > 0) --conversion->reference_count;
  if (conversion->reference_count == 0) DestroyConversion(conversion);
  return QXERR_OK;
}

void CloseClientConversions(Client* client) {
  // A listed link always holds its conversion; the check only guards the loop.
  while (client->conversion_head != nullptr) {
    TConversion* conversion = PayloadOf(client->conversion_head);
    if (conversion == nullptr) break;
    // Destroys whatever the reference count is; the loop ends only because this takes the head off
    // the list.
    DestroyConversion(conversion);
  }
}

}  // namespace qxw32
