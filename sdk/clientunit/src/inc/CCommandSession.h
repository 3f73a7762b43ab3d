#pragma once

// One TCP command connection of the new protocol, on either side: the client side (owned by a
// CCommandClient) or a connection accepted by a CCommandServer. Every message is the 36-byte
// header and an XML body (CPacketHeader, CPacketRender).
//
// Serials: a request that waits (Call, Request) carries an even serial from 2 to 32768 that no
// other outstanding request uses; a reply carries its request's serial; a one-way message
// (Event) carries 0. The session's select-loop thread receives every message, copies a reply
// into its caller's reply packet, runs the packet's process (the processor of the owner's command
// id table) and then wakes the caller. A message with a serial that no request waits for is a
// request of the peer: its process runs with that serial pending, so that the process can answer
// with Reply. A body that cannot be decoded is answered with the header-only answer.
//
// A reply that comes after its caller gave up (time-out) must never pass for the answer to a
// later request that drew the same serial: the serial of a request that ended unanswered is held
// back from new requests until its late answer comes (which then only runs its process) or until
// kQuarantineCapacity newer unanswered serials have pushed it out.
//
// Locks: the session lock guards the send side (one message at a time), the pending requests,
// the serials in use and the pending peer serial; the request events have their own lock, always
// taken after the session lock, never before. Nobody holds a lock while a caller waits for its
// reply, so callers on several threads wait at once, each on its own event.
//
// Threads: Call, Request, Reply, Event, Start and Stop run on the callers' threads; handle_recv,
// the decode, the processes and the disconnect report run on the session's select-loop thread.
// A process must not wait for a reply on its own session, and nothing may stop a session from
// its select-loop thread (Stop answers 1 there and changes nothing): the disconnect report hands
// the teardown to another thread (see ICommandSessionAction).

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "CBuffer.h"
#include "CMutex.h"
#include "CPacketFactoryAssemble.h"
#include "CPacketHeader.h"
#include "CPacketProcessor.h"
#include "CPacketProxy.h"
#include "CPacketRender.h"
#include "CRequestSerialGenerator.h"
#include "CSequenceEvent.h"
#include "CSequenceEventSet.h"
#include "CSerializeBinary.h"
#include "CSerializeXML.h"
#include "CSocketFacade.h"
#include "CSocketTransfer.h"
#include "CTracePoint.h"
#include "IAttributeProxy.h"
#include "ICommandSession.h"
#include "IPacketVisitorParameter.h"
#include "TPacketReceiver.h"
#include "TSelector.h"

namespace NWCommunicationEngine {

class CCommandSession : public ICommandSession, public IPacketVisitorParameter {
 public:
  enum eSessionState { eStateIdle = 2, eStateStarted = 4, eStateStopped = 5 };
  enum eRequestState {
    eRequestWaiting = 0,
    eRequestReplied = 1,
    eRequestRefused = 2,
    // The answer was of another class than the caller's reply packet: nothing was copied.
    eRequestMismatch = 3,
  };
  // Each of the two buffers; the largest message is one buffer.
  static constexpr uint32_t kBufferSize = 1048576;
  static constexpr uint32_t kMaxBodyLength = kBufferSize - CPacketHeader::kSize;
  // More outstanding requests than this are logged (not refused).
  static constexpr uint32_t kRequestNumberWarning = 16;
  // How many unanswered serials are held back from new requests at most (of 16384).
  static constexpr uint32_t kQuarantineCapacity = 4096;
  // The pause after a lost connection before the select loop drops the socket.
  static constexpr uint32_t kDisconnectPauseMs = 10;

  using CReceiver = CommonKit::TPacketReceiver<System::CSocketTransfer, CBuffer, CPacketHeader,
                                               SerializeObject::CSerializeBinary>;

  CCommandSession();
  // Stops a session that is still started (logged): its select loop must not outlive it.
  ~CCommandSession() override;
  CCommandSession(const CCommandSession&) = delete;
  CCommandSession& operator=(const CCommandSession&) = delete;

