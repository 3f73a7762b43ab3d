#pragma once

// One file upload: the library announces the local file (name, size, use) on the command
// connection, opens a media connection and answers each of the device's requests for the next
// block with up to 4096 bytes of the file, reporting every block and every verdict of the device
// through the caller's callback. The device paces the transfer; nothing is read ahead. A
// keep-alive every 2000 ms watches the connection from the connect to the disconnect.
//
// Threads: Connect, Start and FileUploadDisconnect on the caller's thread; ReceiveTransferItem
// (which reads the file) on the media connection's select-loop thread; RunTask on the keep-alive
// timer's thread. The callback can come from the last two at the same time.

#include <atomic>
#include <cstdint>
#include <mutex>

#include "CFile.h"
#include "CTransferLink.h"
#include "ClientApiTypes.h"
#include "ITransferLinkReceiver.h"
#include "TTimer.h"

namespace ApplicationLayer {
class CClient;
}

namespace NWFileUpload {

class CFileUpload : public NWTransfer::ITransferLinkReceiver {
 public:
  // Descriptor commands.
  static constexpr uint32_t kCommandStart = 1;
  static constexpr uint32_t kCommandData = 2;
  static constexpr uint32_t kCommandNextBlock = 3;
  static constexpr uint32_t kCommandEnd = 4;
  static constexpr uint32_t kCommandKeepAlive = 10;
  static constexpr uint32_t kBlockSize = 4096;
  static constexpr uint32_t kNameSize = 256;
  // The announcement carries the size in 32 bits: larger files cannot be described.
  static constexpr uint64_t kLargestFileSize = 0xFFFFFFFFull;

  // Status codes of the callback.
  enum eStatus : uint32_t {
    eStatusBlockSent = 0,
    eStatusDeviceVerdict5 = 1,
    eStatusDeviceVerdict8 = 2,
    eStatusDeviceVerdict9 = 3,
    eStatusDeviceVerdict7 = 4,
    eStatusDeviceVerdict4 = 5,
    eStatusSendFailed = 6,
    eStatusReadFailed = 7,
  };

  CFileUpload() = default;
  ~CFileUpload() override;

  // The local file, the create exchange, the media connection and the keep-alive. 0; 1 bad
  // names, unreadable file or one of 4 GiB or more, media connection or keep-alive; 8 no media
  // client; 19 the create call failed; 20 the device refused.
  int FileUploadConnect(ApplicationLayer::CClient& cClient, const FileUploadPara& stPara);
  void SetStreamHandle(uint32_t hStream) { m_hStream.store(hStream); }
  int Start();
  // 0; 1 when the release call failed.
  int FileUploadDisconnect();
  void SetCallBack(FileUploadCallBack pfnCallBack, void* pUser);
  int SetLinkID(uint32_t dwLinkID);
  bool IsConnected() const { return m_cLink.IsStarted(); }

  // ITransferLinkReceiver.
  int ReceiveTransferItem(uint32_t dwCommand, uint32_t dwSecondWord,
                          const MediaDataBlock& stBlock) override;
  int TransferDisconnect() override { return 0; }

  int RunTask();

 private:
  void Report(uint32_t dwStatus, uint32_t dwCommand, uint32_t dwLength);
  int SendNextBlock();

  ApplicationLayer::CClient* m_pClient = nullptr;
  std::atomic<uint32_t> m_dwLinkID{0};
  std::atomic<void*> m_pUser{nullptr};
  std::atomic<FileUploadCallBack> m_pfnCallBack{nullptr};
  std::atomic<uint32_t> m_hStream{0};
  std::atomic<uint32_t> m_dwBytesSent{0};
  uint64_t m_qwFileSize = 0;
  uint64_t m_qwBytesRead = 0;
  NWTransfer::CTransferLink m_cLink;
  std::mutex m_lockFile;
  System::CFile m_cFile;
  bool m_bFileOpen = false;
  System::TTimer<CFileUpload> m_cKeepAlive;
  bool m_bKeepAliveRunning = false;
  std::atomic<uint32_t> m_dwKeepAliveMisses{0};
  std::atomic<bool> m_bStartPending{false};
};

}  // namespace NWFileUpload
