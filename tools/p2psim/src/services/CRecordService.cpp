// Recordings: the search lists the files of the catalogue that match the asked channels, time and
// type (one file information record each, then the reply with the count); a playback opens, plays,
// pauses, continues, stops and seeks as the command byte asks (VexoPlayCommands.h) and ends with
// the end of the record; a download sends the file in blocks, the end of the record, and closes
// the connection.

#include <ctime>
#include <cstring>
#include <memory>

#include "CFramePacer.h"
#include "CLiveMediaSource.h"
#include "P2PSimServiceList.h"
#include "VexoPlayCommands.h"
#include "VexoTLVRecords.h"

namespace P2PSim {

namespace {

using namespace VexoTLV;

const tagRecording* FindRecording(const std::vector<tagRecording>& vecRecordings,
                                  const char (&acName)[260]) {
  const std::string strName(acName, strnlen(acName, sizeof acName));
  for (const tagRecording& recording : vecRecordings) {
    if (strName == recording.stInfo.fileName) return &recording;
  }
  return nullptr;
}

int64_t TimeKey(const VexoRecordTime& stTime) {
  return ((((int64_t{stTime.year} * 13 + stTime.month) * 32 + stTime.day) * 24 + stTime.hour) * 60 +
          stTime.minute) * 60 + stTime.second;
}

// Seconds since 1970 of a time record read as UTC (only differences are used).
int64_t Seconds(const VexoRecordTime& stTime) {
  std::tm stBroken{};
  stBroken.tm_year = stTime.year - 1900;
  stBroken.tm_mon = stTime.month - 1;
  stBroken.tm_mday = stTime.day;
  stBroken.tm_hour = stTime.hour;
  stBroken.tm_min = stTime.minute;
  stBroken.tm_sec = stTime.second;
  return static_cast<int64_t>(timegm(&stBroken));
}

bool Matches(const _TLV_V_SearchFileRequest& request, const _TLV_V_FileInfo& info) {
  if (request.recordTypeMask != 0 && (request.recordTypeMask & info.recordType) == 0) return false;
  if (info.channel >= 1 && info.channel <= 32 && (request.channelMask & (1u << (info.channel - 1))) == 0) {
    return false;
  }
  // A request without times asks for every time.
  if (TimeKey(request.startTime) == 0 && TimeKey(request.endTime) == 0) return true;
  return TimeKey(info.endTime) >= TimeKey(request.startTime) &&
         TimeKey(info.startTime) <= TimeKey(request.endTime);
}

void Download(CP2PSimConnection& connection, tagRecording recording) {
  const uint32_t dwBlock = std::max<uint32_t>(connection.Device().Settings().dwDownloadBlockBytes, 1);
  for (std::size_t offset = 0; offset < recording.vecBytes.size() && !connection.IsClosed();) {
    const std::size_t count = std::min<std::size_t>(dwBlock, recording.vecBytes.size() - offset);
    VexoTlvFileDataInfo info;
    info.m_payload.start_pos = static_cast<uint32_t>(offset);
    const uint32_t dwClaimed = connection.Device().Faults().dwDownloadClaimedBytes.load();
    info.m_payload.data_len = dwClaimed != 0 ? dwClaimed : static_cast<uint32_t>(count);
    VexoFileData data;
    data.setData(recording.vecBytes.data() + offset, count);
    if (!connection.Send({&info, &data})) return;
    offset += count;
  }
  VexoTLVRecordEndOfFile end;
  end.m_payload.size = static_cast<uint32_t>(recording.vecBytes.size());
  if (!connection.Send({&end})) return;
  if (connection.Device().Faults().bCloseAfterDownload.load()) {
    // Give the end of record time to leave before the close.
    connection.SleepFor(50);
    connection.Close();
  }
}

// The playback of one connection: a play starts a new generation, which ends the frames of the
// one before; pause, continue and seek act on the generation that plays.
struct tagPlayback {
  std::atomic<uint32_t> dwGeneration{0};
  std::atomic<bool> bPaused{false};
  std::atomic<int64_t> qwSeekMs{-1};
};

void Play(CP2PSimConnection& connection, std::shared_ptr<tagPlayback> pPlayback, uint32_t dwGeneration,
          uint8_t byChannel, uint64_t qwDurationMs) {
  CP2PSimDevice& device = connection.Device();
  const tagP2PSimSettings& settings = device.Settings();
  DeviceSimMedia::MediaSourceSettings video = settings.stVideo;
  video.dwChannel = byChannel == 0 ? 0 : byChannel - 1u;
  auto pSource = std::make_unique<DeviceSimMedia::CLiveMediaSource>(video, 0);
  DeviceSimMedia::CFramePacer pacer(settings.bRealTimePlayback ? DeviceSimMedia::ePacing::RealTime
                                                               : DeviceSimMedia::ePacing::AsFastAsPossible);
  const uint32_t dwLimit = settings.dwPlaybackFrames;
  DeviceSimMedia::MediaFrame frame;
  uint32_t dwFrames = 0;
  auto current = [&] { return pPlayback->dwGeneration.load() == dwGeneration && !connection.IsClosed(); };
  while (current()) {
    const int64_t qwSeekMs = pPlayback->qwSeekMs.exchange(-1);
    if (qwSeekMs >= 0) {
      // The picture goes on from the key frame at the new position.
      pSource = std::make_unique<DeviceSimMedia::CLiveMediaSource>(video, 0);
      while (pSource->NextFrameTimeMs() < static_cast<uint64_t>(qwSeekMs) && pSource->Next(frame)) {
      }
      pSource->RequestKeyFrame();
      pacer.Reset();
    }
    if (pPlayback->bPaused.load()) {
      connection.SleepFor(20);
      pacer.Reset();
      continue;
    }
    if (!pSource->Next(frame)) return;
    if (!frame.IsVideo()) continue;
    if (dwLimit == 0 && frame.qwTimeMs >= qwDurationMs) break;
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(
        pacer.DueTime(frame.qwTimeMs) - std::chrono::steady_clock::now());
    if (wait.count() > 0 && !connection.SleepFor(static_cast<uint32_t>(wait.count()))) return;
    if (!current()) return;
    VexoTLVVideoFrameInfo info;
    info.m_payload.channelId = byChannel;
    info.m_payload.frameIndex = static_cast<int32_t>(dwFrames);
    info.m_payload.time = static_cast<int32_t>(frame.qwTimeMs);
    VexoTLVVideoFrame data(frame.IsKeyFrame() ? TLV_T_VIDEO_IFRAME_DATA : TLV_T_VIDEO_PFRAME_DATA);
    data.setData(frame.pbyPayload, frame.dwPayloadSize);
    if (!connection.Send({&info, &data})) return;
    ++dwFrames;
    if (dwLimit != 0 && dwFrames >= dwLimit) break;
  }
  if (!current()) return;
  VexoTLVRecordEndOfFile end;
  end.m_payload.size = dwFrames;
  connection.Send({&end});
}

class CRecordService : public IP2PSimService {
 public:
  void Register(CP2PSimHandlerTable& table) override {
    table.Add(TLV_T_SEARCH_FILE_REQ, [](CP2PSimConnection& connection, const VexoRawRecord& record,
                                        const std::vector<VexoRawRecord>&) {
      _TLV_V_SearchFileRequest request{};
      if (!VexoDecodeValue(record, request)) return;
      uint8_t byCount = 0;
      for (const tagRecording& recording : connection.Device().State().Recordings()) {
        if (!Matches(request, recording.stInfo)) continue;
        if (byCount == 255 || static_cast<int32_t>(byCount) >= request.count) break;
        VexoTLVFileInfo info;
        info.m_payload = recording.stInfo;
        connection.Send({&info});
        ++byCount;
      }
      VexoTLVSearchFileRSP reply;
      reply.m_payload.result = 1;
      reply.m_payload.count = byCount;
      connection.Reply({&reply});
    });
    table.Add(TLV_T_PLAY_RECORD_REQ, [](CP2PSimConnection& connection, const VexoRawRecord& record,
                                        const std::vector<VexoRawRecord>&) {
      _TLV_V_PlayRecordRequest request{};
      if (!VexoDecodeValue(record, request)) return;
      auto pPlayback = connection.ServiceState<tagPlayback>();
      switch (request.command) {
        case VexoPlayCommand::kPause:
          pPlayback->bPaused = true;
          return;
        case VexoPlayCommand::kContinue:
          pPlayback->bPaused = false;
          return;
        case VexoPlayCommand::kStop:
          ++pPlayback->dwGeneration;
          pPlayback->bPaused = false;
          return;
        case VexoPlayCommand::kSeek:
          pPlayback->qwSeekMs = request.startTime.leading < 0 ? 0 : request.startTime.leading;
          return;
        case VexoPlayCommand::kOpen:
        case VexoPlayCommand::kPlay:
          break;
        default:
          return;
      }
      const auto vecRecordings = connection.Device().State().Recordings();
      const tagRecording* pRecording = FindRecording(vecRecordings, request.fileName);
      VexoTLVPlayRecordRSP reply;
      reply.m_payload.result = pRecording != nullptr ? 1 : VEXO_RET_QUERY_ERROR;
      connection.Reply({&reply});
      if (pRecording == nullptr) return;
      // An open ends what played before and waits for the play.
      const uint32_t dwGeneration = ++pPlayback->dwGeneration;
      pPlayback->bPaused = false;
      pPlayback->qwSeekMs = -1;
      if (request.command == VexoPlayCommand::kOpen) return;
      const int64_t qwSeconds =
          Seconds(pRecording->stInfo.endTime) - Seconds(pRecording->stInfo.startTime);
      const uint64_t qwDurationMs = qwSeconds > 0 ? static_cast<uint64_t>(qwSeconds) * 1000 : 0;
      const uint8_t byChannel = request.channelId;
      connection.StartWorker([&connection, pPlayback, dwGeneration, byChannel, qwDurationMs] {
        Play(connection, pPlayback, dwGeneration, byChannel, qwDurationMs);
      });
    });
    table.Add(TLV_T_DOWNLOAD_RECORD_REQ, [](CP2PSimConnection& connection,
                                            const VexoRawRecord& record,
                                            const std::vector<VexoRawRecord>&) {
      _TLV_V_DownloadRecordRequest request{};
      if (!VexoDecodeValue(record, request)) return;
      const auto vecRecordings = connection.Device().State().Recordings();
      const tagRecording* pRecording = FindRecording(vecRecordings, request.fileName);
      VexoTLVDownloadRecordRSP reply;
      reply.m_payload.result = pRecording != nullptr ? 1 : VEXO_RET_QUERY_ERROR;
      connection.Reply({&reply});
      if (pRecording == nullptr) return;
      tagRecording copy = *pRecording;
      connection.StartWorker([&connection, copy] { Download(connection, copy); });
    });
  }
};

}  // namespace

std::unique_ptr<IP2PSimService> MakeRecordService() { return std::make_unique<CRecordService>(); }

}  // namespace P2PSim