  // ICommandSession.
  int Call(IPacketBase* pRequest, IPacketBase* pReply, int32_t iTimeoutMs) override;
  int Call(IPacketBase* pRequest, IPacketBase* pReply) override;
  int Request(IPacketBase* pRequest, int32_t iTimeoutMs) override;
  int Request(IPacketBase* pRequest) override;
  int Reply(IPacketBase* pPacket) override;
  int Event(IPacketBase* pPacket) override;
  int SetUserData(uint32_t dwUserData) override;
  int GetUserData(uint32_t& dwUserData) const override;
  int SetAction(ICommandSessionAction* pAction) override;
  int GetSocketAddress(char* pszAddress) override;
  int GetPeerAddress(char* pszAddress) override;
  ICommandSession* GetObject() override { return this; }

  // IPacketVisitorParameter: processes reach the session through this.
  ICommandSession* GetCommandSession() override { return this; }

  // Takes a connected TCP socket (the session closes it at Stop; after a failed Start it stays
  // the caller's). 0, or 1 when already started or a resource cannot be made.
  int Start(int hSocket);
  // Closes the connection and wakes every waiting call at once (they answer 1). 0; 1 when not
  // started, or on the session's own select-loop thread (logged, nothing changed).
  int Stop();
  // With true, every call waiting for its answer fails (1) at once, and so does every call made
  // until it is undone with false; the connection stays as it is. The library's stop uses it so
  // that it waits for no device while the reconnect list's recoveries come back. Any thread.
  void CancelCalls(bool bCancel);
  // The select loop's callback: one receive pass. 0 keeps the socket in the loop; 1 drops it.
  int handle_recv(int hSocket);

  // Writes bytes onto the connection exactly as given, between whole messages (under the session
  // lock). Only a peer that scripts faults uses it (a header with a wrong magic number, a cut
  // message). 0, or 1 when not started or the send failed.
  int SendRaw(const void* pData, uint32_t dwLength);

  // The owner's command id table, set before Start: the factories that decode received bodies
  // and the processor that runs their processes. A device-side owner hands its own tables.
  void SetPacketProxy(CPacketProxy* pProxy);
  void SetPacketTables(CPacketFactoryAssemble* pFactory, CPacketProcessor* pProcessor);
  // Where the attribute forms of Call and Request read the reply time-out; null (the default)
  // means the library proxy (Attribute::IAttributeProxy::GetLibraryProxy).
  void SetAttributeProxy(const Attribute::IAttributeProxy* pProxy) {
    m_pAttributeProxy.store(pProxy);
  }
  // Replaces the draws of the request serials (tests force colliding draws); null restores the
  // session's own generator. Set while no request is under way.
  void SetSerialGenerator(CRequestSerialGenerator* pGenerator);

  int GetState() const { return m_iState.load(); }
  bool IsSelectThread() const { return m_selector.IsCurrentThread(); }
  // Outstanding requests (their events).
  std::size_t GetRequestCount() { return m_events.Count(); }

  // Progress markers for the debug console: (step code, source line), read without a lock.
  const System::CTracePoint& GetControlTrace() const { return m_controlTrace; }
  const System::CTracePoint& GetSendTrace() const { return m_sendTrace; }
  const System::CTracePoint& GetReceiveTrace() const { return m_receiveTrace; }
  const System::CTracePoint& GetDisposeTrace() const { return m_disposeTrace; }
  const System::TSelector<CCommandSession>& GetSelector() const { return m_selector; }

 private:
  struct tagPendingRequest {
    uint32_t dwSerial;
    IPacketBase* pReply;
    int iState;
    std::shared_ptr<CSequenceEvent> pEvent;
  };
  // What the receive side made of a message's serial.
  enum eSerialKind { eSerialNone, eSerialReply, eSerialPeerRequest };
  // Per even serial: free, carried by an outstanding request, or held back after its caller gave
  // up.
  enum eSerialUse : uint8_t { eSerialFree = 0, eSerialPending = 1, eSerialQuarantined = 2 };

