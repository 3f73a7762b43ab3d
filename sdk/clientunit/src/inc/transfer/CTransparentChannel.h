#pragma once

// A transparent channel: opaque bytes between the caller and a serial port of the device. The
// channel is opened on the command connection, which hands out a media session identifier; the
// bytes travel on a media connection of their own, the caller's as data items that the device
// acknowledges one by one, the device's as data items that go to the caller's callback.
//
// Threads: Connect, Send and Disconnect run on the caller's thread; ReceiveTransferItem and the
// callback on the media connection's select-loop thread. Only one Send per channel may wait at a
// time.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "CTransferLink.h"
#include "ClientApiTypes.h"
#include "ITransferLinkReceiver.h"

namespace ApplicationLayer {
class CClient;
}

namespace NWTransparentChannel {

class CTransparentChannel : public NWTransfer::ITransferLinkReceiver {
 public:
  // Item kinds of the channel's descriptor.
  static constexpr uint32_t kKindData = 2;
  static constexpr uint32_t kKindAcknowledge = 3;
  // The second descriptor word of the data the library sends.
  static constexpr uint32_t kDataSecondWord = 4;

  // Opens the channel: the create exchange, then the media connection. 0; 8 no media client; 19
  // the create call failed; 20 the device refused; 1 or 9 when the media connection could not be
  // opened (the device's channel is released again).
  int TransparentChannelConnect(ApplicationLayer::CClient& cClient, uint32_t hUser,
                                uint32_t dwMajorType, uint32_t dwMinorType);
  // Sends the bytes and waits for the device's acknowledgement, at most the media time-out. 0
  // acknowledged; 1 no connection or the send failed; 9 no acknowledgement in time.
  int TransparentChannelSend(const MediaDataBlock& stData);
  // Releases the channel on the device and ends the media connection. The release's verdict (19
  // when the call failed, 1 for a channel never connected).
  int TransparentChannelDisconnect();
  // Ends the media connection only (the client's connection is being restored).
  void StopMedia() {
    m_cLink.Stop();
    m_cLink.Release();
  }
  void SetCallBack(uint32_t hChannel, TransparentChannelCallBack pfnCallBack, void* pUser);
  // The link id change of the channel's media session. 0; the call's failure; 1 refused.
  int SetLinkID(uint32_t dwLinkID);
  uint32_t GetMediaFlag() const { return m_dwMediaFlag.load(); }

  // ITransferLinkReceiver.
  int ReceiveTransferItem(uint32_t dwCommand, uint32_t dwSecondWord,
                          const MediaDataBlock& stBlock) override;
  int TransferDisconnect() override { return 0; }

 private:
  ApplicationLayer::CClient* m_pClient = nullptr;
  uint32_t m_hUser = 0;
  std::atomic<uint32_t> m_hChannel{0};
  std::atomic<void*> m_pUser{nullptr};
  std::atomic<TransparentChannelCallBack> m_pfnCallBack{nullptr};
  std::atomic<uint32_t> m_dwMediaFlag{0};
  uint32_t m_dwMajorType = 0xFFFFFFFFu;
  uint32_t m_dwMinorType = 0xFFFFFFFFu;
  NWTransfer::CTransferLink m_cLink;
  // Set by the device's acknowledgement item, cleared before every send.
  std::mutex m_lockAcknowledge;
  std::condition_variable m_cvAcknowledge;
  bool m_bAcknowledged = false;
};

}  // namespace NWTransparentChannel
