#pragma once

// One classic transparent channel: a raw media connection (type id 5), the create request with the
// caller's two words and the link id, records of 1040 bytes sent for the caller's data (marker
// 0x56784321, running sequence, 0, length, 1024 data bytes zero-padded), and the device's records
// (marker, sequence, 0, length, then length data bytes) handed to the caller's callback: answers
// (0x56784321) only when they answer the last record sent, the device's own data (0x87564321)
// always.
//
// Records are read by their marker and their length (at most 1024): a delivery may hold several
// records or part of one, whose rest waits for the next delivery; bytes before a marker and
// records with an impossible length are dropped.

#include <atomic>
#include <cstdint>
#include <mutex>

#include "CClassicMediaSlot.h"
#include "CTransparentRecordReaderClassic.h"
#include "ClientApiTypes.h"
#include "IMediaSessionReceiveActionClassic.h"

namespace ApplicationLayer {
class CClientClassic;
}

namespace NWTransparentChannel {

class CTransparentChannelClassic : public NWCommunicationEngine::IMediaSessionReceiveActionClassic {
 public:
  static constexpr uint32_t kMediaTypeID = 5;
  static constexpr uint32_t kDataSize =
      ApplicationLayer::CTransparentRecordReaderClassic::kDataSize;
  static constexpr uint32_t kMarkerAnswer =
      ApplicationLayer::CTransparentRecordReaderClassic::kMarkerAnswer;
  static constexpr uint32_t kMarkerDevice =
      ApplicationLayer::CTransparentRecordReaderClassic::kMarkerDevice;

  CTransparentChannelClassic() = default;
  ~CTransparentChannelClassic() override = default;
  CTransparentChannelClassic(const CTransparentChannelClassic&) = delete;
  CTransparentChannelClassic& operator=(const CTransparentChannelClassic&) = delete;

  // 0; 3 without a client; 1 no server information; 8 no media client; 17 no media connection,
  // no answer or a refusal.
  int Connect(ApplicationLayer::CClientClassic* pClient, const TransparentChannelPara* pPara);
  // One record. 0; 1 for more than 1024 bytes (nothing sent) or a failed send.
  int Send(const MediaDataBlock* pBlock);
  // 0; 3 without a client.
  int Disconnect(ApplicationLayer::CClientClassic* pClient);
  void SetHandle(uint32_t hHandle) { m_hHandle.store(hHandle); }
  // A null callback leaves the one set before.
  void SetCallBack(TransparentChannelCallBack pfnCallBack, void* pUser);
  uint32_t GetSequence() const { return m_dwSequence.load(); }

  // The device's records in what the connection delivered: the number handed to the callback.
  uint32_t ProcessRecords(const uint8_t* pbyData, uint32_t dwLength);

  // IMediaSessionReceiveActionClassic, on the media thread: always 0 (the bytes are taken).
  int ReceiveMediaStream(NWCommunicationEngine::IMediaPacketBase* pDepict,
                         const NWCommunicationEngine::MediaBlock* pBlock,
                         NWCommunicationEngine::CMediaSessionClassic* pSession) override;
  int SessionDisconnect(NWCommunicationEngine::CMediaSessionClassic*) override { return 0; }

 private:
  ApplicationLayer::CClassicMediaSlot m_cMedia;
  std::atomic<uint32_t> m_hHandle{0};
  std::atomic<TransparentChannelCallBack> m_pfnCallBack{nullptr};
  std::atomic<void*> m_pUser{nullptr};
  std::atomic<uint32_t> m_dwSequence{0};
  ApplicationLayer::CTransparentRecordReaderClassic m_cRecords;
};

}  // namespace NWTransparentChannel
