#pragma once

// The send and receive pair that the receive state machines and their sessions use: on a TCP
// socket a plain send and receive; in UDP mode datagrams to and from a stored peer, which each
// received datagram replaces with its sender. The transfer never closes its socket: the session
// that owns the socket does. Used by one thread at a time (its owner serialises sends).

#include <cstdint>

#include "CSocketFacade.h"

namespace System {

class CSocketTransfer {
 public:
  // Mode 1 is UDP with a stored peer; every other value is TCP.
  enum eTransferMode : uint32_t { eTransferTcp = 0, eTransferUdp = 1 };

  CSocketTransfer() = default;
  virtual ~CSocketTransfer() = default;

  // Forgets the socket (-1); mode and peer stay.
  void Reset() { m_hSocket = CSocketFacade::kInvalidSocket; }

  // UDP mode: the block as datagrams to the stored peer (never guarded). TCP: the whole block on
  // the socket, guarded when asked (CSocketFacade::Send). 0 or 1.
  int Send(uint32_t dwLength, const void* pData, bool bGuarded);
  // UDP mode: one datagram, whose sender becomes the stored peer. TCP: one receive; a size of 0
  // means the peer closed. 0 or 1.
  int Receive(uint32_t& dwSize, void* pBuffer);

  void SetSocket(int hSocket) { m_hSocket = hSocket; }
  int GetSocket() const { return m_hSocket; }
  void SetMode(uint32_t dwMode) { m_dwMode = dwMode; }
  uint32_t GetMode() const { return m_dwMode; }
  // Address and port in host order.
  void SetPeer(uint32_t dwAddress, uint16_t wPort) {
    m_dwPeerAddress = dwAddress;
    m_wPeerPort = wPort;
  }
  uint32_t GetPeerAddress() const { return m_dwPeerAddress; }
  uint16_t GetPeerPort() const { return m_wPeerPort; }

 private:
  int m_hSocket = CSocketFacade::kInvalidSocket;
  uint32_t m_dwMode = eTransferTcp;
  uint32_t m_dwPeerAddress = 0;
  uint16_t m_wPeerPort = 0;
  CSocketFacade m_facade;
};

}  // namespace System
