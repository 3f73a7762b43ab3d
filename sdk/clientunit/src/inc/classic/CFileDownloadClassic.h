#pragma once

// One classic file download: a framed media connection (type id 2), the create request with the
// device's file name and the link id, then a pull: every 16-byte request (sequence 0, 1, ...)
// brings the next block of the file as one frame, which is written to the local file and handed
// to the caller's callback; a frame of no bytes ends the file.
//
// Sound handling of what can go wrong: a local file that cannot be created fails the connect
// before the device is asked; a failed write stops the transfer; a lost connection is reported as
// the private protocol's download reports it, with length -1; in both the partial file is
// deleted. A caller's disconnect before the end deletes it as well.
//
// The receive calls run on the media thread; Connect, Start and Disconnect on the caller's.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

#include "CClassicMediaSlot.h"
#include "CFile.h"
#include "ClientApiTypes.h"
#include "IMediaSessionReceiveActionClassic.h"

namespace ApplicationLayer {
class CClientClassic;
}

namespace NWFileDownload {

class CFileDownloadClassic : public NWCommunicationEngine::IMediaSessionReceiveActionClassic {
 public:
  static constexpr uint32_t kMediaTypeID = 2;
  static constexpr uint32_t kNameSize = 256;

  CFileDownloadClassic() = default;
  ~CFileDownloadClassic() override = default;
  CFileDownloadClassic(const CFileDownloadClassic&) = delete;
  CFileDownloadClassic& operator=(const CFileDownloadClassic&) = delete;

  // 0; 3 without a client; 1 a name or local path that is empty or fills its field, a local file
  // that cannot be created, or no server information; 8 no media client; 17 no media
  // connection, no answer or a refusal.
  int Connect(ApplicationLayer::CClientClassic* pClient, const FileDownloadPara* pPara);
  // The first request. 0; 1 when not connected.
  int Start();
  // 0; 20 a refused release; 3 without a client; the call's result.
  int Disconnect(ApplicationLayer::CClientClassic* pClient);
  void SetHandle(uint32_t hHandle) { m_hHandle.store(hHandle); }
  // A null callback leaves the one set before.
  void SetCallBack(FileDownloadCallBack pfnCallBack, void* pUser);
  void SetUserData(void* pUser) { m_pUser.store(pUser); }
  uint32_t GetFileSize() const { return m_dwFileSize.load(); }
  bool IsComplete() const { return m_bComplete.load(); }

  // IMediaSessionReceiveActionClassic, on the media thread.
  int ReceiveMediaStream(NWCommunicationEngine::IMediaPacketBase* pDepict,
                         const NWCommunicationEngine::MediaBlock* pBlock,
                         NWCommunicationEngine::CMediaSessionClassic* pSession) override;
  int SessionDisconnect(NWCommunicationEngine::CMediaSessionClassic* pSession) override;

 private:
  int SendRequest(NWCommunicationEngine::CMediaSessionClassic* pSession);
  void Report(const uint8_t* pbyData, int32_t nLength);
  // Closes the local file, and deletes it when it is not complete.
  void CloseFile(bool bDelete);

  ApplicationLayer::CClassicMediaSlot m_cMedia;
  std::atomic<uint32_t> m_hHandle{0};
  std::atomic<uint32_t> m_dwFileSize{0};
  std::atomic<uint8_t> m_byDownloadID{0};
  std::atomic<uint32_t> m_dwSequence{0};
  std::atomic<bool> m_bComplete{false};
  // The transfer stopped (a failed write, a lost connection): no further request goes out.
  std::atomic<bool> m_bStopped{false};
  std::atomic<FileDownloadCallBack> m_pfnCallBack{nullptr};
  std::atomic<void*> m_pUser{nullptr};
  std::mutex m_lockFile;
  System::CFile m_cFile;
  bool m_bFileOpen = false;
  // The local path while the file is not complete.
  std::string m_strPartialPath;
};

}  // namespace NWFileDownload
