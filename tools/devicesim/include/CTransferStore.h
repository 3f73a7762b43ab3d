#pragma once

// What the virtual device keeps of transfers: the files it offers for download, the files and
// logos it received, one record per transfer session (named by the media session identifier it
// handed out on the command connection), the bytes that reached its transparent channels, voice
// sessions and stream transfers, and the faults a test scripts for them. The transfer service
// fills it from the command connection; the device's media connections drive the sessions
// through MediaItem. Any thread; one lock.
//
//   CTransferStore& store = CTransferStore::Of(device);
//   store.AddFile("ch01_0001.mp4", bytes);              // offered for download
//   ... upload ...
//   std::vector<uint8_t> copy;  store.GetUploadedFile("fw.bin", copy);
//
// Names a client gives are only keys of this store: the device writes no file of its own.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace DeviceSim {

class CVirtualDevice;

class CTransferStore {
 public:
  // The kinds of transfer session, by the descriptor type id of their media connection.
  enum eKind : uint32_t {
    eKindVoice = 3,
    eKindUpload = 4,
    eKindDownload = 5,
    eKindTransparent = 6,
    eKindStreamTransfer = 10,
    eKindLogo = 11,
  };

  // One item on a media connection: the descriptor's words (the two words of the 8-byte
  // descriptors in dwFirstWord and dwSecondWord) and the data.
  struct tagItem {
    uint32_t dwFirstWord = 0;
    uint32_t dwSecondWord = 0;
    uint16_t awFrameTime[8] = {};  // year, month, day of week, day, hour, minute, second, ms
    uint32_t dwThirdWord = 0;
    std::vector<uint8_t> vecData;
  };
  // Sends an item on a session's media connection; 0, or 1.
  using FnSendItem = std::function<int(const tagItem&)>;
  // Closes a session's media connection (from another thread than its own).
  using FnCloseMedia = std::function<void()>;

  struct tagSession {
    uint32_t dwKind = 0;
    bool bReleased = false;
    std::string strName;      // upload and download: the remote file name
    uint32_t dwFileType = 0;  // download type, upload use
    uint32_t dwAnnouncedSize = 0;
    uint32_t dwChannel = 0;
    uint32_t dwMajorType = 0, dwMinorType = 0;
    uint32_t dwLogoPictureValue = 0, adwLogoParameter[5] = {}, dwLogoLength = 0;
    uint32_t dwVoiceMode = 0, dwTransferMode = 0;
    int32_t anStreamWords[6] = {};
    std::string strOSDText;
    uint32_t dwLinkID = 0;
    bool bStarted = false;  // voice: started by the client
    // Media side. Open once the connection sends and receives: a push from then on goes out.
    bool bMediaOpen = false;
    uint64_t qwOffset = 0;             // download: bytes sent; upload and logo: bytes received
    std::vector<uint8_t> vecReceived;  // upload, logo and transparent channel bytes
    std::vector<tagItem> vecItems;     // voice blocks and stream transfer items, in order
    uint32_t dwKeepAlives = 0;
  };

  // The faults a test scripts; in force until changed.
  struct tagFaults {
    // Create requests of this kind are refused with dwRefuseCode.
    uint32_t dwRefuseKind = 0;
    uint32_t dwRefuseCode = 0;
    // Download: after this many bytes the device sends command 6 (0: never).
    uint64_t qwDownloadFailAfter = 0;
    // Download: after this many bytes the device closes the media connection (0: never).
    uint64_t qwDownloadCloseAfter = 0;
    // Upload: the verdicts sent once the end arrived (default: 4, the file is complete).
    std::vector<uint32_t> vecUploadVerdicts = {4};
    // Upload: after this many bytes the device closes the media connection (0: never).
    uint64_t qwUploadCloseAfter = 0;
    // Logo: the result of the end item; bLogoSilent: the device never answers the start.
    uint32_t dwLogoResult = 0;
    bool bLogoSilent = false;
    // Logo: the device closes the media connection instead of answering the start.
    bool bLogoCloseOnStart = false;
    // Transparent channel: data items are not acknowledged.
    bool bWithholdAcknowledge = false;
    // Download, upload: keep-alives are not answered.
    bool bMuteKeepAlive = false;
  };

