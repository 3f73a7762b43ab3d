/*
 * Connects a socket and runs a single command session over it, forwarding calls and replies to
 * that session. Start claims the one slot and Stop frees it; a lost connection is only reported to
 * the owner, so the slot stays used until Stop.
 */
#include "CCommandClientClassic.h"

#include "SdkLog.h"

namespace NWCommunicationEngine {

CCommandClientClassic::CCommandClientClassic() { Initialize(); }

CCommandClientClassic::~CCommandClientClassic() {
  // A session still in use is stopped before the proxy is released, because its receive thread
  // works with the proxy's factory and processor.
  if (m_iSlotState == eSlotUsed) {
    SDK_LOG_FAILED();
    m_session.Stop();
    m_iSlotState = eSlotFree;
  }
  if (m_proxy.Release() != 0) {
    SDK_LOG_WORD_AS("NWCommunicationEngine::CCommandClientClassic::Destroy", "Failed");
  }
}

int CCommandClientClassic::Initialize() {
  int iResult = m_proxy.RegisterNoticeProcesses();
  iResult |= m_proxy.RegisterFactories();
  m_iSlotState = eSlotFree;
  m_iSessionIndex = -1;
  return iResult;
}

int CCommandClientClassic::Start(const char* pszAddress, uint32_t dwPort, uint32_t dwTimeoutMs) {
  int hSocket = System::CSocketFacade::kInvalidSocket;
  if (int iResult = m_facade.Connect(pszAddress, static_cast<uint16_t>(dwPort), dwTimeoutMs,
                                     hSocket, &m_cConnectCancel)) {
    SDK_LOG_FAILED();
    return iResult;
  }
  // By now this call owns a fresh socket, so a used slot means closing that one and leaving the
  // running session alone.
  if (m_iSlotState == eSlotUsed) {
    m_facade.Close(&hSocket);
    SDK_LOG_FAILED();
    return kSessionInUse;
  }
  m_iSlotState = eSlotUsed;
  m_iSessionIndex = 0;
  // Proxy and action go in first: the session refuses to start without a proxy, and its receive
  // thread may report a loss as soon as it runs.
  m_session.SetPacketProxy(&m_proxy);
  m_session.SetAction(this);
  if (m_session.Start(hSocket) != 0) {
    // A session that fails to start leaves the descriptor to its caller, so it is closed here.
    m_facade.Close(&hSocket);
    m_iSlotState = eSlotFree;
    m_iSessionIndex = -1;
    SDK_LOG_FAILED();
    return 1;
  }
  return 0;
}

// Covers both a connect inside Start and calls on the session; true also wakes a call waiting for
// its answer. It holds until called with false.
void CCommandClientClassic::CancelCalls(bool bCancel) {
  m_session.CancelCalls(bCancel);
  if (bCancel) {
    m_cConnectCancel.Cancel();
  } else {
    m_cConnectCancel.Reset();
  }
}

int CCommandClientClassic::Stop() {
  if (m_iSlotState != eSlotUsed) return 0;
  // The session refuses to stop from its own receive thread; returning early keeps the slot from
  // being marked free while it still runs.
  if (m_session.IsReceiveThread()) {
    SDK_LOG_FAILED();
    return 1;
  }
  m_session.Stop();
  m_iSlotState = eSlotFree;
  m_iSessionIndex = -1;
  return 0;
}

int CCommandClientClassic::GetSession(IBinaryCommandSession*& pSession) {
  pSession = m_iSlotState == eSlotUsed ? &m_session : nullptr;
  return pSession != nullptr ? 0 : 1;
}

int CCommandClientClassic::Call(IBinaryPacketBase* pRequest, IBinaryPacketBase* pAnswer,
                                int32_t iTimeoutMs) {
  return m_session.Call(pRequest, pAnswer, iTimeoutMs);
}

// Without a time-out argument, the session takes the limit from its reply time-out attribute.
int CCommandClientClassic::Call(IBinaryPacketBase* pRequest, IBinaryPacketBase* pAnswer) {
  return m_session.Call(pRequest, pAnswer);
}

int CCommandClientClassic::Request(IBinaryPacketBase* pRequest, int32_t iTimeoutMs) {
  return m_session.Request(pRequest, iTimeoutMs);
}

int CCommandClientClassic::Request(IBinaryPacketBase* pRequest) {
  return m_session.Request(pRequest);
}

int CCommandClientClassic::Reply(IBinaryPacketBase* pPacket) { return m_session.Reply(pPacket); }

int CCommandClientClassic::ReplyPacket(IBinaryPacketBase* pPacket) {
  return m_session.Reply(pPacket);
}

// Reached on the session's receive thread when the connection is lost, so a Stop made from within
// the owner's handler returns 1; another thread has to do it.
int CCommandClientClassic::SessionDisconnect(IBinaryCommandSession* pSession) {
  if (m_pOwner == nullptr || pSession == nullptr) {
    SDK_LOG_FAILED();
    return 1;
  }
  return m_pOwner->SessionDisconnect(pSession);
}

}  // namespace NWCommunicationEngine
