#pragma once

// The command connection of one classic client: its command table (CPacketProxyClassic with the
// heart-beat and alarm notice processes and the 52 factories, registered when the object is
// built) and one CCommandSessionClassic with its slot state.
//
//   NWCommunicationEngine::CCommandClientClassic client;
//   client.SetOwner(pClient);                 // told when the connection is lost
//   client.Start("192.168.1.10", 5000, dwConnectTimeoutMs);
//   client.Call(&request, &answer);           // reply time-out of attribute 2
//   client.Stop();
//
// The owner serialises Start and Stop; a lost connection is reported to the owner on the
// session's receive thread, where Stop is refused (the owner stops it from the reconnect list).

#include <cstdint>

#include "CCommandSessionClassic.h"
#include "CConnectCancel.h"
#include "CPacketProxyClassic.h"
#include "CSocketFacade.h"
#include "IBinaryCommandClient.h"
#include "IBinaryCommandSessionAction.h"

namespace NWCommunicationEngine {

class CCommandClientClassic : public IBinaryCommandClient, public IBinaryCommandSessionAction {
 public:
  enum eSlotState { eSlotFree = 1, eSlotUsed = 2 };
  static constexpr int kSessionInUse = 8;

  // Initialize: the notice processes, then the factories; the session slot free.
  CCommandClientClassic();
  // Stops a session still in use, then removes the registrations.
  ~CCommandClientClassic() override;
  CCommandClientClassic(const CCommandClientClassic&) = delete;
  CCommandClientClassic& operator=(const CCommandClientClassic&) = delete;

  // IBinaryCommandClient.
  int Start(const char* pszAddress, uint32_t dwPort, uint32_t dwTimeoutMs) override;
  // Stops the session and frees its slot. 0; 1 on the session's own receive thread (nothing
  // changed).
  int Stop() override;
  int GetSession(IBinaryCommandSession*& pSession) override;
  int Call(IBinaryPacketBase* pRequest, IBinaryPacketBase* pAnswer, int32_t iTimeoutMs) override;
  int Call(IBinaryPacketBase* pRequest, IBinaryPacketBase* pAnswer) override;
  int Request(IBinaryPacketBase* pRequest, int32_t iTimeoutMs) override;
  int Request(IBinaryPacketBase* pRequest) override;
  int Reply(IBinaryPacketBase* pPacket) override;
  int ReplyPacket(IBinaryPacketBase* pPacket) override;
  int SetUserValue(int32_t iValue) override { return m_session.SetUserValue(iValue); }
  int GetUserValue(int32_t& iValue) override { return m_session.GetUserValue(iValue); }
  IBinaryCommandClient* GetObject() override { return this; }

  // IBinaryCommandSessionAction: the session's disconnect report, passed to the owner. 0; 1
  // (logged) without an owner.
  int SessionDisconnect(IBinaryCommandSession* pSession) override;

  // The receiver of disconnect reports (the classic client); set before Start.
  void SetOwner(IBinaryCommandSessionAction* pOwner) { m_pOwner = pOwner; }
  // Where the session reads its reply time-out; null (the default) means the library proxy.
  void SetAttributeProxy(const Attribute::IAttributeProxy* pProxy) {
    m_session.SetAttributeProxy(pProxy);
  }
  CCommandSessionClassic& GetSessionObject() { return m_session; }
  // CCommandSessionClassic::AbortCalls.
  void AbortCalls() { m_session.AbortCalls(); }
  // With true, a connect under way in Start is abandoned at once and so is every one begun until
  // it is undone with false, and the session's calls fail as with
  // CCommandSessionClassic::CancelCalls. Any thread.
  void CancelCalls(bool bCancel);
  CPacketProxyClassic& GetPacketProxy() { return m_proxy; }
  bool IsInUse() const { return m_iSlotState == eSlotUsed; }

 private:
  int Initialize();

  CPacketProxyClassic m_proxy;
  CCommandSessionClassic m_session;
  int m_iSlotState = eSlotFree;
  System::CSocketFacade m_facade;
  System::CConnectCancel m_cConnectCancel;
  int m_iSessionIndex = -1;
  IBinaryCommandSessionAction* m_pOwner = nullptr;
};

}  // namespace NWCommunicationEngine