  // The store of a running device (made with it by the transfer service).
  static CTransferStore& Of(CVirtualDevice& cDevice);
  static void Register(CVirtualDevice& cDevice, CTransferStore* pStore);
  static void Unregister(CVirtualDevice& cDevice);

  void AddFile(const std::string& strName, std::vector<uint8_t> vecBytes);
  // False when nothing was uploaded under that name.
  bool GetUploadedFile(const std::string& strName, std::vector<uint8_t>& vecBytes) const;
  bool GetLogo(uint32_t dwChannel, std::vector<uint8_t>& vecBytes) const;
  tagFaults& Faults() { return m_stFaults; }
  void SetFaults(const tagFaults& stFaults);

  // The command side: a new session under the identifier dwFlag. True; false with the refusal
  // code when refused (1 for a download of a file the device does not have).
  bool Open(uint32_t dwFlag, tagSession stSession, uint32_t& dwRefusal);
  // False when there is no such session.
  bool Release(uint32_t dwFlag);
  bool Update(uint32_t dwFlag, const std::function<void(tagSession&)>& fnChange);
  bool GetSession(uint32_t dwFlag, tagSession& stSession) const;
  // The identifiers of the sessions of a kind, oldest first.
  std::vector<uint32_t> Sessions(uint32_t dwKind) const;

  // The media side, on a media connection's thread. Attach: false for an unknown identifier.
  // MediaStarted, once the connection's socket delivers, marks the session's media open.
  bool AttachMedia(uint32_t dwFlag, FnSendItem fnSend, FnCloseMedia fnClose);
  void MediaStarted(uint32_t dwFlag);
  void DetachMedia(uint32_t dwFlag);
  void MediaItem(uint32_t dwFlag, const tagItem& stItem);
  // The kind of a session; 0 when unknown.
  uint32_t KindOf(uint32_t dwFlag) const;

  // From a test: bytes of the device's serial port to a transparent channel, audio to a voice
  // session. 0, or 1 when the session has no media connection.
  int PushToSession(uint32_t dwFlag, const std::vector<uint8_t>& vecBytes);
  // Closes a session's media connection.
  void CloseMedia(uint32_t dwFlag);
  // A device that is gone while its connections stay open (a pulled cable): with bStop the
  // session's media connection is no longer read (its thread waits before the next item, so the
  // client's sends fill the socket and then block) and the session's release request is not
  // answered. Ended by a call with false, by the session's media connection going, or by the
  // device's stop.
  void StopReading(uint32_t dwFlag, bool bStop);
  bool IsReadingStopped(uint32_t dwFlag) const;
  // Items that the session's media connection has taken so far.
  std::size_t ItemCount(uint32_t dwFlag) const;

 private:
  struct tagLive {
    tagSession stSession;
    FnSendItem fnSend;
    FnCloseMedia fnClose;
    bool bReadingStopped = false;
  };
  void DownloadNext(uint32_t dwFlag, std::unique_lock<std::mutex>& lock);
  static int SendWords(const FnSendItem& fnSend, uint32_t dwFirst, uint32_t dwSecond,
                       const uint8_t* pData = nullptr, std::size_t length = 0);

  mutable std::mutex m_lock;
  // Signalled when a session's reading goes on again.
  std::condition_variable m_cvReading;
  std::map<uint32_t, tagLive> m_mapSessions;
  std::map<std::string, std::shared_ptr<const std::vector<uint8_t>>> m_mapFiles;
  std::map<std::string, std::vector<uint8_t>> m_mapUploaded;
  std::map<uint32_t, std::vector<uint8_t>> m_mapLogos;
  tagFaults m_stFaults;
};

}  // namespace DeviceSim
