#pragma once

// The device's live streams: the create, start, stop, destroy and link id requests on the command
// connection, and one media connection per stream through the device's media port, on which a
// sender thread delivers the channel's H.264 video and G.711 (or IMA ADPCM) audio from
// DeviceSimMedia while the stream is started.
//
// Each frame travels as one item whose data is the frame as the stream format has it (its
// StreamFrameHeader and payload); frames due at the same moment (a video frame and an audio
// frame) go together as one batch message. The live descriptor carries: word A the channel,
// serial 1, 2, 3, ... per stream, word B the media type, the frame's wall-clock time (UTC), the
// frame type (1 key, 2 predicted, 8 audio) and, in reserved word 2, the device's send clock
// (steady clock, microseconds, modulo 2^32) so that benchmarks can measure the delivery time.
//
// Channels are numbered from 0; media type 1 is the main stream, 2 to 5 the sub stream.
//
// Tests steer it through device.FindService<CLiveStreamService>(): the picture settings, pacing
// (real time, or as fast as possible with a frame limit), silence (connected, no media), the
// frames it sent, and a kill of every media connection from the device's side.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "CFramePacer.h"
#include "IDeviceService.h"
#include "MediaSourceSettings.h"

namespace DeviceSim {

class CLiveStreamService : public IDeviceService {
 public:
  using SettingsMaker =
      std::function<DeviceSimMedia::MediaSourceSettings(uint32_t dwChannel, bool bMainStream)>;
  struct tagSentFrame {
    uint32_t dwSerial;
    uint32_t dwFrameType;
    std::vector<uint8_t> vecBytes;
  };
  // Verdicts of the create request.
  static constexpr uint32_t kResultBadChannel = 1;
  static constexpr uint32_t kResultBadType = 2;
  static constexpr uint32_t kResultNoStream = 3;

  CLiveStreamService();
  ~CLiveStreamService() override;
  const char* Name() const override { return "livestream"; }
  void RegisterPackets(CDevicePacketTable& table) override;
  int Start(CVirtualDevice& cDevice) override;
  void Stop() override;
  void SessionClosed(uint32_t dwSession) override;

  // For streams created from now on. The default: MainStream(channel) and SubStream(channel).
  void SetSourceSettings(SettingsMaker fnMaker);
  void SetPacing(DeviceSimMedia::ePacing ePacing);
  // Video frames a stream sends per start (0: no limit); the connection stays afterwards.
  void SetFrameLimit(uint32_t dwVideoFrames);
  // While silent every stream stays connected and sends nothing.
  void SetSilent(bool bSilent);
  // Refuses every create request of this media type (0: none) with kResultBadType, as a device
  // without that stream does.
  void RefuseMediaType(uint32_t dwMediaType) { m_dwRefusedType.store(dwMediaType); }
  // Keeps a copy of every item sent, by channel and media type.
  void KeepSentFrames(bool bKeep);
  // The frames handed to the connection (kept just before each send).
  std::vector<tagSentFrame> SentFrames(uint32_t dwChannel, uint32_t dwMediaType);
  // Closes every media connection from the device's side; the streams are gone on the device.
  // The number closed.
  uint32_t KillMediaConnections();
  // Writes the bytes on the media connection of every stream of that channel and media type,
  // between two messages (a malformed message, a wrong magic number). The number of streams.
  uint32_t SendRaw(uint32_t dwChannel, uint32_t dwMediaType, const std::vector<uint8_t>& vecBytes);
  // Streams created and not destroyed; of them, those whose media connection came.
  uint32_t StreamCount();
  uint32_t ConnectedCount();
  // The bit rates, in kbit/s, of the streams that deliver now, by channel: main stream (media
  // type 1) and sub stream (2 to 5), each the sum of its streams' source rates.
  std::map<uint32_t, std::pair<int32_t, int32_t>> DeliveringBitRates();
  // Streams whose sender waits, having sent its last frame (stopped, silent or at the limit): a
  // test that waits for this and for the client to have every frame sent knows none is on its way.
  uint32_t ParkedCount();
  // Create requests answered with success since the device started.
  uint32_t CreateCount() const { return m_dwCreates.load(); }
  // Start requests answered with success.
  uint32_t StartCount() const { return m_dwStarts.load(); }

 private:
  struct CStream;
  using StreamPtr = std::shared_ptr<CStream>;

  void Attach(const StreamPtr& pStream, int hSocket);
  void Run(StreamPtr pStream);
  // Ends a stream's thread and closes its connection; never under m_lock.
  void Finish(const StreamPtr& pStream);
  StreamPtr Find(uint32_t dwMediaSession);
  StreamPtr Take(uint32_t dwMediaSession);
  std::vector<StreamPtr> TakeAll(const std::function<bool(const CStream&)>& fnWhich);

  CVirtualDevice* m_pDevice = nullptr;
  std::mutex m_lock;
  std::condition_variable m_cvChange;
  std::map<uint32_t, StreamPtr> m_mapStreams;
  SettingsMaker m_fnSettings;
  DeviceSimMedia::ePacing m_ePacing = DeviceSimMedia::ePacing::RealTime;
  uint32_t m_dwFrameLimit = 0;
  bool m_bSilent = false;
  bool m_bKeepSent = false;
  std::map<std::pair<uint32_t, uint32_t>, std::vector<tagSentFrame>> m_mapSent;
  std::atomic<uint32_t> m_dwRefusedType{0};
  std::atomic<uint32_t> m_dwCreates{0};
  std::atomic<uint32_t> m_dwStarts{0};
};

}  // namespace DeviceSim
