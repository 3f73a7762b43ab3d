#pragma once

// The device's playbacks: a create request opens one over the device's recordings (the record
// service's catalog) and names it by a MediaFlag; inserted channels each get a reader that starts
// at the key frame at or before the selection's begin time; start, pause, speed, seek (with the
// stream flag the frames carry from then on), remove and destroy follow the client's requests.
// Frames leave in time order across the playback's channels, only while it is started.
//
//   DeviceSim::CHistoryStreamService* pPlayback = DeviceSim::CHistoryStreamService::Of(device);
//   DeviceSim::CHistoryStreamService::tagPlaybackFrame stFrame;
//   while (pPlayback->TakeFrame(dwMediaFlag, stFrame)) { ... stFrame.vecBytes ... }
//   pPlayback->SetBusyReplies(eCommandHistoryStreamPos, 3);   // the next 3 seeks answered busy
//
// Handlers run on the connections' threads; one lock guards the playbacks.

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "ClientApiTypes.h"
#include "CRecordedStreamReader.h"
#include "IDeviceService.h"
#include "MediaFrame.h"

namespace DeviceSim {

class CRecordService;

class CHistoryStreamService : public IDeviceService {
 public:
  static constexpr uint32_t kBusy = 2;
  // CmdReply of a request for a MediaFlag that is not open, or a channel that cannot be read.
  static constexpr uint32_t kNoSuchPlayback = 8;
  static constexpr uint32_t kBadRequest = 43;

  // One frame of a playback as it goes onto the media connection.
  struct tagPlaybackFrame {
    uint32_t dwChannel = 0;
    uint32_t dwStreamFlag = 0;
    uint64_t qwTimeMs = 0;
    uint8_t byFrameType = 0;
    std::vector<uint8_t> vecBytes;  // frame header and payload
  };

  struct tagPlaybackState {
    uint32_t dwSession = 0;
    bool bStarted = false;
    uint32_t dwSpeed = 0;
    uint32_t dwStreamFlag = 0;
    uint32_t dwLinkID = 0;
    uint32_t dwTaskType = 0;
    std::vector<uint32_t> vecChannels;
  };

  CHistoryStreamService();
  ~CHistoryStreamService() override;

  const char* Name() const override { return "history"; }
  void RegisterPackets(CDevicePacketTable& table) override;
  int Start(CVirtualDevice& cDevice) override;
  void Stop() override;
  void SessionClosed(uint32_t dwSession) override;

  static CHistoryStreamService* Of(CVirtualDevice& cDevice);

  // The next frame of a started playback; false when it is not started, not open or at its end.
  bool TakeFrame(uint32_t dwMediaFlag, tagPlaybackFrame& stFrame);
  bool GetState(uint32_t dwMediaFlag, tagPlaybackState& stState) const;
  std::vector<uint32_t> MediaFlags() const;
  void SetBusyReplies(uint32_t dwCommandID, uint32_t dwCount);
  uint32_t RequestCount(uint32_t dwCommandID) const;

  static uint64_t ToMs(const HistoryStreamTime& stTime);

 private:
  struct tagChannelReader {
    uint32_t dwChannel = 0;
    std::unique_ptr<DeviceSimMedia::CRecordedStreamReader> pReader;
    bool bPending = false;
    DeviceSimMedia::MediaFrame stPending;
  };
  struct tagPlayback {
    tagPlaybackState stState;
    uint64_t qwBeginMs = 0;
    uint64_t qwEndMs = 0;
    std::vector<tagChannelReader> vecReaders;
  };

  bool TakeRequest(uint32_t dwCommandID);
  // A reader of the channel over the playback's range, at the key frame at or before the time.
  bool OpenReader(tagPlayback& stPlayback, uint32_t dwChannel, uint64_t qwAtMs);

  CVirtualDevice* m_pDevice = nullptr;
  mutable std::mutex m_lock;
  std::map<uint32_t, tagPlayback> m_mapPlaybacks;
  uint32_t m_dwNextMediaFlag = 0x100;
  std::map<uint32_t, uint32_t> m_mapBusyReplies;
  std::map<uint32_t, uint32_t> m_mapRequestCounts;
};

}  // namespace DeviceSim
