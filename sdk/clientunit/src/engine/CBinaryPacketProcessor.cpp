/*
 * Routes a binary packet to the handler registered for its id. Handlers are added and removed as
 * pairs of id and pointer in one table, and each method returns 0 on success and 1 after logging a
 * failure.
 */
#include "CBinaryPacketProcessor.h"

#include "SdkLog.h"

namespace NWCommunicationEngine {

int CBinaryPacketProcessor::Register(uint32_t dwID, IBinaryPacketProcess* pProcess) {
  if (m_table.Add(dwID, pProcess) != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  return 0;
}

int CBinaryPacketProcessor::UnRegister(uint32_t dwID, IBinaryPacketProcess* pProcess) {
  if (m_table.Remove(dwID, pProcess) != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  return 0;
}

int CBinaryPacketProcessor::Process(uint32_t dwID, IPacketVisitorParameter* pParameter, IBinaryPacketBase* pPacket) {
  // The null second argument means the id alone is given for the search.
  int iEntry = m_table.Find(dwID, nullptr);
  if (iEntry == CommonKit::TValuePairTable<IBinaryPacketProcess*>::kNotFound) {
    SDK_LOG_NUMBER(dwID);
    return 1;
  }
  // A failing handler changes nothing for the session.
  m_table.ValueAt(iEntry)->Process(pParameter, pPacket);
  return 0;
}

}  // namespace NWCommunicationEngine
