/*
 * Routes each transfer to the datagram or the stream calls of m_facade according to m_dwMode.
 */
#include "CSocketTransfer.h"

namespace System {

int CSocketTransfer::Send(uint32_t dwLength, const void* pData, bool bGuarded) {
  // bGuarded has no effect in UDP mode.
  if (m_dwMode == eTransferUdp) {
    return m_facade.SendTo(dwLength, m_wPeerPort, m_hSocket, pData, m_dwPeerAddress);
  }
  return m_facade.Send(dwLength, m_hSocket, pData, bGuarded);
}

int CSocketTransfer::Receive(uint32_t& dwSize, void* pBuffer) {
  if (m_dwMode == eTransferUdp) {
    uint16_t wPort = 0;
    uint32_t dwAddress = 0;
    int result = m_facade.ReceiveFrom(wPort, dwSize, dwAddress, m_hSocket, pBuffer);
    // Only a successful receive changes the peer; after a failure the previous one stays.
    if (result == CSocketFacade::eSocketSuccess) SetPeer(dwAddress, wPort);
    return result;
  }
  return m_facade.Receive(m_hSocket, dwSize, pBuffer);
}

}  // namespace System
