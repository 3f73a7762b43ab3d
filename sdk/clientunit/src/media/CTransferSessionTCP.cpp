#include "CTransferSessionTCP.h"

#include <sys/socket.h>

#include "SdkLog.h"
#include "SystemPlatform.h"

namespace System {

CTransferSessionTCP::~CTransferSessionTCP() {
  if (m_hSocket.load() != CSocketFacade::kInvalidSocket) Stop();
  if (m_hAbandonedSocket != CSocketFacade::kInvalidSocket) m_facade.Close(m_hAbandonedSocket);
}

int CTransferSessionTCP::Start(ISessionAction* pOwner, int hSocket) {
  if (pOwner == nullptr || hSocket < 0 || m_hSocket.load() != CSocketFacade::kInvalidSocket ||
      m_hAbandonedSocket != CSocketFacade::kInvalidSocket) {
    SDK_LOG_FAILED();
    if (hSocket >= 0) m_facade.Close(hSocket);
    return 1;
  }
  auto fnFail = [&](bool bSelectorStarted) {
    SDK_LOG_FAILED();
    if (bSelectorStarted) m_selector.Stop();
    m_bStarted.store(false);
    m_pOwner.store(nullptr);
    m_transfer.Reset();
    int hOwned = m_hSocket.exchange(CSocketFacade::kInvalidSocket);
    m_facade.Close(hOwned);
    m_recvBuffer.Destroy();
    return 1;
  };
  m_hSocket.store(hSocket);
  m_pOwner.store(pOwner);
  m_bStarted.store(true);
  if (m_recvBuffer.Create(kBufferSize) != 0) return fnFail(false);
  m_transfer.SetMode(CSocketTransfer::eTransferTcp);
  m_transfer.SetSocket(hSocket);
  m_receiver.SetReadAhead(true);
  if (m_receiver.SetHeader(&m_recvHeader) != 0 || m_receiver.SetSerialize(&m_recvSerialize) != 0 ||
      m_receiver.SetBuffer(&m_recvBuffer) != 0) {
    return fnFail(false);
  }
  if (m_selector.Start() != 0) return fnFail(false);
  if (m_selector.Insert(hSocket, this) != 0) return fnFail(true);
  return 0;
}

int CTransferSessionTCP::Send(const void* pData, uint32_t dwLength) {
  std::lock_guard<std::mutex> guard(m_lockSocket);
  const int hSocket = m_hSocket.load();
  if (hSocket == CSocketFacade::kInvalidSocket) return 1;
  return m_facade.Send(dwLength, hSocket, pData, false) == 0 ? 0 : 1;
}

int CTransferSessionTCP::SendGuarded(const void* pData, uint32_t dwLength) {
  std::lock_guard<std::mutex> guard(m_lockSocket);
  const int hSocket = m_hSocket.load();
  if (hSocket == CSocketFacade::kInvalidSocket) return 1;
  return m_facade.Send(dwLength, hSocket, pData, true) == 0 ? 0 : 1;
}

bool CTransferSessionTCP::IsThreadLeftBehind(uint32_t dwMilliseconds) {
  if (m_selector.IsGivenUpThreadInside(dwMilliseconds)) return true;
  // The thread has ended: what it might have used goes now.
  if (m_hAbandonedSocket != CSocketFacade::kInvalidSocket) {
    {
      std::lock_guard<std::mutex> guard(m_lockSocket);
      m_facade.Close(m_hAbandonedSocket);
    }
    m_hAbandonedSocket = CSocketFacade::kInvalidSocket;
    m_recvBuffer.Destroy();
  }
  return false;
}

int CTransferSessionTCP::Disconnect() {
  ISessionAction* pOwner = m_pOwner.load();
  if (pOwner == nullptr) {
    SDK_LOG_FAILED();
    return 1;
  }
  return pOwner->ReceiveDisconnect(this);
}

int CTransferSessionTCP::Stop() {
  if (m_hSocket.load() == CSocketFacade::kInvalidSocket) return 1;
  if (m_selector.IsCurrentThread()) {
    // Stopping waits for the receive thread, which is this one.
    SDK_LOG_FAILED();
    return 1;
  }
  const int hSocket = m_hSocket.exchange(CSocketFacade::kInvalidSocket);
  if (m_bStarted.exchange(false)) {
    // The receive thread may be waiting in its receive: shutting the socket down ends that
    // receive; the descriptor is closed only once the thread has ended, so that the thread never
    // receives on a closed (and perhaps reused) descriptor.
    shutdown(hSocket, SHUT_RDWR);
    // A loop that already dropped the socket after a disconnect answers 1 here.
    if (m_selector.GetSlotState() ==
            TSelector<CTransferSessionTCP>::eSlotInUse &&
        m_selector.Remove(hSocket, this) != 0) {
      SDK_LOG_FAILED();
    }
    if (m_selector.Stop() != 0) {
      // The receive thread did not come back (an owner's receive call that does not return): it
      // may still read the message in the receive buffer and return to a receive on this
      // descriptor, so both stay until this object goes; a new Start is refused until then.
      SDK_LOG_FAILED();
      m_hAbandonedSocket = hSocket;
    } else {
      // A send that read the descriptor before the exchange above ends before the close.
      {
        std::lock_guard<std::mutex> guard(m_lockSocket);
        m_facade.Close(hSocket);
      }
      m_recvBuffer.Destroy();
    }
  } else {
    std::lock_guard<std::mutex> guard(m_lockSocket);
    m_facade.Close(hSocket);
  }
  m_transfer.Reset();
  m_pOwner.store(nullptr);
  return 0;
}

int CTransferSessionTCP::handle_recv(int hSocket) {
  ISessionAction* pOwner = m_pOwner.load();
  if (m_hSocket.load() == CSocketFacade::kInvalidSocket || m_hSocket.load() != hSocket ||
      pOwner == nullptr) {
    SDK_LOG_FAILED();
    return 1;
  }
  if (!m_bStarted.load()) {
    pOwner->ReceiveDisconnect(this);
    Sleep(kDisconnectPauseMs);
    return 1;
  }
  // Once the loop has found the socket readable, this thread stays here and waits for the next
  // bytes in the receive itself, as a plain reader does, instead of going back to the loop's
  // poll for every message: a message then costs one system call. Each receive takes whatever
  // has arrived, and every whole message in it goes to the owner, in order. Stop ends the wait
  // by shutting the socket down.
  while (true) {
    int iResult = m_receiver.Receive(m_transfer);
    while (iResult == CReceiver::eReceiveMessage) {
      if (pOwner->Receive(this, m_receiver.GetMessage(), m_receiver.GetMessageRoom()) != 0)
        SDK_LOG_FAILED();
      // A Stop from another thread ends the delivery between two messages.
      if (!m_bStarted.load()) return 1;
      iResult = m_receiver.ReceiveBuffered();
    }
    // A stopped session's end of input is no disconnect of the peer.
    if (!m_bStarted.load()) return 1;
    if (iResult != CReceiver::eReceiveMore) break;
  }
  SDK_LOG_FAILED();
  pOwner->ReceiveDisconnect(this);
  Sleep(kDisconnectPauseMs);
  return 1;
}

}  // namespace System
