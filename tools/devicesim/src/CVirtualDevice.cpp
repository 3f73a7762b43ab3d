#include "CVirtualDevice.h"

#include <sys/socket.h>

#include "CDeleteUserForceDefine.h"
#include "CPacketEventNotice.h"
#include "CPacketHeartBeatNotice.h"
#include "CPacketHeader.h"
#include "CSerializeBinary.h"
#include "SdkLog.h"

namespace DeviceSim {

CVirtualDevice::CVirtualDevice(const tagDeviceSettings& stSettings)
    : m_cState(stSettings),
      m_cPackets(*this),
      m_vecServices(MakeDeviceServices()),
      m_cServer(stSettings.dwMaxSessions) {
  for (const std::unique_ptr<IDeviceService>& pService : m_vecServices)
    pService->RegisterPackets(m_cPackets);
  m_cServer.SetPacketTables(m_cPackets.Factory(), m_cPackets.Processor());
  // Many clients log in at once (a desktop grid, a benchmark): with the library's backlog of 5
  // a burst of connects overflows the queue and the refused ones retry only after a second.
  m_cServer.SetListenBacklog(SOMAXCONN);
  m_cServer.SetAction(this);
  if (stSettings.eProtocol == eDeviceProtocol::eClassic)
    m_pClassic = std::make_unique<CClassicDevice>(stSettings, m_cFaults);
}

CVirtualDevice::~CVirtualDevice() { Stop(); }

int CVirtualDevice::Start(uint16_t wPort, uint32_t dwLocalAddress) {
  if (m_bStarted) return 1;
  if (m_pClassic) {
    if (m_pClassic->Start(wPort, dwLocalAddress) != 0) return 1;
    m_bStarted = true;
    return 0;
  }
  if (m_cServer.Start(wPort, dwLocalAddress) != 0) return 1;
  if (m_cMediaServer.Start(dwLocalAddress) != 0) {
    m_cServer.Stop();
    return 1;
  }
  m_bStarted = true;
  for (const std::unique_ptr<IDeviceService>& pService : m_vecServices) {
    if (pService->Start(*this) != 0) {
      SdkLog("DeviceSim: service %s did not start\n", pService->Name());
      Stop();
      return 1;
    }
  }
  return 0;
}

void CVirtualDevice::Stop() {
  if (!m_bStarted) return;
  m_bStarted = false;
  // Delays under way end first, so that the connections' threads can be joined.
  m_cFaults.Release();
  if (m_pClassic) {
    m_pClassic->Stop();
    m_cFaults.Reset();
    return;
  }
  for (const std::unique_ptr<IDeviceService>& pService : m_vecServices) pService->Stop();
  m_cMediaServer.Stop();
  m_cServer.Stop();
  // A request that the connections handled until they ended (a held one released above among
  // them) may have made a stream since: the services end what they have once more, while the
  // media server they unregister from still exists.
  for (const std::unique_ptr<IDeviceService>& pService : m_vecServices) pService->Stop();
  for (uint32_t dwIndex = 0; dwIndex < m_cServer.GetSessionCapacity(); ++dwIndex)
    m_cState.CloseSession(dwIndex);
  m_cFaults.Reset();
}

int CVirtualDevice::NewSession(uint32_t dwIndex, NWCommunicationEngine::ICommandSession* pSession) {
  m_cState.OpenSession(dwIndex);
  // The device learns of every lost connection itself and frees its slot.
  pSession->SetAction(this);
  return 0;
}

int CVirtualDevice::SessionDisconnect(NWCommunicationEngine::ICommandSession* pSession) {
  uint32_t dwIndex = 0;
  pSession->GetUserData(dwIndex);
  m_cState.CloseSession(dwIndex);
  for (const std::unique_ptr<IDeviceService>& pService : m_vecServices)
    pService->SessionClosed(dwIndex);
  // This is the connection's own thread: the server's worker stops it.
  return m_cServer.PostDestroySession(dwIndex);
}

std::vector<uint32_t> CVirtualDevice::Targets(uint32_t dwSession) const {
  if (dwSession == kAllSessions) return m_cState.LoggedInSessions();
  CDeviceState::tagSession stSession;
  if (!m_cState.GetSession(dwSession, stSession)) return {};
  return {dwSession};
}

int CVirtualDevice::SendToSession(uint32_t dwSession, NWCommunicationEngine::IPacketBase& packet) {
  NWCommunicationEngine::CCommandSession* pSession = m_cServer.GetSession(dwSession);
  if (pSession == nullptr) return 1;
  return pSession->Event(&packet);
}

uint32_t CVirtualDevice::SendEvent(uint32_t dwSession, uint32_t dwEventType, uint32_t dwParam1,
                                   uint32_t dwParam2, uint32_t dwParam3, const char* pszMessage,
                                   bool bEvenUnsubscribed) {
  NWEventNotice::CPacketEventNotice notice;
  notice.m_dwEventType = dwEventType;
  notice.m_dwParam1 = dwParam1;
  notice.m_dwParam2 = dwParam2;
  notice.m_dwParam3 = dwParam3;
  snprintf(notice.m_acEventMessage, sizeof notice.m_acEventMessage, "%s",
           pszMessage != nullptr ? pszMessage : "");
  uint32_t dwSent = 0;
  for (uint32_t dwIndex : Targets(dwSession)) {
    CDeviceState::tagSession stSession;
    if (!m_cState.GetSession(dwIndex, stSession)) continue;
    if (!bEvenUnsubscribed && (stSession.dwEventMask & dwEventType) == 0) continue;
    if (SendToSession(dwIndex, notice) == 0) ++dwSent;
  }
  return dwSent;
}

uint32_t CVirtualDevice::SendDeleteUserForce(uint32_t dwSession, bool bClose) {
  CmdPacket::CDeleteUserForceDefine notice;
  uint32_t dwSent = 0;
  for (uint32_t dwIndex : Targets(dwSession)) {
    m_cState.UpdateSession(dwIndex, [&](CDeviceState::tagSession& stSession) {
      stSession.bCloseAfterForcedLogout = bClose;
      stSession.bLoggedIn = false;
    });
    if (SendToSession(dwIndex, notice) == 0) ++dwSent;
  }
  return dwSent;
}

uint32_t CVirtualDevice::SendHeartBeats(uint32_t dwSession) {
  return m_cFaults.SendHeartBeatsUnlessMuted([&] {
    uint32_t dwSent = 0;
    for (uint32_t dwIndex : Targets(dwSession)) {
      NWHeartBeat::CPacketHeartBeatNotice notice;
      notice.m_dwUserData = dwIndex;
      if (SendToSession(dwIndex, notice) != 0) continue;
      ++dwSent;
      m_cState.UpdateSession(dwIndex, [](CDeviceState::tagSession& stSession) {
        ++stSession.dwHeartBeatsSent;
      });
    }
    return dwSent;
  });
}

int CVirtualDevice::SendBadMagic(uint32_t dwSession) {
  NWCommunicationEngine::CCommandSession* pSession = m_cServer.GetSession(dwSession);
  if (pSession == nullptr) return 1;
  // A whole header in the right layout, with every field sound but the magic number.
  unsigned char abyHeader[NWCommunicationEngine::CPacketHeader::kSize] = {};
  const uint32_t dwWrongMagic = 0x0BADF00D;
  for (int i = 0; i < 4; ++i)
    abyHeader[i] = static_cast<unsigned char>(dwWrongMagic >> (24 - 8 * i));
  return pSession->SendRaw(abyHeader, sizeof abyHeader);
}

uint32_t CVirtualDevice::CloseSession(uint32_t dwSession) {
  std::vector<uint32_t> vecTargets;
  if (dwSession == kAllSessions) {
    for (uint32_t dwIndex = 0; dwIndex < m_cServer.GetSessionCapacity(); ++dwIndex) {
      if (m_cServer.GetSession(dwIndex) != nullptr) vecTargets.push_back(dwIndex);
    }
  } else {
    vecTargets.push_back(dwSession);
  }
  uint32_t dwClosed = 0;
  for (uint32_t dwIndex : vecTargets) {
    m_cState.CloseSession(dwIndex);
    if (m_cServer.PostDestroySession(dwIndex) == 0) ++dwClosed;
  }
  return dwClosed;
}

}  // namespace DeviceSim
