#pragma once

// Helpers shared by the command connection tests: two small packet classes that carry their
// request's identity, command id tables with recording processes, an attribute store, a session
// action that counts disconnect reports, and a raw peer that reads and writes whole messages on
// the far end of a loop-back connection.

#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "../cmdpacket/GoldenMessages.h"
#include "CPacketFactoryAssemble.h"
#include "CPacketGetCfg.h"
#include "CPacketGetCfgReply.h"
#include "CPacketProcessor.h"
#include "CPacketSetCfgReply.h"
#include "CSerializeXML.h"
#include "IAttributeProxy.h"
#include "ICommandSession.h"
#include "ICommandSessionAction.h"
#include "IPacketBase.h"
#include "IPacketProcess.h"
#include "IPacketVisitorParameter.h"
#include "SystemPlatform.h"
#include "TFactory.h"

namespace TransportTestKit {

// A request that names the thread and the sequence number that sent it.
class CPacketEchoRequest : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = 900;
  CPacketEchoRequest() : IPacketBase(kCommandID) {}
  int Serialize(SerializeObject::CSerializeXML& xml) override {
    xml.Attribute("Thread", m_dwThread);
    xml.Attribute("Sequence", m_dwSequence);
    return 0;
  }
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "EchoRequest";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }
  uint32_t m_dwThread = 0;
  uint32_t m_dwSequence = 0;
};

// Its answer: the request's identity and a value computed from it.
class CPacketEchoReply : public NWCommunicationEngine::IPacketBase {
 public:
  static constexpr uint32_t kCommandID = 901;
  static uint32_t Check(uint32_t dwThread, uint32_t dwSequence) {
    return dwThread * 100003u + dwSequence * 7u + 1u;
  }
  CPacketEchoReply() : IPacketBase(kCommandID) {}
  int Serialize(SerializeObject::CSerializeXML& xml) override {
    xml.Attribute("Thread", m_dwThread);
    xml.Attribute("Sequence", m_dwSequence);
    xml.Attribute("Check", m_dwCheck);
    return 0;
  }
  int GetCaption(const char*& pszCaption) const override {
    pszCaption = "EchoReply";
    return 0;
  }
  int CopyTo(NWCommunicationEngine::IPacketBase* pOther) const override {
    return CopyByAssignment(*this, pOther);
  }
  uint32_t m_dwThread = 0;
  uint32_t m_dwSequence = 0;
  uint32_t m_dwCheck = 0;
};

inline std::string EchoReplyBody(uint32_t dwThread, uint32_t dwSequence, uint32_t dwCheck) {
  return GoldenMessages::kDeclaration + "<Command ID=\"901\">\n    <EchoReply Thread=\"" +
         std::to_string(dwThread) + "\" Sequence=\"" + std::to_string(dwSequence) + "\" Check=\"" +
         std::to_string(dwCheck) + "\" />\n</Command>\n";
}

inline std::string EchoRequestBody(uint32_t dwThread, uint32_t dwSequence) {
  return GoldenMessages::kDeclaration + "<Command ID=\"900\">\n    <EchoRequest Thread=\"" +
         std::to_string(dwThread) + "\" Sequence=\"" + std::to_string(dwSequence) +
         "\" />\n</Command>\n";
}

// One handler per id that counts its calls and may run a test's function.
class CRecordingProcess : public NWCommunicationEngine::IPacketProcess {
 public:
  using Handler = std::function<void(NWCommunicationEngine::ICommandSession*,
                                     NWCommunicationEngine::IPacketBase*)>;
  int Process(NWCommunicationEngine::IPacketVisitorParameter* pParameter,
              NWCommunicationEngine::IPacketBase* pPacket) override {
    NWCommunicationEngine::ICommandSession* pSession =
        pParameter != nullptr ? pParameter->GetCommandSession() : nullptr;
    Handler handler;
    {
      std::lock_guard<std::mutex> guard(m_lock);
      m_pLastSession = pSession;
      handler = m_handler;
    }
    if (handler) handler(pSession, pPacket);
    m_count.fetch_add(1);
    return 0;
  }
  void SetHandler(Handler handler) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_handler = std::move(handler);
  }
  int Count() const { return m_count.load(); }
  NWCommunicationEngine::ICommandSession* LastSession() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_pLastSession;
  }

 private:
  std::mutex m_lock;
  Handler m_handler;
  std::atomic<int> m_count{0};
  NWCommunicationEngine::ICommandSession* m_pLastSession = nullptr;
};

