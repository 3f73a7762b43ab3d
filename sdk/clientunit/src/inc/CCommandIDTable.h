#pragma once

// The command id table as data: for each id its element name, its packet class and whether a
// command connection receives it (and so registers a factory and a process for it), only sends
// it, or embeds it in other packets.

#include <cstddef>
#include <cstdint>
#include <span>

#include "eCommandID.h"

namespace NWCommunicationEngine {

class CCommandIDTable {
 public:
  enum eKind { eReceived = 1, eSentOnly = 2, eEmbedded = 3 };

  struct SEntry {
    uint32_t m_dwID;
    const char* m_pszElement;  // null for embedded objects without an element of their own
    const char* m_pszClass;
    eKind m_eKind;
  };

  // Every entry: received ids in registration order, then sent-only, then embedded.
  static std::span<const SEntry> Entries();
  // The received ids in registration order.
  static std::span<const SEntry> Received();
  // The entry of an id, or null.
  static const SEntry* Find(uint32_t dwID);
  // The position of a received id in the registration order, or -1.
  static int ReceivedIndex(uint32_t dwID);
};

}  // namespace NWCommunicationEngine