  int CallWithTimeout(IPacketBase* pRequest, IPacketBase* pReply, int32_t iTimeoutMs);
  int CallWithAttribute(IPacketBase* pRequest, IPacketBase* pReply);
  // Reply (the pending peer serial) and Event (serial 0): sent under the session lock.
  int SendUnawaited(IPacketBase* pPacket, bool bReply, const char* pszName);
  int Send(IPacketBase* pPacket, uint32_t dwSerial);
  int SendPacketHeader(uint32_t dwSerial);
  int WaitReply(int32_t iTimeoutMs, const std::shared_ptr<CSequenceEvent>& pEvent);
  int DecoderPacket(IPacketBase*& pPacket, uint32_t& dwSerial);
  int DisposePacket(uint32_t dwSerial, IPacketBase* pPacket);
  int ReceiveDisconnect();
  void ShowRequestNumber();

  // The following run under the session lock.
  uint32_t NewRequestSerial();
  tagPendingRequest* FindPending(uint32_t dwSerial);
  tagPendingRequest* FindPending(const CSequenceEvent* pEvent);
  // Removes the caller's entry; an entry still waiting holds its serial back.
  void RemovePending(const CSequenceEvent* pEvent);
  void Quarantine(uint32_t dwSerial);
  // A late answer came (or the header-only answer for it): the serial may be drawn again.
  void ReleaseQuarantine(uint32_t dwSerial);
  void ClearRequests();
  // Only for serials that requests carry (even, 2 to 32768); see IsRequestSerial.
  eSerialUse& SerialUse(uint32_t dwSerial) { return m_aeSerialUse[(dwSerial >> 1) - 1]; }
  // A serial from the peer may be any 32-bit value.
  static bool IsRequestSerial(uint32_t dwSerial) {
    return (dwSerial & 1u) == 0 && dwSerial >= CRequestSerialGenerator::kFirstSerial &&
           dwSerial <= CRequestSerialGenerator::kLastSerial;
  }
  bool IsQuarantined(uint32_t dwSerial) {
    return IsRequestSerial(dwSerial) && SerialUse(dwSerial) == eSerialQuarantined;
  }

  std::atomic<int> m_iState{eStateIdle};
  std::atomic<bool> m_bCallsCancelled{false};
  // Set (under the session lock) when the receive loop finds the connection gone: no answer can
  // come any more, so waiting calls fail at once and new ones are not sent.
  std::atomic<bool> m_bLinkLost{false};
  int m_hSocket = System::CSocketFacade::kInvalidSocket;
  CBuffer m_sendBuffer;
  CBuffer m_receiveBuffer;
  SerializeObject::CSerializeXML m_sendXml;
  SerializeObject::CSerializeXML m_receiveXml;
  SerializeObject::CSerializeBinary m_sendHeaderBinary;
  SerializeObject::CSerializeBinary m_receiveHeaderBinary;
  CPacketFactoryAssemble* m_pFactory = nullptr;
  CPacketProcessor* m_pProcessor = nullptr;
  std::atomic<ICommandSessionAction*> m_pAction{nullptr};
  std::atomic<const Attribute::IAttributeProxy*> m_pAttributeProxy{nullptr};
  std::atomic<uint32_t> m_dwUserData{0};
  uint32_t m_dwPendingDeviceSerial = 0;
  std::vector<tagPendingRequest> m_vecPending;
  eSerialUse m_aeSerialUse[CRequestSerialGenerator::kLastSerial / 2] = {};
  std::deque<uint32_t> m_dequeQuarantine;
  CRequestSerialGenerator m_serialGenerator;
  CRequestSerialGenerator* m_pSerialGenerator = &m_serialGenerator;
  CPacketHeader m_receivedHeader;
  CPacketRender m_render;
  System::CSocketTransfer m_transfer;
  System::CSocketFacade m_facade;
  // Made with the object and kept until it goes: a caller may still be on its way into the lock
  // while Stop runs, so closing it at Stop would pull it from under that caller.
  System::CMutex m_lock;
  CSequenceEventSet m_events;
  System::TSelector<CCommandSession> m_selector;
  CReceiver m_receiver;
  System::CTracePoint m_disposeTrace;
  System::CTracePoint m_sendTrace;
  System::CTracePoint m_receiveTrace;
  System::CTracePoint m_controlTrace;
};

}  // namespace NWCommunicationEngine
