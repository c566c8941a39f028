// Character sets in the client's locale libraries: directory entries of kind 1, named after the
// set, whose offset points at a u32 byte length followed by the set's block.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qxw32 {

class Client;
class Library;

// Searches the current library, then the others in list order, for the set's entry; the first
// hit wins. QXERR_LIBRARY_NOT_FOUND without libraries, QXERR_LOCALE_NOT_FOUND when no library
// has the set, QXERR_LIBRARY_SEEK or QXERR_LIBRARY_READ when the entry found cannot be read.
//
// Reads the whole block into *block (library memory, the caller frees it); QXERR_NO_MEMORY.
int32_t ReadLibrarySet(const Client* client, const char* name, uint8_t** block, size_t* size);
// Reads the first head_size bytes of the block.
int32_t ReadLibrarySetHead(const Client* client, const char* name, uint8_t* head, size_t head_size);

// The sets a library holds (its entries of kind 1), reading its header when not read yet.
uint16_t LibrarySetCount(Library* library);
// The name of the number-th set entry (from 1, in directory order) into name (32 bytes).
bool LibrarySetName(const Library* library, uint16_t number, char* name);

}  // namespace qxw32
