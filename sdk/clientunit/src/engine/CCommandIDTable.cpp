/*
 * Builds the table of command ids at compile time and answers lookups in it. Received ids form an
 * unbroken block at the front, so a count is enough to describe them and their index serves as
 * registration order.
 */
#include "CCommandIDTable.h"

namespace NWCommunicationEngine {

namespace {

#define KESTO_COMMAND_ID_ENTRY(constant, id, element, klass, kind) \
  {id, element, klass, CCommandIDTable::kind},
constexpr CCommandIDTable::SEntry kEntries[] = {KESTO_COMMAND_ID_LIST(KESTO_COMMAND_ID_ENTRY)};
#undef KESTO_COMMAND_ID_ENTRY

// Counts the leading received entries and stops at the first of another kind.
constexpr std::size_t CountReceived() {
  std::size_t count = 0;
  while (count < std::size(kEntries) && kEntries[count].m_eKind == CCommandIDTable::eReceived) {
    ++count;
  }
  return count;
}
constexpr std::size_t kReceivedCount = CountReceived();

// For kinds received, received, other, received the count is 2, the last entry is found and the
// build fails.
constexpr bool ReceivedFirst() {
  for (std::size_t i = kReceivedCount; i < std::size(kEntries); ++i) {
    if (kEntries[i].m_eKind == CCommandIDTable::eReceived) return false;
  }
  return true;
}
static_assert(ReceivedFirst(), "received ids lead the list");
// The processor and factory tables hold 256 entries.
static_assert(kReceivedCount <= 256);

}  // namespace

std::span<const CCommandIDTable::SEntry> CCommandIDTable::Entries() { return kEntries; }

std::span<const CCommandIDTable::SEntry> CCommandIDTable::Received() {
  return std::span<const SEntry>(kEntries, kReceivedCount);
}

const CCommandIDTable::SEntry* CCommandIDTable::Find(uint32_t dwID) {
  for (const SEntry& entry : kEntries) {
    if (entry.m_dwID == dwID) return &entry;
  }
  return nullptr;
}

// Returns -1 for an unknown id and also for a listed id that is not received.
int CCommandIDTable::ReceivedIndex(uint32_t dwID) {
  for (std::size_t i = 0; i < kReceivedCount; ++i) {
    if (kEntries[i].m_dwID == dwID) return static_cast<int>(i);
  }
  return -1;
}

}  // namespace NWCommunicationEngine
