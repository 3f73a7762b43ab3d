#pragma once

// Helpers of the classic transport tests: a classic command session on one end of a loop-back
// TCP connection and a raw peer on the other, reading and writing whole classic messages; an
// attribute store with short time-outs; a receive action that records what a classic media
// session hands over.

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "../system/SocketTestKit.h"
#include "../system/WaitFor.h"
#include "../transport/TransportTestKit.h"
#include "CCommandSessionClassic.h"
#include "CMediaSessionClassic.h"
#include "CPacketProxyClassic.h"
#include "IAttributeProxy.h"
#include "IBinaryCommandSessionAction.h"
#include "IBinaryPacketProcess.h"
#include "IMediaSessionReceiveActionClassic.h"

namespace ClassicTestKit {

using Bytes = std::vector<uint8_t>;

class CAttributes : public Attribute::IAttributeProxy {
 public:
  int Get(uint32_t dwIndex, uint32_t& dwValue) const override {
    switch (dwIndex) {
      case eAttributeConnectTimeout:
        dwValue = m_dwConnectTimeoutMs.load();
        return 0;
      case eAttributeReplyTimeout:
        dwValue = m_dwReplyTimeoutMs.load();
        return 0;
      case eAttributeMediaTimeout:
        dwValue = m_dwMediaTimeoutMs.load();
        return 0;
      default:
        return 1;
    }
  }
  std::atomic<uint32_t> m_dwConnectTimeoutMs{5000};
  std::atomic<uint32_t> m_dwReplyTimeoutMs{10000};
  std::atomic<uint32_t> m_dwMediaTimeoutMs{5000};
};

class CDisconnects : public NWCommunicationEngine::IBinaryCommandSessionAction {
 public:
  int SessionDisconnect(NWCommunicationEngine::IBinaryCommandSession*) override {
    m_count.fetch_add(1);
    return 0;
  }
  std::atomic<int> m_count{0};
};

// Counts the packets of one code that the session's processor is given.
class CCountingProcess : public NWCommunicationEngine::IBinaryPacketProcess {
 public:
  int Process(NWCommunicationEngine::IPacketVisitorParameter*,
              NWCommunicationEngine::IBinaryPacketBase*) override {
    m_count.fetch_add(1);
    return 0;
  }
  std::atomic<int> m_count{0};
};

// A classic command session on a loop-back connection, with the classic command table, and the
// far end as a raw peer.
class CSessionPair {
 public:
  CSessionPair() : m_peer(m_cPair.hServer) {
    m_cProxy.RegisterFactories();
    m_cSession.SetPacketProxy(&m_cProxy);
    m_cSession.SetAction(&m_cDisconnects);
    m_cSession.SetAttributeProxy(&m_cAttributes);
    if (m_cPair.IsConnected() && m_cSession.Start(m_cPair.hClient) == 0) {
      // The session closes it at Stop.
      m_cPair.hClient = -1;
    }
  }
  ~CSessionPair() {
    if (m_cSession.GetState() == NWCommunicationEngine::CCommandSessionClassic::eStateStarted)
      m_cSession.Stop();
  }
  bool IsStarted() const {
    return m_cSession.GetState() == NWCommunicationEngine::CCommandSessionClassic::eStateStarted;
  }
  // One whole message from the peer's end: the header, then as many bytes as it announces.
  bool ReadMessage(Bytes& vecMessage, int iTimeoutMs = 60000) {
    vecMessage.assign(4, 0);
    if (!m_peer.ReadExactly(vecMessage.data(), 4, iTimeoutMs)) return false;
    const std::size_t length = vecMessage[2] | (vecMessage[3] << 8);
    vecMessage.resize(4 + length);
    return length == 0 || m_peer.ReadExactly(vecMessage.data() + 4, length, iTimeoutMs);
  }
  // Closes the peer's end.
  void ClosePeer() {
    System::CSocketFacade().Close(&m_cPair.hServer);
  }

  CTcpPair m_cPair;
  NWCommunicationEngine::CPacketProxyClassic m_cProxy;
  NWCommunicationEngine::CCommandSessionClassic m_cSession;
  CAttributes m_cAttributes;
  CDisconnects m_cDisconnects;
  TransportTestKit::CRawPeer m_peer;
};

// What a classic media session hands over: frames (or raw deliveries) and disconnects. A raw
// delivery is answered by the test's function (non-zero keeps the bytes).
class CMediaRecorder : public NWCommunicationEngine::IMediaSessionReceiveActionClassic {
 public:
  int ReceiveMediaStream(NWCommunicationEngine::IMediaPacketBase* pDepict,
                         const NWCommunicationEngine::MediaBlock* pBlock,
                         NWCommunicationEngine::CMediaSessionClassic*) override {
    Bytes vecBytes(pBlock->m_pbyData, pBlock->m_pbyData + pBlock->m_dwLength);
    std::function<int(const Bytes&)> fnAnswer;
    {
      std::lock_guard<std::mutex> guard(m_lock);
      m_vecDeliveries.push_back(vecBytes);
      m_vecDepicts.push_back(pDepict);
      fnAnswer = m_fnRawAnswer;
    }
    return fnAnswer ? fnAnswer(vecBytes) : 0;
  }
  int SessionDisconnect(NWCommunicationEngine::CMediaSessionClassic*) override {
    m_disconnects.fetch_add(1);
    return 0;
  }
  std::vector<Bytes> Deliveries() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_vecDeliveries;
  }
  std::size_t Count() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_vecDeliveries.size();
  }
  void SetRawAnswer(std::function<int(const Bytes&)> fnAnswer) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_fnRawAnswer = std::move(fnAnswer);
  }
  std::atomic<int> m_disconnects{0};

 private:
  std::mutex m_lock;
  std::vector<Bytes> m_vecDeliveries;
  std::vector<NWCommunicationEngine::IMediaPacketBase*> m_vecDepicts;
  std::function<int(const Bytes&)> m_fnRawAnswer;
};

}  // namespace ClassicTestKit
