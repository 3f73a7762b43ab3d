#pragma once

// The debug console's datagram endpoint: a UDP socket bound to 127.0.0.1 only, its own select
// loop, and the receive state machine over the 1040-byte console record. Each complete record's
// text goes to the action on the loop's thread; SendMessage answers a peer from the same socket.
//
// Threads: Start and Stop on the owner's thread (never the loop's); handle_recv on the loop's
// thread; SendMessage from any thread, serialised by its caller (the console sink's lock), since
// it shares one send buffer.

#include <atomic>
#include <cstdint>

#include "CBuffer.h"
#include "CCommandRPCPacketHeader.h"
#include "CSerializeBinary.h"
#include "CSocketFacade.h"
#include "CSocketTransfer.h"
#include "IMessageAction.h"
#include "TPacketReceiver.h"
#include "TSelector.h"

namespace NWCommunicationEngine {

class CMessageServer {
 public:
  static constexpr uint32_t kBufferSize = 8192;
  // The pause after every failed receive, so that a flood of bad datagrams cannot spin the loop.
  static constexpr uint32_t kFailurePauseMs = 10;

  CMessageServer();
  ~CMessageServer();
  CMessageServer(const CMessageServer&) = delete;
  CMessageServer& operator=(const CMessageServer&) = delete;

  // Binds the port on 127.0.0.1 and starts the loop. 0; 1 (logged) with everything undone.
  int Start(uint16_t wPort, IMessageAction* pAction);
  // Removes the socket, closes it, stops the loop and releases the buffers. 0.
  int Stop();
  // One datagram with the text (at most 1024 bytes, the NUL included) to the address and port
  // (host order). The send's result. Writes no line through SdkLog: it runs inside the console
  // sink, which SdkLog holds locked.
  int SendMessage(const char* pszText, uint32_t dwLength, uint32_t dwAddress, uint16_t wPort);

  // The select loop's callback.
  int handle_recv(int hSocket);

  uint16_t GetPort() const { return m_wPort; }
  bool IsRunning() const { return m_hSocket.load() != System::CSocketFacade::kInvalidSocket; }
  CMessageServer* GetObject() { return this; }

 private:
  void Release();

  uint16_t m_wPort = 0;
  CBuffer m_cReceiveBuffer;
  CBuffer m_cSendBuffer;
  CCommandRPCPacketHeader m_cReceiveRecord;
  CCommandRPCPacketHeader m_cSendRecord;
  IMessageAction* m_pAction = nullptr;
  SerializeObject::CSerializeBinary m_cReceiveSerialize;
  SerializeObject::CSerializeBinary m_cSendSerialize;
  System::CSocketFacade m_cFacade;
  System::CSocketTransfer m_cTransfer;
  std::atomic<int> m_hSocket{System::CSocketFacade::kInvalidSocket};
  System::TSelector<CMessageServer> m_cSelector;
  CommonKit::TPacketReceiver<System::CSocketTransfer, CBuffer, CCommandRPCPacketHeader,
                             SerializeObject::CSerializeBinary>
      m_cReceiver;
};

}  // namespace NWCommunicationEngine
