#include "CMessageServer.h"

#include <netinet/in.h>

#include <cstring>

#include "SdkLog.h"
#include "SystemPlatform.h"

namespace NWCommunicationEngine {

CMessageServer::CMessageServer() {
  m_cReceiveSerialize.SetCountPrefix(1);
  m_cReceiveSerialize.SetByteOrder(SerializeObject::CSerializeBinary::eBigEndian);
  m_cSendSerialize.SetCountPrefix(1);
  m_cSendSerialize.SetByteOrder(SerializeObject::CSerializeBinary::eBigEndian);
}

CMessageServer::~CMessageServer() {
  if (IsRunning()) Stop();
}

void CMessageServer::Release() {
  int hSocket = m_hSocket.exchange(System::CSocketFacade::kInvalidSocket);
  if (hSocket != System::CSocketFacade::kInvalidSocket) m_cFacade.Close(hSocket);
  m_cTransfer.Reset();
  if (m_cSelector.IsRunning()) m_cSelector.Stop();
  m_cReceiveBuffer.Destroy();
  m_cSendBuffer.Destroy();
}

int CMessageServer::Start(uint16_t wPort, IMessageAction* pAction) {
  if (IsRunning()) {
    SDK_LOG_FAILED();
    return 1;
  }
  if (m_cReceiveBuffer.Create(kBufferSize) != 0 || m_cSendBuffer.Create(kBufferSize) != 0) {
    SDK_LOG_FAILED();
    Release();
    return 1;
  }
  m_wPort = wPort;
  m_pAction = pAction;
  int hSocket = System::CSocketFacade::kInvalidSocket;
  // Loopback only: the console is for an operator on this machine.
  if (m_cFacade.Server(wPort, System::CSocketFacade::eServerUdp, INADDR_LOOPBACK, hSocket) != 0) {
    SDK_LOG_FAILED();
    Release();
    return 1;
  }
  m_hSocket.store(hSocket);
  m_cTransfer.SetMode(System::CSocketTransfer::eTransferUdp);
  m_cTransfer.SetSocket(hSocket);
  if (m_cReceiver.SetHeader(&m_cReceiveRecord) != 0 ||
      m_cReceiver.SetSerialize(&m_cReceiveSerialize) != 0 ||
      m_cReceiver.SetBuffer(&m_cReceiveBuffer) != 0) {
    SDK_LOG_FAILED();
    Release();
    return 1;
  }
  if (m_cSelector.Start() != 0 || m_cSelector.Insert(hSocket, this) != 0) {
    SDK_LOG_FAILED();
    Release();
    return 1;
  }
  return 0;
}

int CMessageServer::Stop() {
  const int hSocket = m_hSocket.load();
  if (hSocket != System::CSocketFacade::kInvalidSocket && m_cSelector.IsRunning())
    m_cSelector.Remove(hSocket, this);
  // The loop is stopped before the socket is closed, so that its thread never reads a socket
  // number that the system may already have given to someone else.
  if (m_cSelector.IsRunning()) m_cSelector.Stop();
  Release();
  m_pAction = nullptr;
  return 0;
}

int CMessageServer::handle_recv(int) {
  if (!IsRunning()) return 0;
  const int iResult = m_cReceiver.Receive(m_cTransfer);
  if (iResult == m_cReceiver.eReceiveMore) return 0;
  if (iResult != m_cReceiver.eReceiveMessage) {
    // A wrong magic or version, a datagram longer than the record's room, a receive error: the
    // record is dropped and the socket stays registered.
    SDK_LOG_FAILED();
    System::Sleep(kFailurePauseMs);
    return 0;
  }
  if (m_pAction == nullptr) {
    SDK_LOG_FAILED();
    return 0;
  }
  // A text field without its NUL is cut to its first 1023 characters.
  char acText[CCommandRPCPacketHeader::kTextSize];
  const std::size_t length = strnlen(m_cReceiveRecord.m_acText, sizeof acText - 1);
  std::memcpy(acText, m_cReceiveRecord.m_acText, length);
  acText[length] = '\0';
  m_pAction->OnMessage(acText, static_cast<uint32_t>(length + 1), m_cTransfer.GetPeerAddress(),
                       m_cTransfer.GetPeerPort());
  return 0;
}

int CMessageServer::SendMessage(const char* pszText, uint32_t dwLength, uint32_t dwAddress,
                                uint16_t wPort) {
  const int hSocket = m_hSocket.load();
  if (hSocket == System::CSocketFacade::kInvalidSocket || pszText == nullptr ||
      m_cSendBuffer.GetData() == nullptr)
    return 1;
  std::memset(m_cSendRecord.m_acText, 0, sizeof m_cSendRecord.m_acText);
  const uint32_t dwCopy =
      dwLength < CCommandRPCPacketHeader::kTextSize ? dwLength : CCommandRPCPacketHeader::kTextSize;
  std::memcpy(m_cSendRecord.m_acText, pszText, dwCopy);
  // The last byte stays a NUL, so a peer always finds the text's end inside the field.
  m_cSendRecord.m_acText[CCommandRPCPacketHeader::kTextSize - 1] = '\0';
  if (m_cSendSerialize.Initialize(SerializeObject::CSerializeBinary::eModeEncode,
                                  m_cSendBuffer.GetData(), m_cSendBuffer.GetSize()) != 0)
    return 1;
  m_cSendRecord.SerializeEntry(m_cSendSerialize);
  const uint32_t dwEncoded = m_cSendSerialize.GetPosition();
  m_cSendSerialize.Reset();
  if (dwEncoded != CCommandRPCPacketHeader::kSize) return 1;
  return m_cFacade.SendTo(dwEncoded, wPort, hSocket, m_cSendBuffer.GetData(), dwAddress);
}

}  // namespace NWCommunicationEngine
