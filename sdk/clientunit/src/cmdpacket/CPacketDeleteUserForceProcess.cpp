/*
 * Handles a forced user removal that arrives on a command session. The session's user number finds
 * the client, whose user is marked first; then the application's callback is told and the peer
 * gets its reply last. If the session, directory, client or user is missing, it logs and returns 1
 * with no reply.
 */
#include "CPacketDeleteUserForceProcess.h"

#include "CDeleteUserForceReplyDefine.h"
#include "IClientDirectory.h"
#include "ICommandSession.h"
#include "IPacketVisitorParameter.h"
#include "SdkLog.h"

namespace CmdPacket {

int CPacketDeleteUserForceProcess::Process(
    NWCommunicationEngine::IPacketVisitorParameter* pParameter,
    NWCommunicationEngine::IPacketBase*) {
  NWCommunicationEngine::ICommandSession* pSession =
      pParameter != nullptr ? pParameter->GetCommandSession() : nullptr;
  ApplicationLayer::IClientDirectory* pDirectory =
      ApplicationLayer::IClientDirectory::GetLibraryDirectory();
  if (pSession == nullptr || pDirectory == nullptr) {
    SDK_LOG_FAILED();
    return 1;
  }
  uint32_t hUser = 0;
  pSession->GetUserData(hUser);
  ApplicationLayer::IClient* pClient = nullptr;
  if (pDirectory->Client(hUser, pClient) != 0) {
    SDK_LOG_FAILED();
    return 1;
  }
  if (pClient == nullptr || pClient->GetUser() == nullptr) {
    SDK_LOG_FAILED();
    return 1;
  }
  pClient->GetUser()->SetDeleteUserForce();
  DeleteUserForceCallBack pfnCallBack = nullptr;
  void* pUser = nullptr;
  // The pointer starts as null, so with no callback registered only a log line is written, and the
  // reply still goes out.
  pDirectory->GetDeleteUserForce(pfnCallBack, pUser);
  if (pfnCallBack != nullptr) {
    pfnCallBack(static_cast<int32_t>(hUser), pUser);
  } else {
    SdkLog("CDeleteUserForce::DeleteUserForce m_pDeleteUserForce is NULL\n");
  }
  CDeleteUserForceReplyDefine reply;
  reply.m_dwReserver = 0;
  pSession->Reply(&reply);
  return 0;
}

}  // namespace CmdPacket
