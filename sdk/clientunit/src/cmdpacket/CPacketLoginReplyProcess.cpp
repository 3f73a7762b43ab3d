/*
 * Stores the ports from a successful login reply in the client that belongs to the session. It
 * returns 0 on each path, so a reply that was ignored looks the same to the caller as one that was
 * applied.
 */
#include "CPacketLoginReplyProcess.h"

#include "CPacketLoginReply.h"
#include "IClientDirectory.h"
#include "ICommandSession.h"
#include "IPacketVisitorParameter.h"

namespace CmdPacket {

int CPacketLoginReplyProcess::Process(NWCommunicationEngine::IPacketVisitorParameter* pParameter,
                                      NWCommunicationEngine::IPacketBase* pPacket) {
  auto* pReply = dynamic_cast<CPacketLoginReply*>(pPacket);
  NWCommunicationEngine::ICommandSession* pSession =
      pParameter != nullptr ? pParameter->GetCommandSession() : nullptr;
  ApplicationLayer::IClientDirectory* pDirectory =
      ApplicationLayer::IClientDirectory::GetLibraryDirectory();
  if (pReply == nullptr || pSession == nullptr || pDirectory == nullptr) return 0;
  // Any reply code but 0 leaves the client's stored ports unchanged.
  if (pReply->m_dwCmdReply != 0) return 0;
  uint32_t hUser = 0;
  pSession->GetUserData(hUser);
  ApplicationLayer::IClient* pClient = nullptr;
  if (hUser >= 512 || pDirectory->Client(hUser, pClient) != 0 || pClient == nullptr) return 0;
  ApplicationLayer::tagServerInformation stInformation{};
  // The current information is fetched first so that writing it back changes the three ports
  // alone.
  pClient->GetServerInformation(stInformation);
  stInformation.m_dwCommandPort = pReply->m_dwCmdPort;
  stInformation.m_dwTcpMediaPort = pReply->m_dwTcpPort;
  stInformation.m_dwRtpPort = pReply->m_dwRtpPort;
  pClient->SetServerInformation(stInformation);
  return 0;
}

}  // namespace CmdPacket
