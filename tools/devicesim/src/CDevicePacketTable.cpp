#include "CDevicePacketTable.h"

#include "CVirtualDevice.h"
#include "CXmlTreePacket.h"
#include "IPacketVisitorParameter.h"

namespace DeviceSim {

namespace {

// How long a request waits for its connection's record; opening it takes microseconds.
constexpr uint32_t kOpenWaitMs = 2000;

}  // namespace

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
  uint32_t dwIndex = 0;
  pSession->GetUserData(dwIndex);
  // Only requests of open connections are handled; a closing one's are dropped.
  if (!cDevice.State().WaitSessionOpen(dwIndex, kOpenWaitMs)) return std::nullopt;
  if (!cDevice.Faults().PassRequest(dwCommandID)) return std::nullopt;
  std::string strReplacement;
  if (cDevice.Faults().GetReplacement(dwCommandID, strReplacement)) {
    if (std::unique_ptr<CXmlTreePacket> pReply = CXmlTreePacket::FromBody(strReplacement))
      pSession->Reply(pReply.get());
    return std::nullopt;
  }
  return CDeviceRequest(cDevice, *pSession, dwIndex);
}

}  // namespace DeviceSim
