#pragma once

// One classic playback: the recording files of a time range (chosen by the entry point from a
// record-file query) played one after another. For each file a raw media connection (type id 8)
// and one of four create requests, by how the file and the range overlap (CommentSelect); then
// the recording is pulled with 16-byte commands (play: code 1) and comes back as records
// (marker 51 11 01 05, code, value, length, payload): one data record (0x1001, one frame) per
// play command, and an end-of-file record (0x4000 with bit 0) at the end of each file.
//
// Frames reach the caller's callback on the media thread: data frames with frame type 1 and the
// channel as first word, control frames without data: 0x03000000 the next file is connected,
// 0x05000000 no file is left.
//
// Threads: the file-switching thread moves to the next file at each end of file (it runs for a
// one-file playback too, so that its end is reported as well); the get-stream thread asks for data
// after every data record and every 3000 ms while playing. Connect, Disconnect, control and
// HistoryStreamPosition (the callers') take the control lock; file switching takes the switch
// lock; neither is held across the caller's callback. A lost media connection never stops
// anything on the media thread: it queues a destroy request (type 12), whose handler reports
// event 64 to the client's event callback.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "CHistoryRecordReaderClassic.h"
#include "CHistoryStreamGetStreamClassic.h"
#include "CSignal.h"
#include "ClientApiTypes.h"
#include "IMediaSessionReceiveActionClassic.h"
#include "THistoryStreamCreatRequest.h"

namespace NWCommunicationEngine {
class CMediaClientClassic;
}

namespace ApplicationLayer {

class CClientClassic;

// One file of a playback (312 bytes in the record the Part gives): the name, the record's two
// words and the file's start and end.
struct tagHistoryFileEntryClassic {
  char m_acFileName[256];
  uint32_t m_dwType;
  uint32_t m_dwSecondWord;
  NWCommunicationEngine::tagClassicTimeBlock m_stStart;
  NWCommunicationEngine::tagClassicTimeBlock m_stEnd;
};
static_assert(sizeof(tagHistoryFileEntryClassic) == 312, "a playback file entry is 312 bytes");

class CHistoryStreamClassic : public NWCommunicationEngine::IMediaSessionReceiveActionClassic {
 public:
  using TimeBlock = NWCommunicationEngine::tagClassicTimeBlock;
  enum eState : int32_t { eStateIdle = 1, eStateConnected = 4, eStateDisconnected = 5 };
  static constexpr uint32_t kMediaTypeID = 8;
  static constexpr uint16_t kNoStreamID = 255;
  static constexpr uint32_t kFrameData = 1;
  static constexpr uint32_t kFrameNextFile = 0x03000000;
  static constexpr uint32_t kFrameNoMoreFiles = 0x05000000;
  // A device that keeps refusing a file is asked this many times.
  static constexpr uint32_t kCreateAttempts = 3;
  static constexpr uint32_t kCommandPlay = 1;
  static constexpr uint32_t kCommandPosition = 17;
  static constexpr uint32_t kCommandSetPosition = 21;

  CHistoryStreamClassic();
  ~CHistoryStreamClassic() override;
  CHistoryStreamClassic(const CHistoryStreamClassic&) = delete;
  CHistoryStreamClassic& operator=(const CHistoryStreamClassic&) = delete;

  // Before Connect, by the entry point.
  void Reset();
  void SetTimeRange(const TimeBlock& stStart, const TimeBlock& stEnd);
  void AddFileEntry(const tagHistoryFileEntryClassic& stEntry);
  uint32_t FreezeFileCount();
  uint32_t GetFileCount() const { return m_dwFileCount.load(); }
  void SetStreamHandle(uint32_t hStream) { m_hStream.store(hStream); }
  void SetHistoryIndex(uint32_t dwIndex) { m_dwHistoryIndex.store(dwIndex); }
  void SetClientIndex(uint32_t dwIndex) { m_dwClientIndex.store(dwIndex); }
  uint32_t GetClientIndex() const { return m_dwClientIndex.load(); }
  void SetResourceEntry(uint32_t dwEntry) { m_dwResourceEntry.store(dwEntry); }
  uint32_t GetResourceEntry() const { return m_dwResourceEntry.load(); }
  void* GetUserData() const { return m_pUser.load(); }
  void SetFrameCallBack(StreamMediaCallBack pfnCallBack, void* pUser);

  // 0; 3 without a client; 1 no server information, a thread that does not start, or no file
  // that could be connected; 8 no media client free; 6 no buffer; the first file's result.
  int Connect(CClientClassic* pClient, const HistoryStreamCreatePara* pPara);
  // 0; 3 without a client.
  int Disconnect(CClientClassic* pClient, bool bRelease);
  // 1 start playing, 2 stop playing, 3 speed (accepted, nothing changes). 0; 1 for another type.
  int control(uint32_t dwType, uint32_t dwValue);
  // Mode 2 moves to the time (six u16: year to second) within the current file or into the file
  // that holds it. 0; 4 without a time or for another mode; 1 for mode 1, which has no position to
  // give; the reconnection's result.
  int HistoryStreamPosition(uint32_t dwMode, const HistoryStreamTime* pTime);