// A command id table with the echo classes and the configuration replies, every id with its own
// recording process.
class CTestTables {
 public:
  CTestTables() {
    Add(CPacketEchoRequest::kCommandID, &m_echoRequestFactory, &echoRequest);
    Add(CPacketEchoReply::kCommandID, &m_echoReplyFactory, &echoReply);
    Add(CmdPacket::CPacketGetCfg::kCommandID, &m_getCfgFactory, &getCfg);
    Add(CmdPacket::CPacketGetCfgReply::kCommandID, &m_getCfgReplyFactory, &getCfgReply);
    Add(CmdPacket::CPacketSetCfgReply::kCommandID, &m_setCfgReplyFactory, &setCfgReply);
  }
  NWCommunicationEngine::CPacketFactoryAssemble* Factory() { return &m_factory; }
  NWCommunicationEngine::CPacketProcessor* Processor() { return &m_processor; }

  CRecordingProcess echoRequest;
  CRecordingProcess echoReply;
  CRecordingProcess getCfg;
  CRecordingProcess getCfgReply;
  CRecordingProcess setCfgReply;

 private:
  void Add(uint32_t dwID, CommonKit::IFactory<NWCommunicationEngine::IPacketBase>* pFactory,
           CRecordingProcess* pProcess) {
    m_factory.Register(dwID, pFactory);
    m_processor.Register(dwID, pProcess);
  }

  NWCommunicationEngine::CPacketFactoryAssemble m_factory;
  NWCommunicationEngine::CPacketProcessor m_processor;
  CommonKit::TFactory<CPacketEchoRequest, NWCommunicationEngine::IPacketBase> m_echoRequestFactory;
  CommonKit::TFactory<CPacketEchoReply, NWCommunicationEngine::IPacketBase> m_echoReplyFactory;
  CommonKit::TFactory<CmdPacket::CPacketGetCfg, NWCommunicationEngine::IPacketBase> m_getCfgFactory;
  CommonKit::TFactory<CmdPacket::CPacketGetCfgReply, NWCommunicationEngine::IPacketBase>
      m_getCfgReplyFactory;
  CommonKit::TFactory<CmdPacket::CPacketSetCfgReply, NWCommunicationEngine::IPacketBase>
      m_setCfgReplyFactory;
};

// An answer to every request of an echo: the process of a device-side table.
inline void AnswerEcho(NWCommunicationEngine::ICommandSession* pSession,
                       NWCommunicationEngine::IPacketBase* pPacket) {
  auto* pRequest = dynamic_cast<CPacketEchoRequest*>(pPacket);
  if (pSession == nullptr || pRequest == nullptr) return;
  CPacketEchoReply reply;
  reply.m_dwThread = pRequest->m_dwThread;
  reply.m_dwSequence = pRequest->m_dwSequence;
  reply.m_dwCheck = CPacketEchoReply::Check(pRequest->m_dwThread, pRequest->m_dwSequence);
  pSession->Reply(&reply);
}

class CTestAttributeProxy : public Attribute::IAttributeProxy {
 public:
  int Get(uint32_t dwIndex, uint32_t& dwValue) const override {
    if (m_bFail.load() || dwIndex != eAttributeReplyTimeout) return 1;
    dwValue = m_dwReplyTimeoutMs.load();
    return 0;
  }
  std::atomic<uint32_t> m_dwReplyTimeoutMs{30000};
  std::atomic<bool> m_bFail{false};
};

