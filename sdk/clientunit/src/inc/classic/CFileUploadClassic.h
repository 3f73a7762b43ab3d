#pragma once

// One classic file upload: a raw media connection (type id 3), the create request (file size, 0,
// the upload's kind, 0, link id), then one 4112-byte block (magic 78 56 34 12, kind, block
// number with bit 15 on the last, last flag, data length + 16, 4096 data bytes zero-padded) per
// acknowledgement of the device (magic, the same kind, code 4863). Progress goes to the
// caller's callback: status 0 after each acknowledged block, 5 when the whole file is
// acknowledged, 1 at the stop notice, 6 when the connection is lost or a block cannot be sent,
// 7 when the local file cannot be read.
//
// The first block leaves on the caller's thread (Start), the others on the media thread right
// after each acknowledgement.

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <mutex>

#include "CClassicMediaSlot.h"
#include "CUploadAckReaderClassic.h"
#include "ClientApiTypes.h"
#include "IMediaSessionReceiveActionClassic.h"

namespace ApplicationLayer {
class CClientClassic;
}

namespace NWFileUpload {

class CFileUploadClassic : public NWCommunicationEngine::IMediaSessionReceiveActionClassic {
 public:
  static constexpr uint32_t kMediaTypeID = 3;
  static constexpr uint32_t kNameSize = 256;
  static constexpr uint32_t kAckSize = ApplicationLayer::CUploadAckReaderClassic::kAckSize;
  enum eStatus : uint32_t {
    eStatusProgress = 0,
    eStatusStopped = 1,
    eStatusFinished = 5,
    eStatusSendFailed = 6,
    eStatusUnreadable = 7,
  };

  CFileUploadClassic();
  ~CFileUploadClassic() override;
  CFileUploadClassic(const CFileUploadClassic&) = delete;
  CFileUploadClassic& operator=(const CFileUploadClassic&) = delete;

  // 0; 3 without a client; 1 a device name that fills its field, a local file that cannot be
  // opened or sized, or no server information; 8 no media client; 17 no media connection, no
  // answer or a refusal.
  int Connect(ApplicationLayer::CClientClassic* pClient, const FileUploadPara* pPara);
  // Sends the next block (the first when called by the caller). 0; 1 when the file cannot be
  // read or the block cannot be sent (status 7 or 6 reported).
  int Start();
  // Closes the local file and reports status 1 with the bytes sent. 0.
  int StopNotice();
  // 0; 3 without a client.
  int Disconnect(ApplicationLayer::CClientClassic* pClient);
  void SetHandle(uint32_t hHandle) { m_hHandle.store(hHandle); }
  void SetCallBack(FileUploadCallBack pfnCallBack, void* pUser);
  uint32_t GetAcknowledged() const { return m_dwAcknowledged.load(); }

  // The device's acknowledgements in what the connection delivered (kept until whole): each
  // acknowledgement counts one block and sends the next. The number counted.
  uint32_t ProcessAcknowledgements(const uint8_t* pbyData, uint32_t dwLength);

  // IMediaSessionReceiveActionClassic, on the media thread.
  int ReceiveMediaStream(NWCommunicationEngine::IMediaPacketBase* pDepict,
                         const NWCommunicationEngine::MediaBlock* pBlock,
                         NWCommunicationEngine::CMediaSessionClassic* pSession) override;
  int SessionDisconnect(NWCommunicationEngine::CMediaSessionClassic* pSession) override;

 private:
  void Report(uint32_t dwStatus);
  void CloseFile();

  ApplicationLayer::CClassicMediaSlot m_cMedia;
  std::atomic<uint32_t> m_hHandle{0};
  std::atomic<FileUploadCallBack> m_pfnCallBack{nullptr};
  std::atomic<void*> m_pUser{nullptr};
  // The local file and what is left of it; guarded by m_lockFile.
  std::mutex m_lockFile;
  std::FILE* m_pFile = nullptr;
  uint32_t m_dwFileSize = 0;
  uint32_t m_dwRemaining = 0;
  // A read found fewer bytes than a block holds: the end of the file was seen. Only such a read
  // sees it, so a file whose size is a multiple of 4,096 ends with one more empty block.
  bool m_bEndRead = false;
  std::atomic<bool> m_bFinished{false};
  std::atomic<uint16_t> m_wKind{0};
  std::atomic<uint16_t> m_wBlockNumber{0};
  std::atomic<uint32_t> m_dwAcknowledged{0};
  ApplicationLayer::CUploadAckReaderClassic m_cAcks;
};

}  // namespace NWFileUpload
