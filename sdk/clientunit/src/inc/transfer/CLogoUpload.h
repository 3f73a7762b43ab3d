#pragma once

// One logo upload to a channel of a decoder device, living for the duration of the export: the
// picture's description goes on the command connection, its bytes in chunks of at most 4096 on a
// media connection, one chunk per request of the device, until the device reports the end.
//
// Threads: the export runs LogoUploadConnect, WaitForEnd and LogoUploadDisconnect on the caller's
// thread; ReceiveTransferItem sends the chunks on the media connection's select-loop thread.

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "CTransferLink.h"
#include "ClientApiTypes.h"
#include "ITransferLinkReceiver.h"

namespace ApplicationLayer {
class CClient;
}

namespace NWLogoUpload {

class CLogoUpload : public NWTransfer::ITransferLinkReceiver {
 public:
  enum eState : int32_t { eStateNew = 0, eStateTransferring = 1, eStateDone = 2, eStateFailed = 3 };
  static constexpr uint32_t kKindStart = 1;
  static constexpr uint32_t kKindChunk = 2;
  static constexpr uint32_t kKindReady = 3;
  static constexpr uint32_t kKindEnd = 4;
  static constexpr uint32_t kChunkSize = 4096;

  // Takes a media client, the create exchange and the media connection. 0; 8 no media client;
  // 19 the create call failed; 20 the device refused; 1 the media connection could not be made.
  int LogoUploadConnect(ApplicationLayer::CClient& cClient, int32_t nChannel,
                        const LogoUploadPara& stLogo);
  // Sends the start item and waits until the device reports the end. The wait also ends, as a
  // failure, when the media connection is lost or the device sends nothing for dwIdleTimeoutMs.
  // The final state (2 or 3).
  int32_t SendAndWait(uint32_t dwIdleTimeoutMs);
  // The release exchange and the end of the media connection. 0; 1.
  int LogoUploadDisconnect();
  uint32_t GetBytesSent() const { return m_dwBytesSent; }

  // ITransferLinkReceiver.
  int ReceiveTransferItem(uint32_t dwCommand, uint32_t dwSecondWord,
                          const MediaDataBlock& stBlock) override;
  int TransferDisconnect() override;

 private:
  void SetState(int32_t eNewState);

  ApplicationLayer::CClient* m_pClient = nullptr;
  uint32_t m_dwMediaFlag = 0;
  NWTransfer::CTransferLink m_cLink;
  uint32_t m_dwTotalLength = 0;
  const uint8_t* m_pbyData = nullptr;
  // Written only on the select-loop thread.
  uint32_t m_dwBytesSent = 0;
  std::mutex m_lockState;
  std::condition_variable m_cvState;
  int32_t m_eState = eStateNew;
  // Counts the device's items, so that the waiting caller sees progress.
  uint64_t m_qwItemsReceived = 0;
};

}  // namespace NWLogoUpload
