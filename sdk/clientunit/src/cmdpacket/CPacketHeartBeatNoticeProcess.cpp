/*
 * Answers a heartbeat with the client's two data flow counts, found through the session's user
 * number, and resets both counts for the next round.
 */
#include "CPacketHeartBeatNoticeProcess.h"

#include "CPacketHeartBeatNoticeReply.h"
#include "IClientDirectory.h"
#include "ICommandSession.h"
#include "IPacketVisitorParameter.h"
#include "SdkLog.h"

namespace NWHeartBeat {

int CPacketHeartBeatNoticeProcess::Process(
    NWCommunicationEngine::IPacketVisitorParameter* pParameter,
    NWCommunicationEngine::IPacketBase*) {
  NWCommunicationEngine::ICommandSession* pSession =
      pParameter != nullptr ? pParameter->GetCommandSession() : nullptr;
  if (pSession == nullptr) {
    SDK_LOG_FAILED();
    return 1;
  }
  uint32_t hUser = 0;
  pSession->GetUserData(hUser);
  if (hUser == 0xFFFFFFFF) {
    SDK_LOG_FAILED();
    return 1;
  }
  ApplicationLayer::IClientDirectory* pDirectory =
      ApplicationLayer::IClientDirectory::GetLibraryDirectory();
  ApplicationLayer::IClient* pClient = nullptr;
  if (pDirectory == nullptr || pDirectory->Client(hUser, pClient) != 0 || pClient == nullptr) {
    SDK_LOG_FAILED();
    // A failed client lookup returns 18, which sets it apart from the session errors that return
    // 1.
    return 18;
  }
  CPacketHeartBeatNoticeReply reply;
  reply.m_dwCmdReply = 0;
  // Each count is read before its reset; the other order would lose it.
  reply.m_dwNetDataFlow = pClient->GetDataFlow();
  pClient->ResetDataFlow();
  reply.m_dwNetHistoryDataFlow = pClient->GetHistoryDataFlow();
  pClient->ResetHistoryDataFlow();
  // A client without a user still gets its reply.
  if (pClient->GetUser() != nullptr) pClient->GetUser()->AddHeartBeat();
  pSession->Reply(&reply);
  return 0;
}

}  // namespace NWHeartBeat
