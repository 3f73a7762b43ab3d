#pragma once

// How the handlers of the reconnect list and the destroyer find a classic service from a stream
// handle: its entry in the classic stream handle table (handle - 512), the entry's client, and
// the object in that client's table for the entry's kind.
//
//   CClientClassic* pClient = nullptr;
//   tagMediaResource stEntry{};
//   if (FindClassicResource(hStream, eMediaResourceRealStream, stEntry, pClient) != 0) return 1;

#include <cstdint>

#include "tagMediaResource.h"

namespace ApplicationLayer {

class CClientClassic;

// 0 with the entry and its client; 1 for a handle below 512, a free entry or another kind; 2 when
// no client is in use at the entry's slot. Word 1 of a classic entry is the client's slot.
int FindClassicResource(uint32_t hStream, uint32_t dwKind, tagMediaResource& stEntry,
                        CClientClassic*& pClient);

}  // namespace ApplicationLayer
