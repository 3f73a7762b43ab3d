#include "CCommandClient.h"

#include "CSocketFacade.h"
#include "SdkLog.h"

namespace NWCommunicationEngine {

CCommandClient::CCommandClient() {
  m_proxy.RegisterProcesses();
  m_proxy.RegisterFactories();
  m_pFactory = m_proxy.GetFactory();
  m_pProcessor = m_proxy.GetProcessor();
}

CCommandClient::~CCommandClient() {
  if (m_iSessionIndex >= 0) {
    SDK_LOG_FAILED();
    Stop();
  }
  m_proxy.UnRegisterFactories();
  m_proxy.UnRegisterProcesses();
  m_iSlotState = eSlotFree;
  m_pAction = nullptr;
}

void CCommandClient::SetPacketTables(CPacketFactoryAssemble* pFactory,
                                     CPacketProcessor* pProcessor) {
  m_pFactory = pFactory != nullptr ? pFactory : m_proxy.GetFactory();
  m_pProcessor = pFactory != nullptr ? pProcessor : m_proxy.GetProcessor();
}

int CCommandClient::Start(const char* pszAddress, uint32_t dwPort, uint32_t dwTimeoutMs) {
  System::CSocketFacade facade;
  if (dwPort > 0xFFFFu) {
    SDK_LOG_FAILED();
    return System::CSocketFacade::eSocketNoConnection;
  }
  int hSocket = System::CSocketFacade::kInvalidSocket;
  int iResult = facade.Connect(pszAddress, static_cast<uint16_t>(dwPort), dwTimeoutMs, hSocket,
                               &m_cConnectCancel);
  if (iResult != 0) {
    SDK_LOG_FAILED();
    return iResult;
  }
  if (m_iSlotState == eSlotUsed) {
    facade.Close(&hSocket);
    SDK_LOG_FAILED();
    return eClientSessionInUse;
  }
  m_iSlotState = eSlotUsed;
  m_session.SetPacketTables(m_pFactory, m_pProcessor);
  m_session.SetAction(this);
  if (m_session.Start(hSocket) != 0) {
    facade.Close(&hSocket);
    m_iSlotState = eSlotFree;
    SDK_LOG_FAILED();
    return 1;
  }
  m_iSessionIndex = 0;
  return 0;
}

void CCommandClient::CancelCalls(bool bCancel) {
  m_session.CancelCalls(bCancel);
  if (bCancel) {
    m_cConnectCancel.Cancel();
  } else {
    m_cConnectCancel.Reset();
  }
}

int CCommandClient::Stop() {
  if (m_iSessionIndex < 0) return 0;
  // From the session's own callbacks the session cannot be stopped; the slot must then stay in
  // use, or a later Start would reuse a session whose thread still runs.
  if (m_session.IsSelectThread()) {
    SDK_LOG_FAILED();
    return 1;
  }
  m_session.Stop();
  m_iSlotState = eSlotFree;
  m_iSessionIndex = -1;
  return 0;
}

int CCommandClient::GetSession(ICommandSession*& pSession) {
  if (m_iSessionIndex < 0) {
    pSession = nullptr;
    return 1;
  }
  pSession = &m_session;
  return 0;
}

int CCommandClient::Call(IPacketBase* pRequest, IPacketBase* pReply, int32_t iTimeoutMs) {
  if (m_iSessionIndex < 0) {
    SDK_LOG_WORD_AS("NWCommunicationEngine::CCommandClient::Call", "Failed");
    return 1;
  }
  return m_session.Call(pRequest, pReply, iTimeoutMs);
}

int CCommandClient::Call(IPacketBase* pRequest, IPacketBase* pReply) {
  if (m_iSessionIndex < 0) {
    SDK_LOG_WORD_AS("NWCommunicationEngine::CCommandClient::Call", "Failed");
    return 1;
  }
  return m_session.Call(pRequest, pReply);
}

int CCommandClient::Request(IPacketBase* pRequest, int32_t iTimeoutMs) {
  return m_iSessionIndex < 0 ? 1 : m_session.Request(pRequest, iTimeoutMs);
}

int CCommandClient::Request(IPacketBase* pRequest) {
  return m_iSessionIndex < 0 ? 1 : m_session.Request(pRequest);
}

int CCommandClient::Reply(IPacketBase* pPacket) {
  return m_iSessionIndex < 0 ? 1 : m_session.Reply(pPacket);
}

int CCommandClient::SetUserData(uint32_t dwUserData) {
  return m_iSessionIndex < 0 ? 1 : m_session.SetUserData(dwUserData);
}

int CCommandClient::GetUserData(uint32_t& dwUserData) {
  return m_iSessionIndex < 0 ? 1 : m_session.GetUserData(dwUserData);
}

int CCommandClient::SessionDisconnect(ICommandSession* pSession) {
  if (m_pAction == nullptr || pSession == nullptr) {
    SDK_LOG_FAILED();
    return 1;
  }
  return m_pAction->SessionDisconnect(pSession);
}

}  // namespace NWCommunicationEngine