class CCountingAction : public NWCommunicationEngine::ICommandSessionAction {
 public:
  int SessionDisconnect(NWCommunicationEngine::ICommandSession* pSession) override {
    m_pLastSession.store(pSession);
    if (m_handler) m_handler(pSession);
    m_count.fetch_add(1);
    return 0;
  }
  std::function<void(NWCommunicationEngine::ICommandSession*)> m_handler;
  std::atomic<int> m_count{0};
  std::atomic<NWCommunicationEngine::ICommandSession*> m_pLastSession{nullptr};
};

// One message as it came over the wire.
struct tagWireMessage {
  std::vector<uint8_t> header;
  uint32_t dwSerial = 0;
  uint32_t dwFlag = 0;
  uint32_t dwLength = 0;
  std::string body;  // with its zero byte
};

inline uint32_t BigEndianWord(const uint8_t* pBytes) {
  return (static_cast<uint32_t>(pBytes[0]) << 24) | (static_cast<uint32_t>(pBytes[1]) << 16) |
         (static_cast<uint32_t>(pBytes[2]) << 8) | pBytes[3];
}

// The peer end of a connection driven by hand: whole messages in, raw bytes out.
class CRawPeer {
 public:
  explicit CRawPeer(int hSocket) : m_hSocket(hSocket) {}

  // Reads exactly n bytes within the time; false when the time ran out or the connection ended.
  bool ReadExactly(uint8_t* pBytes, std::size_t n, int iTimeoutMs) {
    uint32_t dwStart = System::GetTickCount();
    std::size_t done = 0;
    while (done < n) {
      int iLeft = iTimeoutMs - static_cast<int>(System::GetTickCount() - dwStart);
      if (iLeft <= 0) return false;
      pollfd descriptor{m_hSocket, POLLIN, 0};
      if (poll(&descriptor, 1, iLeft) <= 0) return false;
      ssize_t got = recv(m_hSocket, pBytes + done, n - done, 0);
      if (got <= 0) return false;
      done += static_cast<std::size_t>(got);
    }
    return true;
  }
  bool ReadMessage(tagWireMessage& message, int iTimeoutMs = 60000) {
    message.header.assign(36, 0);
    if (!ReadExactly(message.header.data(), 36, iTimeoutMs)) return false;
    message.dwSerial = BigEndianWord(&message.header[8]);
    message.dwFlag = BigEndianWord(&message.header[12]);
    message.dwLength = BigEndianWord(&message.header[16]);
    message.body.assign(message.dwLength, '\0');
    return message.dwLength == 0 || ReadExactly(reinterpret_cast<uint8_t*>(message.body.data()),
                                                message.dwLength, iTimeoutMs);
  }
  // True when nothing arrives within the time.
  bool StaysQuiet(int iTimeoutMs) {
    pollfd descriptor{m_hSocket, POLLIN, 0};
    return poll(&descriptor, 1, iTimeoutMs) == 0;
  }
  bool Write(const std::vector<uint8_t>& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
      ssize_t sent = send(m_hSocket, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
      if (sent <= 0) return false;
      done += static_cast<std::size_t>(sent);
    }
    return true;
  }
  // Each byte in a TCP segment of its own.
  bool WriteByteByByte(const std::vector<uint8_t>& bytes) {
    int iOn = 1;
    setsockopt(m_hSocket, IPPROTO_TCP, TCP_NODELAY, &iOn, sizeof iOn);
    for (uint8_t byValue : bytes) {
      if (send(m_hSocket, &byValue, 1, MSG_NOSIGNAL) != 1) return false;
      System::Sleep(1);
    }
    return true;
  }
  int Socket() const { return m_hSocket; }

 private:
  int m_hSocket;
};

}  // namespace TransportTestKit
