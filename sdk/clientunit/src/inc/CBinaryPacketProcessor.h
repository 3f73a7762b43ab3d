#pragma once

// The twin of CPacketProcessor for binary command packets.

#include <cstdint>

#include "IBinaryPacketProcess.h"
#include "TValuePairTable.h"

namespace NWCommunicationEngine {

class CBinaryPacketProcessor {
 public:
  CBinaryPacketProcessor() = default;
  virtual ~CBinaryPacketProcessor() = default;
  CBinaryPacketProcessor(const CBinaryPacketProcessor&) = delete;
  CBinaryPacketProcessor& operator=(const CBinaryPacketProcessor&) = delete;

  virtual int Register(uint32_t dwID, IBinaryPacketProcess* pProcess);
  virtual int UnRegister(uint32_t dwID, IBinaryPacketProcess* pProcess);
  virtual int Process(uint32_t dwID, IPacketVisitorParameter* pParameter,
                      IBinaryPacketBase* pPacket);

 private:
  CommonKit::TValuePairTable<IBinaryPacketProcess*> m_table;
};

}  // namespace NWCommunicationEngine
