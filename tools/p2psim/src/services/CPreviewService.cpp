// The live stream of preview connections (the stream format, then H.264 frames from DeviceSimMedia
// or from the test, whole or in fragments, and G.711 or AAC audio) and the channel requests.

#include <chrono>
#include <cmath>
#include <cstring>

#include "CAacEncoder.h"
#include "CFramePacer.h"
#include "CLiveMediaSource.h"
#include "G711Codec.h"
#include "P2PSimServiceList.h"
#include "VexoTLVRecords.h"
#include "VexoWire.h"

namespace P2PSim {

namespace {

using namespace VexoTLV;

// Sends one video frame as the settings frame it.
bool SendVideo(CP2PSimConnection& connection, const tagP2PSimSettings& settings,
               std::vector<uint8_t>& vecFrame, bool bKeyFrame, uint32_t dwIndex, uint32_t dwTimeMs) {
  if (settings.bStampFrames && vecFrame.size() >= 8) {
    const uint64_t qwNow = NowMicroseconds();
    VexoWire::PutU32(vecFrame.data(), static_cast<uint32_t>(qwNow));
    VexoWire::PutU32(vecFrame.data() + 4, static_cast<uint32_t>(qwNow >> 32));
  }
  CP2PSimState& state = connection.Device().State();
  if (state.bKeepSentFrames.load()) state.AddSentFrame(vecFrame);
  ++state.qwFramesSent;
  if (settings.eFraming == eVideoFraming::Whole || vecFrame.size() < 2) {
    VexoTLVVideoFrameInfo info;
    info.m_payload.channelId = connection.m_byChannel.load();
    info.m_payload.frameIndex = static_cast<int32_t>(dwIndex);
    info.m_payload.time = static_cast<int32_t>(dwTimeMs);
    VexoTLVVideoFrame frame(bKeyFrame ? TLV_T_VIDEO_IFRAME_DATA : TLV_T_VIDEO_PFRAME_DATA);
    frame.setData(vecFrame.data(), vecFrame.size());
    return connection.Send({&info, &frame});
  }
  VexoTLVVideoFrameInfoEx announce;
  announce.m_header.m_wType = TLV_T_VIDEO_FRAME_INFO_EX2;
  announce.m_payload.channelId = connection.m_byChannel.load();
  announce.m_payload.frameIndex = static_cast<int32_t>(dwIndex);
  announce.m_payload.time = static_cast<int32_t>(dwTimeMs);
  announce.m_payload.dataSize = static_cast<int32_t>(vecFrame.size());
  if (!connection.Send({&announce})) return false;
  // At least two fragments (a first and a last), each at most the fragment size and 65,535 bytes.
  const std::size_t step = std::min<std::size_t>(
      std::min<std::size_t>(settings.dwFragmentBytes, 65535), vecFrame.size() - 1);
  const uint16_t wFirst = bKeyFrame ? TLV_T_VIDEO_FRAGMENT_I_FIRST : TLV_T_VIDEO_FRAGMENT_P_FIRST;
  for (std::size_t offset = 0; offset < vecFrame.size();) {
    const std::size_t count = std::min(step, vecFrame.size() - offset);
    const bool bLast = offset + count == vecFrame.size();
    VexoTLVMediaFrame fragment(static_cast<uint16_t>(wFirst + (offset == 0 ? 0 : bLast ? 2 : 1)));
    fragment.setData(vecFrame.data() + offset, count);
    if (!connection.Send({&fragment})) return false;
    // The fault: the last fragment once more, after the frame it finished.
    if (bLast && connection.Device().Faults().dwStrayLastFragments.load() != 0) {
      --connection.Device().Faults().dwStrayLastFragments;
      if (!connection.Send({&fragment})) return false;
    }
    offset += count;
  }
  return true;
}

// A 500 Hz tone at 8 kHz for AAC live audio.
void ToneSamples(uint64_t qwFirst, std::size_t count, int16_t* pOut) {
  for (std::size_t i = 0; i < count; ++i) {
    pOut[i] = static_cast<int16_t>(8000 * std::sin(2 * M_PI * 500.0 * static_cast<double>(qwFirst + i) / 8000));
  }
}

void StreamLoop(CP2PSimConnection& connection) {
  CP2PSimDevice& device = connection.Device();
  const tagP2PSimSettings settings = device.Settings();
  VexoTLVStreamFormatInfo format;
  format.m_payload.videoChannel = connection.m_byChannel.load();
  format.m_payload.audioChannel = connection.m_byChannel.load();
  format.m_payload.dataType = 2;
  // The layout a viewer reads: 4 video codec word, 8 video rate, 12 width, 14 height, 16 frame
  // rate, 24 audio rate, 28 audio codec.
  format.m_payload.value4 = static_cast<int32_t>(settings.dwVideoCodecTag);
  format.m_payload.value8 = static_cast<int32_t>(settings.stVideo.dwBitRateBps);
  format.m_payload.value12 = settings.stVideo.wWidth;
  format.m_payload.value14 = settings.stVideo.wHeight;
  format.m_payload.value16[0] = settings.stVideo.byFrameRate;
  if (settings.eLiveAudio != eAudio::None) {
    format.m_payload.value24 = 8000;
    format.m_payload.value28[0] = settings.eLiveAudio == eAudio::Aac ? 31270 : 31257;
  }
  if (device.Faults().bSilentPreview.load() || !connection.Send({&format})) return;

  DeviceSimMedia::MediaSourceSettings video = settings.stVideo;
  video.dwChannel = connection.m_byChannel.load() - 1u;
  const uint64_t qwStartMs = static_cast<uint64_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(
          std::chrono::system_clock::now().time_since_epoch()).count());
  DeviceSimMedia::CLiveMediaSource source(video, qwStartMs);
  DeviceSimMedia::CFramePacer pacer(settings.bRealTime ? DeviceSimMedia::ePacing::RealTime
                                                      : DeviceSimMedia::ePacing::AsFastAsPossible);
  CAacEncoder aac;
  if (settings.eLiveAudio == eAudio::Aac) aac.Open(8000, 1, 16);
  std::vector<int16_t> vecAacPcm;
  uint64_t qwAacSamples = 0;
  uint32_t dwVideoIndex = 0;
  DeviceSimMedia::MediaFrame frame;
  while (!connection.IsClosed()) {
    if (device.Faults().bSilentPreview.load()) {
      connection.SleepFor(20);
      continue;
    }
    if (!source.Next(frame)) return;
    const auto due = pacer.DueTime(frame.qwTimeMs);
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(
        due - std::chrono::steady_clock::now());
    if (wait.count() > 0 && !connection.SleepFor(static_cast<uint32_t>(wait.count()))) return;
    const uint32_t dwTimeMs = static_cast<uint32_t>(frame.qwTimeMs - qwStartMs);
    if (frame.IsVideo()) {
      bool bKey = frame.IsKeyFrame();
      std::vector<uint8_t> vecPayload;
      if (settings.fnVideoFrame) {
        vecPayload = settings.fnVideoFrame(dwVideoIndex, bKey);
      } else {
        vecPayload.assign(frame.pbyPayload, frame.pbyPayload + frame.dwPayloadSize);
      }
      if (!SendVideo(connection, settings, vecPayload, bKey, dwVideoIndex, dwTimeMs)) return;
      ++dwVideoIndex;
      const uint32_t dwCloseAfter = device.Faults().dwClosePreviewAfterFrames.load();
      if (dwCloseAfter != 0 && dwVideoIndex >= dwCloseAfter) {
        connection.Close();
        return;
      }
      if (settings.dwFrameLimit != 0 && dwVideoIndex >= settings.dwFrameLimit) {
        while (connection.SleepFor(100)) {
        }
        return;
      }
      continue;
    }
    VexoTLVAudioInfo info;
    info.m_payload.channelId = connection.m_byChannel.load();
    info.m_payload.time = static_cast<int32_t>(dwTimeMs);
    VexoTLVAudioFrame audio;
    if (settings.eLiveAudio == eAudio::G711ALaw) {
      audio.setData(frame.pbyPayload, frame.dwPayloadSize);
    } else if (settings.eLiveAudio == eAudio::Aac && aac.IsOpen()) {
      const std::size_t before = vecAacPcm.size();
      vecAacPcm.resize(before + 320);
      ToneSamples(qwAacSamples, 320, vecAacPcm.data() + before);
      qwAacSamples += 320;
      if (vecAacPcm.size() < CAacEncoder::kFrameSamples) continue;
      uint8_t abyOut[1024];
      const int n = aac.Encode(vecAacPcm.data(), CAacEncoder::kFrameSamples, abyOut, sizeof abyOut);
      vecAacPcm.erase(vecAacPcm.begin(), vecAacPcm.begin() + CAacEncoder::kFrameSamples);
      if (n <= 0) continue;
      audio.setData(abyOut, static_cast<std::size_t>(n));
    } else {
      continue;
    }
    if (!connection.Send({&info, &audio})) return;
  }
}

class CPreviewService : public IP2PSimService {
 public:
  void Register(CP2PSimHandlerTable& table) override {
    table.Add(TLV_T_SWITCH_CHANNEL_REQ, [](CP2PSimConnection& connection, const VexoRawRecord& record,
                                           const std::vector<VexoRawRecord>&) {
      _TLV_V_SwitchChannelRequest request{};
      if (!VexoDecodeValue(record, request)) return;
      VexoTLVSwitchChannelRSP reply;
      const bool bValid = request.destChannel >= 1 &&
                          request.destChannel <= connection.Device().Settings().byChannels;
      reply.m_payload.result = bValid ? 1 : VEXO_RET_INVALID_CHANNLE;
      if (bValid) connection.m_byChannel = request.destChannel;
      reply.m_payload.currentChannel = connection.m_byChannel.load();
      connection.Reply({&reply});
    });
    table.Add(TLV_T_SWITCH_CHANNEL_GROUP_REQ, [](CP2PSimConnection& connection,
                                                 const VexoRawRecord& record,
                                                 const std::vector<VexoRawRecord>&) {
      _TLV_V_SwitchChannelGroupRequest request{};
      if (!VexoDecodeValue(record, request)) return;
      VexoTLVSwitchChannelGroupRSP reply;
      reply.m_payload.result = 1;
      reply.m_payload.currentChannelMask = request.destChannelMask;
      connection.Reply({&reply});
    });
    table.Add(TLV_T_ADD_CHANNEL_STREAM_REQ, [](CP2PSimConnection& connection,
                                               const VexoRawRecord& record,
                                               const std::vector<VexoRawRecord>&) {
      _TLV_V_AddChannelStreamRequest request{};
      if (!VexoDecodeValue(record, request)) return;
      VexoTLVAddChannelStreamRSP reply;
      reply.m_payload.result = 1;
      reply.m_payload.currentChannelMask = request.channelMask | 1u;
      connection.Reply({&reply});
    });
  }
};

}  // namespace

void StartPreviewStream(CP2PSimConnection& connection) {
  connection.StartWorker([&connection] { StreamLoop(connection); });
}

std::unique_ptr<IP2PSimService> MakePreviewService() { return std::make_unique<CPreviewService>(); }

}  // namespace P2PSim
