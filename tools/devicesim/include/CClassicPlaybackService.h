#pragma once

// The playbacks of the virtual device's classic mode over the record service's files: the create
// request (0x50; its first byte names the variant, which says which times it carries) opens a
// reader over the named file from the position (variants 1 and 3, else the file's start) to the
// requested end (variants 2 and 3, else the file's end); every play command (code 1) on the
// media connection is answered with one data record (0x1001, one frame) or, at the end, one
// end-of-file record (0x4001); command 21 moves within the file (answer 0x1015), command 17 is
// answered 0x1011. The release (0x55) closes it.
//
// | call | effect |
// |---|---|
// | SetFault(eRefuse / eGarbage) | create answered 0; junk bytes before every data record |
// | KeepSentFrames(true), SentFrames() | every data record's frame in the order sent |
// | SetFrameInterval(ms) | a playback's data records at most one per ms (0: as fast as asked) |
// | Requests() | the create requests as received (variant, times, name) |
// | DropMediaConnections() | every playback's media connection closed from the device's side |

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "CClassicMediaLink.h"
#include "CRecordedStreamReader.h"
#include "tagClassicRequest.h"

namespace DeviceSim {

class CClassicDevice;
class CClassicRecordService;

class CClassicPlaybackService {
 public:
  enum class eFault { eNone, eRefuse, eGarbage };
  struct tagTime {
    uint32_t adwFields[6] = {};
  };
  struct tagCreate {
    uint8_t byVariant = 0;
    uint8_t bySecond = 0;
    std::vector<tagTime> vecTimes;
    std::string strName;
    uint32_t dwLinkID = 0;
  };
  static constexpr uint32_t kMarker = 0x05011151;

  CClassicPlaybackService(CClassicDevice& rDevice, CClassicRecordService& rRecords);
  ~CClassicPlaybackService();
  CClassicPlaybackService(const CClassicPlaybackService&) = delete;
  CClassicPlaybackService& operator=(const CClassicPlaybackService&) = delete;

  void RegisterHandlers();
  void Stop();

  void SetFault(eFault eWith) { m_eFault.store(eWith); }
  void KeepSentFrames(bool bKeep) { m_bKeepFrames.store(bKeep); }
  // The client pulls a frame per play command, so without an interval a file plays out as fast
  // as the connection allows; an interval gives a test time to pause or seek within one file.
  void SetFrameInterval(uint32_t dwMs) { m_dwFrameIntervalMs.store(dwMs); }
  std::vector<std::vector<uint8_t>> SentFrames();
  std::vector<tagCreate> Requests();
  uint32_t PlayCommandCount() const { return m_dwPlayCommands.load(); }
  uint32_t ReleaseCount() const { return m_dwReleases.load(); }
  uint32_t OpenCount();
  uint32_t DropMediaConnections();

  // A create request's body as the client writes it; false when it does not read.
  static bool ParseCreate(const std::vector<uint8_t>& vecBody, tagCreate& stCreate);

 private:
  struct tagPlayback {
    uint8_t byID = 0;
    std::unique_ptr<DeviceSimMedia::CRecordedStreamReader> pReader;
    uint64_t qwEndMs = 0;
    bool bEnded = false;
    std::chrono::steady_clock::time_point tLastData;
    std::vector<uint8_t> vecPending;
    std::shared_ptr<CClassicMediaLink> pLink;
  };

  void OnCreate(const tagClassicRequest& stRequest);
  void OnRelease(const tagClassicRequest& stRequest);
  void OnCommands(tagPlayback& stPlayback, const uint8_t* pbyData, uint32_t dwLength);
  void SendRecord(tagPlayback& stPlayback, uint32_t dwCode, const uint8_t* pbyPayload,
                  uint32_t dwLength);

  CClassicDevice& m_rDevice;
  CClassicRecordService& m_rRecords;
  std::atomic<eFault> m_eFault{eFault::eNone};
  std::atomic<bool> m_bKeepFrames{false};
  std::atomic<uint32_t> m_dwFrameIntervalMs{0};
  std::atomic<uint32_t> m_dwPlayCommands{0};
  std::atomic<uint32_t> m_dwReleases{0};
  std::mutex m_lock;
  std::vector<std::shared_ptr<tagPlayback>> m_vecPlaybacks;
  std::vector<std::vector<uint8_t>> m_vecSent;
  std::vector<tagCreate> m_vecRequests;
  uint8_t m_byNextID = 1;
};

}  // namespace DeviceSim
