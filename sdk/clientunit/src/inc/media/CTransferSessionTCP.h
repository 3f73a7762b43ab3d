#pragma once

// The TCP transport under a media session: a select loop that assembles each whole media message
// (the 32-byte CMediaPacketHeader and its body) in a 1 MiB receive buffer and hands it to the
// owner in place, and whole-block sends on the caller's thread. The receiver reads ahead: one
// receive takes what has arrived, and the whole messages in it are handed over one after the
// other, so a message costs one receive instead of one for its header and one for its body.
// Once its socket is readable the loop's thread stays in handle_recv and waits in the blocking
// receive for the next bytes (the loop's trace point then reads "in callback" while the thread
// waits for media); Stop shuts the socket down to end that wait.
//
// A header with a wrong magic or version, a body longer than the buffer, a receive error or the
// peer's close end the connection: the owner's ReceiveDisconnect runs once on the loop's thread,
// which then pauses 10 ms and drops the socket. Stop waits for the loop's thread and therefore
// answers 1 (nothing changed) on that thread.
//
// Sends run under the socket lock from reading the descriptor to the end of the send; Stop
// shuts the socket down first (a send blocked on a peer that stopped reading returns) and closes
// the descriptor only under that lock, so no send ever writes to a closed, perhaps reused,
// descriptor.

#include <atomic>
#include <cstdint>
#include <mutex>

#include "CBuffer.h"
#include "CMediaPacketHeader.h"
#include "CSerializeBinary.h"
#include "CSocketFacade.h"
#include "CSocketTransfer.h"
#include "ITransferSession.h"
#include "TPacketReceiver.h"
#include "TSelector.h"

namespace System {

class CTransferSessionTCP : public ITransferSession {
 public:
  static constexpr uint32_t kBufferSize = 1048576;
  static constexpr uint32_t kDisconnectPauseMs = 10;

  CTransferSessionTCP() = default;
  ~CTransferSessionTCP() override;
  CTransferSessionTCP(const CTransferSessionTCP&) = delete;
  CTransferSessionTCP& operator=(const CTransferSessionTCP&) = delete;

  // Takes a connected socket (closed here on failure as well) and starts receiving for the
  // owner. 0, or 1.
  int Start(ISessionAction* pOwner, int hSocket);

  int Send(const void* pData, uint32_t dwLength) override;
  int SendGuarded(const void* pData, uint32_t dwLength) override;
  int Disconnect() override;
  int Stop() override;
  bool IsReceiveThread() const override { return m_selector.IsCurrentThread(); }
  // While true, the receive buffer and the descriptor stay; once false they are released.
  bool IsThreadLeftBehind(uint32_t dwMilliseconds) override;
  // How long Stop waits for the receive thread (tests shorten it).
  void SetStopTimeout(uint32_t dwMilliseconds) { m_selector.SetStopTimeout(dwMilliseconds); }

  // The select loop's callback.
  int handle_recv(int hSocket);

 private:
  using CReceiver = CommonKit::TPacketReceiver<CSocketTransfer, CBuffer,
                                               NWCommunicationEngine::CMediaPacketHeader,
                                               SerializeObject::CSerializeBinary>;

  // Guards the descriptor's close against the sends that use it.
  std::mutex m_lockSocket;
  std::atomic<int> m_hSocket{CSocketFacade::kInvalidSocket};
  std::atomic<ISessionAction*> m_pOwner{nullptr};
  std::atomic<bool> m_bStarted{false};
  // The descriptor of a Stop whose receive thread did not end in time; closed by the destructor.
  int m_hAbandonedSocket = CSocketFacade::kInvalidSocket;
  CBuffer m_recvBuffer;
  SerializeObject::CSerializeBinary m_recvSerialize;
  NWCommunicationEngine::CMediaPacketHeader m_recvHeader;
  CSocketFacade m_facade;
  CSocketTransfer m_transfer;
  TSelector<CTransferSessionTCP> m_selector;
  CReceiver m_receiver;
};

}  // namespace System
