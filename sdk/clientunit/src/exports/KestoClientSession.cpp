// Login and logout.

#include <openssl/crypto.h>

#include <cstring>

#include "CClassicInterface.h"
#include "CExportFrame.h"
#include "CClientManagerClassic.h"
#include "CGlobalObject.h"
#include "CProbeSDKVersion.h"
#include "ClientEdition.h"
#include "EditionExports.h"
#include "KestoExport.h"
#include "SdkLog.h"

using ApplicationLayer::CClient;
using ApplicationLayer::CClientManager;
using ApplicationLayer::CExportFrame;
using ApplicationLayer::RunExport;

namespace {

constexpr uint32_t kProtocolClassic = 1;
constexpr uint32_t kProtocolPrivate = 2;

// A text field of the caller's record, cut to the field and terminated: the caller's record need
// not hold a terminator.
template <std::size_t N>
void CopyField(char (&acTarget)[N], const char* pSource, std::size_t sourceSize) {
  std::size_t length = strnlen(pSource, sourceSize < N ? sourceSize : N - 1);
  if (length > N - 1) length = N - 1;
  std::memcpy(acTarget, pSource, length);
  std::memset(acTarget + length, 0, N - length);
}

// The login on a new client slot; the slot is freed again when it fails.
int LoginPrivate(const CExportFrame& frame, const UserLoginPara& stPara, int32_t& hUserOut) {
  CGlobalObject& cGlobal = CGlobalObject::Instance();
  CClientManager& cManager = cGlobal.ClientManager();
  uint32_t hUser = 0;
  if (cManager.Create(hUser) != 0) return CLIENT_RESULT_FAILED;
  CClient* pClient = nullptr;
  if (cManager.Client(hUser, pClient) != 0 || pClient == nullptr) {
    cManager.Destroy(hUser);
    return frame.Fail(CLIENT_RESULT_NO_CLIENT);
  }
  // A slot's event table would otherwise hand the previous user's mask and callbacks to the new
  // login: every login starts with an empty table.
  pClient->ResetEventTable();
  ApplicationLayer::tagServerInformation stInformation{};
  CopyField(stInformation.m_acServerAddress, stPara.ServerIP, sizeof stPara.ServerIP);
  stInformation.m_dwCommandPort = stPara.CommandPort;
  pClient->SetServerInformation(stInformation);
  if (int nResult = pClient->Start(hUser)) {
    cManager.Destroy(hUser);
    return frame.Fail(nResult);
  }
  NWCommunicationEngine::ICommandSession* pSession = nullptr;
  if (pClient->GetCommandClient().GetSession(pSession) != 0 || pSession == nullptr) {
    pClient->Stop();
    cManager.Destroy(hUser);
    return frame.Fail(CLIENT_RESULT_NO_CLIENT);
  }
  // The connection's processes find this client by the session's user data.
  pSession->SetUserData(hUser);
  char acUserName[sizeof stPara.UName + 1];
  char acPassword[sizeof stPara.UPass + 1];
  CopyField(acUserName, stPara.UName, sizeof stPara.UName);
  CopyField(acPassword, stPara.UPass, sizeof stPara.UPass);
  int nResult = pClient->GetUserSession().Login(pSession, acUserName, acPassword);
  OPENSSL_cleanse(acPassword, sizeof acPassword);
  if (nResult != 0) {
    frame.Fail(nResult);
    pClient->Stop();
    cManager.Destroy(hUser);
    SdkLog("****************KestoClient_UserLogin End Result = %d\n", nResult);
    return nResult;
  }
  hUserOut = static_cast<int32_t>(hUser);
  return CLIENT_RESULT_SUCCESS;
}

// A classic logout; from one of the client's own callbacks it is handed to the destroyer, like
// the library's own logout.
int LogoutClassic(const CExportFrame& frame, int32_t hUser) {
  ApplicationLayer::CClientClassic* pClient = nullptr;
  if (CGlobalObject::Instance().ClientManagerClassic().Client(
          static_cast<uint32_t>(hUser) - ApplicationLayer::CClassicInterface::kHandleBase,
          pClient) != 0 ||
      pClient == nullptr) {
    return frame.NoClassicClient(CLIENT_RESULT_NO_CLIENT);
  }
  if (pClient->IsCallbackThread()) {
    ApplicationLayer::tagDestroyParameter stRequest{};
    stRequest.m_dwType = ApplicationLayer::tagDestroyParameter::eTypeClientLogout;
    stRequest.m_dwTarget = static_cast<uint32_t>(hUser);
    stRequest.m_dwLoginGeneration = pClient->GetLoginGeneration();
    if (CGlobalObject::Instance().Destroyer().Notify(stRequest) != 0)
      return frame.Fail(CLIENT_RESULT_FAILED);
  } else if (int nResult = ApplicationLayer::CClassicInterface::UserLogout(hUser)) {
    return frame.Fail(nResult);
  }
  SdkLog("****************KestoClient_UserLogout End hUser = %d\n", hUser);
  return CLIENT_RESULT_SUCCESS;
}

}  // namespace

