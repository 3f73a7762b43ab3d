/*
 * Routes an XML command packet to the handler registered for its id, using one table of id and
 * handler pairs. Registration reports 1 when the table refuses a pair, and Process reports 1 when
 * no handler has the id.
 */
#include "CPacketProcessor.h"

#include "SdkLog.h"

namespace NWCommunicationEngine {

int CPacketProcessor::Register(uint32_t dwID, IPacketProcess* pProcess) {
  if (m_table.Add(dwID, pProcess) != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  return 0;
}

int CPacketProcessor::UnRegister(uint32_t dwID, IPacketProcess* pProcess) {
  if (m_table.Remove(dwID, pProcess) != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  return 0;
}

int CPacketProcessor::Process(uint32_t dwID, IPacketVisitorParameter* pParameter, IPacketBase* pPacket) {
  int iEntry = m_table.Find(dwID, nullptr);
  if (iEntry == CommonKit::TValuePairTable<IPacketProcess*>::kNotFound) {
    SDK_LOG_NUMBER(dwID);
    return 1;
  }
  // A failing handler changes nothing for the session.
  m_table.ValueAt(iEntry)->Process(pParameter, pPacket);
  return 0;
}

}  // namespace NWCommunicationEngine
