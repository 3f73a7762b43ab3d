#include "CPacketDeviceRegisterProcess.h"

#include <cstring>
#include <ctime>

#include "CPacketDeviceRegisterReply.h"
#include "DeviceRegisterListener.h"
#include "IPacketVisitorParameter.h"
#include "SdkLog.h"

namespace NWDeviceRegister {

namespace {

// Copies a text of the announcement into a record field: at most the field less one byte, and
// the terminator always. The texts come from the peer; whatever the packet holds, the callback
// never sees a text longer than its field or without its terminator.
template <std::size_t NTarget, std::size_t NSource>
void CopyBoundedText(char (&acTarget)[NTarget], const char (&acSource)[NSource]) {
  static_assert(NTarget > 0);
  std::size_t length = strnlen(acSource, NSource);
  if (length > NTarget - 1) length = NTarget - 1;
  std::memcpy(acTarget, acSource, length);
  std::memset(acTarget + length, 0, NTarget - length);
}

constexpr char kUnknownPeerAddress[] = "0.0.0.0";

}  // namespace

void CPacketDeviceRegisterProcess::BuildInfo(NWCommunicationEngine::ICommandSession& session,
                                             const CPacketDeviceRegister& packet,
                                             DeviceRegisterInfo& stInfo) {
  stInfo = DeviceRegisterInfo{};
  stInfo.m_dwDeviceID = packet.m_dwDeviceID;
  stInfo.m_dwCommandPort = packet.m_dwDeviceCmdPort;
  stInfo.m_dwHttpPort = packet.m_dwHTTPPort;
  stInfo.m_dwDeviceType = packet.m_dwDeviceType;
  stInfo.m_dwMaxConnect = packet.m_dwDeviceMaxConnect;
  // The address the device reports is not handed on: behind address translation it is not the
  // one the centre reaches it by.
  char acPeer[sizeof stInfo.m_szPeerAddress] = {};
  if (session.GetPeerAddress(acPeer) != 0) {
    SDK_LOG_FAILED();
    std::memcpy(acPeer, kUnknownPeerAddress, sizeof kUnknownPeerAddress);
  }
  acPeer[sizeof acPeer - 1] = '\0';
  CopyBoundedText(stInfo.m_szPeerAddress, acPeer);
  CopyBoundedText(stInfo.m_szDeviceMAC, packet.m_szDeviceMAC);
  CopyBoundedText(stInfo.m_szDeviceVersion, packet.m_szDeviceVersion);
}

int CPacketDeviceRegisterProcess::Process(NWCommunicationEngine::IPacketVisitorParameter* pParameter,
                                          NWCommunicationEngine::IPacketBase* pPacket) {
  NWCommunicationEngine::ICommandSession* pSession =
      pParameter != nullptr ? pParameter->GetCommandSession() : nullptr;
  const auto* pRegister = dynamic_cast<const CPacketDeviceRegister*>(pPacket);
  if (pSession == nullptr || pRegister == nullptr) {
    SDK_LOG_FAILED();
    return 1;
  }
  DeviceRegisterInfo stInfo;
  BuildInfo(*pSession, *pRegister, stInfo);
  // Reported before the answer, so a callback that takes long delays the device's answer.
  if (DeviceRegisterListener* pListener = DeviceRegisterListener::GetLibraryListener()) {
    pListener->Report(*pSession, stInfo);
  }
  CPacketDeviceRegisterReply reply;
  if (reply.SetCenterTime(std::time(nullptr)) != 0) SDK_LOG_FAILED();
  if (pSession->Reply(&reply) != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  return 0;
}

}  // namespace NWDeviceRegister
