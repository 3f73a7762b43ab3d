// Feeds arbitrary datagrams to the debug console as an operator's console peer sends them: each
// datagram goes through the receive state machine over the console's 1040-byte record (big-endian,
// the text's count in front of it) as the message server's receive takes one datagram, and every
// whole record's text, cut at its NUL as the server cuts it, to the console's command handling
// (built-in commands, "cd" into an interface, the interfaces' methods and their parameters).
//
// Input: datagrams, each behind two bytes (big-endian): the low 15 bits its length, the top bit
// set for a sender outside the loopback network (which is refused). A datagram longer than the
// record's room fails its receive, as the socket reports a cut datagram.
//
// The console is started once for the run (its socket bound to 127.0.0.1; nothing is sent to
// it), and the answers go to no peer: the sender's port 0 keeps the console sink closed. After each
// input the console goes back to the root interface and the library's attributes and socket
// guard switch, which the console can change, are set back to what they were.
//
// "ShowAttribute" pauses 100 ms a line for a slow peer; its lines are the same as
// "GetAttribute"'s, so a datagram that calls it is left out to keep the runs fast.

#include <strings.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "CBuffer.h"
#include "CCommandRPCPacketHeader.h"
#include "CCommandRPCServer.h"
#include "CCommandWords.h"
#include "CGlobalObject.h"
#include "CMessageServer.h"
#include "CSerializeBinary.h"
#include "SdkLog.h"
#include "TPacketReceiver.h"

namespace {

using NWCommunicationEngine::CCommandRPCPacketHeader;

void Check(bool bCondition) {
  if (!bCondition) std::abort();
}

void DiscardLine(const char*, std::size_t, void*) {}

// One datagram per receive, as a UDP socket gives them.
class CDatagramTransfer {
 public:
  void Set(const uint8_t* pDatagram, std::size_t size) {
    m_pDatagram = pDatagram;
    m_size = size;
    m_bTaken = false;
  }
  int Receive(uint32_t& dwSize, void* pBuffer) {
    // The receive runs once a datagram is there; a second receive of one datagram is a fault.
    Check(!m_bTaken);
    m_bTaken = true;
    if (m_size > dwSize) return 1;
    if (m_size > 0) std::memcpy(pBuffer, m_pDatagram, m_size);
    dwSize = static_cast<uint32_t>(m_size);
    return 0;
  }

 private:
  const uint8_t* m_pDatagram = nullptr;
  std::size_t m_size = 0;
  bool m_bTaken = true;
};

using CReceiver = CommonKit::TPacketReceiver<CDatagramTransfer, CBuffer, CCommandRPCPacketHeader,
                                             SerializeObject::CSerializeBinary>;

constexpr uint32_t kFirstAttribute = 1;
constexpr uint32_t kLastAttribute = 4;

struct tagConsole {
  CommandRPC::CCommandRPCServer server;
  uint32_t adwAttributes[kLastAttribute + 1] = {};
  bool bGuardWorks = false;
};

tagConsole& Console() {
  static tagConsole* s_pConsole = [] {
    SdkLogging::SetOutputSink(&DiscardLine, nullptr);
    setenv(CommandRPC::CCommandRPCServer::kSettingName, "1", 1);
    auto* p = new tagConsole();
    Check(p->server.Start() == 0 && p->server.IsRunning());
    CGlobalObject& global = CGlobalObject::Instance();
    for (uint32_t i = kFirstAttribute; i <= kLastAttribute; ++i)
      Check(global.AttributeProxy().Get(i, p->adwAttributes[i]) == 0);
    p->bGuardWorks = global.SocketGuard().GetWorkState();
    return p;
  }();
  return *s_pConsole;
}

bool CallsShowAttribute(const char* pszText) {
  CommandRPC::CCommandWords cWords;
  return cWords.Cut(pszText) > 0 && strcasecmp(cWords.Word(0), "ShowAttribute") == 0;
}

}  // namespace

// The library's global object takes long to build under the sanitizers: built before the first
// input, so that its time is not counted against an input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Console();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, std::size_t size) {
  tagConsole& stConsole = Console();
  // The message server's receive side, as it starts.
  CBuffer buffer;
  Check(buffer.Create(NWCommunicationEngine::CMessageServer::kBufferSize) == 0);
  CCommandRPCPacketHeader record;
  SerializeObject::CSerializeBinary binary;
  binary.SetCountPrefix(1);
  binary.SetByteOrder(SerializeObject::CSerializeBinary::eBigEndian);
  CReceiver receiver;
  Check(receiver.SetHeader(&record) == 0);
  Check(receiver.SetSerialize(&binary) == 0);
  Check(receiver.SetBuffer(&buffer) == 0);
  CDatagramTransfer transfer;

  std::size_t at = 0;
  while (size - at >= 2) {
    const uint32_t dwPrefix = (uint32_t{pData[at]} << 8) | pData[at + 1];
    at += 2;
    const bool bOutside = (dwPrefix & 0x8000u) != 0;
    std::size_t length = dwPrefix & 0x7FFFu;
    if (length > size - at) length = size - at;
    // Each datagram in a buffer of its own size, so that a read past it is seen.
    const std::vector<uint8_t> vecDatagram(pData + at, pData + at + length);
    at += length;
    transfer.Set(vecDatagram.data(), vecDatagram.size());
    const int iResult = receiver.Receive(transfer);
    Check(iResult == CReceiver::eReceiveMessage || iResult == CReceiver::eReceiveMore ||
          iResult == CReceiver::eReceiveDisconnect);
    if (iResult != CReceiver::eReceiveMessage) continue;
    Check(record.CheckMagic() == 0 && record.CheckVersion() == 0);
    // A text field without its NUL is cut to its first 1023 characters.
    char acText[CCommandRPCPacketHeader::kTextSize];
    const std::size_t textLength = strnlen(record.m_acText, sizeof acText - 1);
    std::memcpy(acText, record.m_acText, textLength);
    acText[textLength] = '\0';
    if (CallsShowAttribute(acText)) continue;
    const uint32_t dwAddress = bOutside ? 0x0A000001u : 0x7F000001u;
    const int iAnswer = stConsole.server.OnMessage(acText, static_cast<uint32_t>(textLength + 1),
                                                   dwAddress, 0);
    Check(iAnswer == 0 || iAnswer == 1);
    Check(!bOutside || iAnswer == 1 || acText[0] == '\0' || acText[0] == '\n');
  }

  // Back to the root and the library's settings as they were.
  Check(stConsole.server.OnMessage("cd /", 5, 0x7F000001u, 0) == 0);
  CGlobalObject& global = CGlobalObject::Instance();
  for (uint32_t i = kFirstAttribute; i <= kLastAttribute; ++i)
    Check(global.AttributeProxy().Set(i, stConsole.adwAttributes[i]) == 0);
  global.SocketGuard().SetWorkState(stConsole.bGuardWorks);
  return 0;
}
