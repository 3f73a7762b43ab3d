#pragma once

// Hands a decoded XML packet to the handler registered for its command id. Registration happens
// in the owner's constructor and destructor only; look-ups from receive threads take no lock.
// The processor does not own the handlers.

#include <cstdint>

#include "IPacketProcess.h"
#include "TValuePairTable.h"

namespace NWCommunicationEngine {

class CPacketProcessor {
 public:
  CPacketProcessor() = default;
  virtual ~CPacketProcessor() = default;
  CPacketProcessor(const CPacketProcessor&) = delete;
  CPacketProcessor& operator=(const CPacketProcessor&) = delete;

  // 0, or 1 (logged) when the table is full.
  virtual int Register(uint32_t dwID, IPacketProcess* pProcess);
  // Frees the first used entry with that id or that handler; 1 (logged) when none matches.
  virtual int UnRegister(uint32_t dwID, IPacketProcess* pProcess);
  // Calls the id's handler and answers 0 whatever it answered; 1 (the id logged) without one.
  virtual int Process(uint32_t dwID, IPacketVisitorParameter* pParameter, IPacketBase* pPacket);

 private:
  CommonKit::TValuePairTable<IPacketProcess*> m_table;
};

}  // namespace NWCommunicationEngine
