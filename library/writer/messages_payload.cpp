/*
 * Writes the two answer slots and the message name in fixed order, and hands userdef bytes back
 * unchanged, with no length or terminator added.
 */
#include "library/writer/messages_payload.h"

#include "library/writer/byte_writer.h"

namespace qxw32::writer {

std::vector<uint8_t> BuildMessagesPayload(Variant variant, const MessagesPlan& plan) {
  ByteWriter out;
  WriteSlot(out, variant, plan.yes_characters, 5);
  WriteSlot(out, variant, plan.no_characters, 5);
  WriteSlot(out, variant, plan.message_name, 32);
  return out.bytes();
}

std::vector<uint8_t> BuildUserdefPayload(const std::vector<uint8_t>& bytes) { return bytes; }

}  // namespace qxw32::writer