  // -1, 0 or 1 as a is before, at or after b.
  static int CompareTimes(const TimeBlock& a, const TimeBlock& b);
  // 14 digits: year (4), month, day, hour, minute, second.
  static void FormatTime(const HistoryStreamTime& stTime, char (&acText)[15]);
  // The create request's variant for a file (3, 2, 1 or 4) from the position and the requested
  // end; 0 when none fits.
  static uint32_t SelectVariant(const TimeBlock& stPosition, const TimeBlock& stEnd,
                                const tagHistoryFileEntryClassic& stFile);

  int32_t GetState() const { return m_eState.load(); }
  uint32_t GetCurrentFile() const { return m_dwCurrentFile.load(); }
  uint16_t GetDeviceStreamID() const { return m_wDeviceStreamID.load(); }

  // IMediaSessionReceiveActionClassic, on the media thread.
  int ReceiveMediaStream(NWCommunicationEngine::IMediaPacketBase* pDepict,
                         const NWCommunicationEngine::MediaBlock* pBlock,
                         NWCommunicationEngine::CMediaSessionClassic* pSession) override;
  int SessionDisconnect(NWCommunicationEngine::CMediaSessionClassic* pSession) override;

 private:
  // The next file: its media connection and create request (retried on a refusal). 0; 2 none
  // left (the control frame 0x05000000 went out); the failure.
  int RequestConnect();
  int CommentSelect(const tagHistoryFileEntryClassic& stFile, uint32_t dwLinkID);
  // Closes the media connection and, with bRelease, releases the device's stream. 0; the call's
  // result; 17 a refused release.
  int RequestDisconnect(bool bRelease);
  int MediaSend(uint32_t dwCommand);
  int SendSetPosition(const TimeBlock& stTarget);
  NWCommunicationEngine::CMediaClientClassic* MediaClient();
  void StopMediaClient();
  int NotPlaying() const;
  void SendControlFrame(uint32_t dwFrameType);
  void Deliver(const uint8_t* pbyData, uint32_t dwLength, uint32_t dwFrameType);
  void DisposePacket(uint32_t dwCode, const uint8_t* pbyPayload, uint32_t dwLength);
  int StartSwitchThread();
  void StopSwitchThread();
  void SwitchLoop();
  // Reports the playback as lost (destroy request type 12). 0; 1 when it cannot be queued.
  int QueueDestroy();

  std::recursive_mutex m_lockControl;
  std::mutex m_lockSwitch;
  std::atomic<int32_t> m_eState{eStateIdle};
  std::atomic<uint32_t> m_dwHistoryIndex{0};
  std::atomic<uint32_t> m_dwClientIndex{0};
  std::atomic<uint32_t> m_dwMediaIndex{0};
  std::atomic<bool> m_bMediaSlot{false};
  std::atomic<uint32_t> m_hStream{0};
  std::atomic<void*> m_pUser{nullptr};
  std::atomic<StreamMediaCallBack> m_pfnCallBack{nullptr};
  std::atomic<uint32_t> m_dwResourceEntry{0};
  std::atomic<CClientClassic*> m_pClient{nullptr};
  std::atomic<uint32_t> m_dwChannel{0};
  TimeBlock m_stRequestStart{};
  TimeBlock m_stRequestEnd{};
  // The seek target while a seek connects, else the requested start.
  TimeBlock m_stPosition{};
  std::vector<tagHistoryFileEntryClassic> m_vecFiles;
  std::atomic<uint32_t> m_dwCurrentFile{0};
  std::atomic<uint32_t> m_dwFileCount{0};
  std::atomic<uint16_t> m_wDeviceStreamID{kNoStreamID};
  std::atomic<bool> m_bInCallBack{false};
  std::atomic<bool> m_bPlaying{false};
  std::atomic<bool> m_bConnected{false};
  std::atomic<bool> m_bEndOfFile{false};
  // Set when a play command went out, cleared by the position commands 17 and 21.
  std::atomic<bool> m_bPlayFlag{false};
  // A deliberate close of the media connection is under way: its disconnect is no loss.
  std::atomic<bool> m_bClosingMedia{false};
  std::atomic<bool> m_bDestroyQueued{false};
  CHistoryRecordReaderClassic m_cReader;
  CHistoryStreamGetStreamClassic m_cGetStream;
  std::atomic<bool> m_bSwitchRunning{false};
  System::CSignal m_switchSignal;
  std::thread m_switchThread;
};

}  // namespace ApplicationLayer
