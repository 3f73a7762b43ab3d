#include "CDevicePacketTable.h"

#include "CVirtualDevice.h"
#include "CXmlTreePacket.h"
#include "IPacketVisitorParameter.h"

namespace DeviceSim {

CDevicePacketTable::~CDevicePacketTable() {
  for (const std::unique_ptr<IEntry>& pEntry : m_vecEntries)
    m_cProcessor.UnRegister(0xFFFFFFFF, pEntry.get());
}

std::optional<CDeviceRequest> CDevicePacketTable::Begin(
    CVirtualDevice& cDevice, NWCommunicationEngine::IPacketVisitorParameter* pParameter,
    uint32_t dwCommandID) {
  NWCommunicationEngine::ICommandSession* pSession =
      pParameter != nullptr ? pParameter->GetCommandSession() : nullptr;
  if (pSession == nullptr) return std::nullopt;
  if (!cDevice.Faults().PassRequest(dwCommandID)) return std::nullopt;
  std::string strReplacement;
  if (cDevice.Faults().GetReplacement(dwCommandID, strReplacement)) {
    if (std::unique_ptr<CXmlTreePacket> pReply = CXmlTreePacket::FromBody(strReplacement))
      pSession->Reply(pReply.get());
    return std::nullopt;
  }
  uint32_t dwIndex = 0;
  pSession->GetUserData(dwIndex);
  return CDeviceRequest(cDevice, *pSession, dwIndex);
}

}  // namespace DeviceSim