namespace ApplicationLayer {

int32_t UserLogin(int32_t* phUser, const UserLoginPara* pPara) {
  return RunExport("KestoClient_UserLogin", [&](const CExportFrame& frame) -> int {
    char acAddress[sizeof pPara->ServerIP] = {};
    if (pPara != nullptr) CopyField(acAddress, pPara->ServerIP, sizeof pPara->ServerIP);
    SdkLog(ClientEdition().m_pszLoginBeginFormat, acAddress);
    if (int nResult = frame.CheckStarted()) return nResult;
    if (phUser == nullptr || pPara == nullptr) return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    int32_t nProtocol = static_cast<int32_t>(pPara->ProtocolType);
    if (pPara->ProtocolType != kProtocolClassic && pPara->ProtocolType != kProtocolPrivate) {
      if (int nResult = ProbeDeviceProtocol(acAddress, pPara->CommandPort, 0, nProtocol))
        return frame.Fail(nResult);
      if (nProtocol != static_cast<int32_t>(kProtocolClassic) &&
          nProtocol != static_cast<int32_t>(kProtocolPrivate))
        return frame.Fail(CLIENT_RESULT_FAILED);
    }
    if (nProtocol == static_cast<int32_t>(kProtocolClassic)) {
      int32_t hUser = -1;
      if (int nResult = ApplicationLayer::CClassicInterface::UserLogin(pPara, hUser)) {
        frame.Fail(nResult);
        SdkLog("****************KestoClient_UserLogin End Result = %d\n", nResult);
        return nResult;
      }
      *phUser = hUser;
      SdkLog("****************KestoClient_UserLogin End hUser = %d\n", hUser);
      return CLIENT_RESULT_SUCCESS;
    }
    int32_t hUser = -1;
    if (int nResult = LoginPrivate(frame, *pPara, hUser)) return nResult;
    *phUser = hUser;
    SdkLog("****************KestoClient_UserLogin End hUser = %d\n", hUser);
    return CLIENT_RESULT_SUCCESS;
  });
}

}  // namespace ApplicationLayer

KESTO_EXPORT int32_t KestoClient_UserLogout(int32_t hUser) {
  return RunExport(__func__, [&](const CExportFrame& frame) -> int {
    SdkLog("****************KestoClient_UserLogout Begin hUser = %d\n", hUser);
    if (int nResult = frame.CheckStarted()) return nResult;
    if (CExportFrame::IsInvalidHandle(hUser)) return frame.Fail(CLIENT_RESULT_BAD_ARGUMENT);
    if (CExportFrame::IsClassicHandle(hUser)) return LogoutClassic(frame, hUser);
    CClient* pClient = nullptr;
    if (int nResult = frame.LookUpClient(static_cast<uint32_t>(hUser), pClient)) return nResult;
    CGlobalObject& cGlobal = CGlobalObject::Instance();
    if (pClient->IsCallbackThread()) {
      // Called from one of this client's own callbacks (an event or a frame callback): the
      // logout exchange could not be awaited and the connection could not be stopped on its own
      // thread, so the destroyer's thread logs out, stops the client and frees the handle.
      ApplicationLayer::tagDestroyParameter stRequest{};
      stRequest.m_dwType = ApplicationLayer::tagDestroyParameter::eTypeClientLogout;
      stRequest.m_dwTarget = static_cast<uint32_t>(hUser);
      stRequest.m_dwLoginGeneration = pClient->GetLoginGeneration();
      if (cGlobal.Destroyer().Notify(stRequest) != 0) return frame.Fail(CLIENT_RESULT_FAILED);
    } else {
      cGlobal.ClientManager().Logout(static_cast<uint32_t>(hUser), *pClient);
    }
    SdkLog("****************KestoClient_UserLogout End hUser = %d\n", hUser);
    return CLIENT_RESULT_SUCCESS;
  });
}
