#pragma once

// The client side of one command connection: connects to a device and runs one CCommandSession
// on the connection. Every new-protocol device client embeds one, together with the command id
// table that its session decodes with.
//
//   NWCommunicationEngine::CCommandClient client;
//   client.SetAction(pOwner);                       // told when the connection is lost
//   client.Start("192.168.1.10", 8000, dwConnectTimeoutMs);
//   client.Call(&request, &reply);                  // reply time-out of the attribute store
//   client.Stop();
//
// The client has no lock: its owner serialises Start and Stop. A lost connection is reported to
// the owner's action on the session's select-loop thread, where Stop is refused (it answers 1 and
// changes nothing); the owner stops the client later from a thread of its own (the library's
// reconnect list does).

#include <cstdint>

#include "CCommandSession.h"
#include "CConnectCancel.h"
#include "CPacketFactoryAssemble.h"
#include "CPacketProcessor.h"
#include "CPacketProxy.h"
#include "IAttributeProxy.h"
#include "ICommandClient.h"
#include "ICommandSessionAction.h"

namespace NWCommunicationEngine {

class CCommandClient : public ICommandClient, public ICommandSessionAction {
 public:
  enum eSlotState { eSlotFree = 1, eSlotUsed = 2 };
  enum eClientResult { eClientSessionInUse = 8 };

  // Builds the command id table: processes, then factories.
  CCommandClient();
  // Empties the table (factories, then processes); stops a session still in use (logged).
  ~CCommandClient() override;
  CCommandClient(const CCommandClient&) = delete;
  CCommandClient& operator=(const CCommandClient&) = delete;

  // ICommandClient.
  int Start(const char* pszAddress, uint32_t dwPort, uint32_t dwTimeoutMs) override;
  int Stop() override;
  int GetSession(ICommandSession*& pSession) override;
  int Call(IPacketBase* pRequest, IPacketBase* pReply, int32_t iTimeoutMs) override;
  int Call(IPacketBase* pRequest, IPacketBase* pReply) override;
  int Request(IPacketBase* pRequest, int32_t iTimeoutMs) override;
  int Request(IPacketBase* pRequest) override;
  int Reply(IPacketBase* pPacket) override;
  int SetUserData(uint32_t dwUserData) override;
  int GetUserData(uint32_t& dwUserData) override;
  ICommandClient* GetObject() override { return this; }

  // ICommandSessionAction: the session's disconnect report, forwarded to the owner's action.
  int SessionDisconnect(ICommandSession* pSession) override;

  // The owner's disconnect receiver; set before Start.
  void SetAction(ICommandSessionAction* pAction) { m_pAction = pAction; }
  // Tables to decode with instead of the client's own command id table (set before Start).
  void SetPacketTables(CPacketFactoryAssemble* pFactory, CPacketProcessor* pProcessor);
  // The attribute proxy of the session's reply time-out (null: the library proxy).
  void SetAttributeProxy(const Attribute::IAttributeProxy* pProxy) {
    m_session.SetAttributeProxy(pProxy);
  }

  CPacketProxy& GetPacketProxy() { return m_proxy; }
  // The session object itself (progress markers, state), in use or not.
  CCommandSession& GetSessionObject() { return m_session; }
  // With true, a connect under way in Start is abandoned at once and so is every one begun until
  // it is undone with false, and the session's calls fail as with CCommandSession::CancelCalls.
  // Any thread: a logout or the library's stop uses it while a recovery connects and logs in.
  void CancelCalls(bool bCancel);
  bool IsInUse() const { return m_iSessionIndex >= 0; }

 private:
  int m_iSessionIndex = -1;
  ICommandSessionAction* m_pAction = nullptr;
  CPacketProxy m_proxy;
  CPacketFactoryAssemble* m_pFactory = nullptr;
  CPacketProcessor* m_pProcessor = nullptr;
  CCommandSession m_session;
  System::CConnectCancel m_cConnectCancel;
  int m_iSlotState = eSlotFree;
};

}  // namespace NWCommunicationEngine
