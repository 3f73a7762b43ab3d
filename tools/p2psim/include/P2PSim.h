#pragma once

// The P2P device simulator: the device side of the P2P camera protocol on 127.0.0.1, for the SDK's
// tests, the benchmarks and the demo. Each connection is served by the services of
// src/services/ (login, preview, PTZ, talk, recordings, configuration); a service registers the
// request types it answers (see README.md, "Adding a service").

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "MediaSourceSettings.h"
#include "VexoSDK.h"

namespace P2PSim {

enum class eVideoFraming : uint8_t {
  Whole,       // 99 + the whole frame (100/101) in one packet
  Fragmented,  // 109 announcing the size, then 103-105 or 106-108, one fragment a packet
};
enum class eAudio : uint8_t { None, G711ALaw, Aac };

// The video codec word of the stream format (byte 4): "H264" read as a little-endian word, or the
// word that announces H.265.
inline constexpr uint32_t kVideoCodecTagH264 = 0x34363248;
inline constexpr uint32_t kVideoCodecTagH265 = 0x56565268;

// One recording of the device.
struct tagRecording {
  _TLV_V_FileInfo stInfo{};
  std::vector<uint8_t> vecBytes;  // what a download sends
};

struct tagP2PSimSettings {
  std::string strUserName = "admin";
  std::string strPassword = "admin";
  uint8_t byChannels = 4;
  // The login's answer: version record type (39 or 40), device information type (70 or 71) and
  // its length (72 or 74).
  uint16_t wVersionType = 40;
  uint16_t wDeviceInfoType = 70;
  uint16_t wDeviceInfoLength = 74;
  std::string strDeviceName = "P2PSim";
  // Live video from DeviceSimMedia, or frames a test makes (index, key frame flag out).
  DeviceSimMedia::MediaSourceSettings stVideo = SmallVideo();
  std::function<std::vector<uint8_t>(uint32_t dwIndex, bool& bKeyFrame)> fnVideoFrame;
  // The stream format's video codec word. The H.265 word belongs with H.265 frames, which only
  // fnVideoFrame gives (DeviceSimMedia encodes H.264).
  uint32_t dwVideoCodecTag = kVideoCodecTagH264;
  eVideoFraming eFraming = eVideoFraming::Whole;
  uint32_t dwFragmentBytes = 16384;
  eAudio eLiveAudio = eAudio::G711ALaw;
  // True: frames as their time comes (25 fps); false: as fast as the connection takes them.
  bool bRealTime = true;
  // Video frames per preview connection, 0 without limit.
  uint32_t dwFrameLimit = 0;
  // Writes the steady clock's microseconds into the first 8 bytes of every video frame (benches).
  bool bStampFrames = false;
  // The codec the talk reply names (31270 AAC, 31257 A-law, 31269 mu-law).
  uint16_t wTalkCodec = 31257;
  // Frames a playback sends before its end of record; 0: the recording's whole length (its start
  // to its end time) at the video's frame rate.
  uint32_t dwPlaybackFrames = 10;
  // Playback frames as their time comes (paused by a pause, moved by a seek), or as fast as the
  // connection takes them.
  bool bRealTimePlayback = false;
  uint32_t dwDownloadBlockBytes = 32768;
  // Registered in the device directory (VEXO_DEVICE_DIRECTORY) while running; empty: none.
  std::string strDeviceId;
  // The UDP port on 127.0.0.1 where the device answers LAN searches: -1 none, 0 the system's
  // choice (LanSearchPort() tells it).
  int32_t iLanSearchPort = -1;

  static DeviceSimMedia::MediaSourceSettings SmallVideo();
};

// Scripted faults, in force until changed.
class CP2PSimFaults {
 public:
  // Every login answers this result (2, 5, 6 ...); 1 accepts.
  std::atomic<int> iLoginResult{1};
  // Logins get no answer at all.
  std::atomic<bool> bSilentLogin{false};
  // Preview connections send nothing after their login.
  std::atomic<bool> bSilentPreview{false};
  // A preview connection is closed by the device after this many frames (0: never).
  std::atomic<uint32_t> dwClosePreviewAfterFrames{0};
  // Fragmented video: this many of the next frames are followed by a repeat of their last
  // fragment, which belongs to no frame.
  std::atomic<uint32_t> dwStrayLastFragments{0};
  // The download connection is closed after the end of record.
  std::atomic<bool> bCloseAfterDownload{true};
  // Every download block's data information claims this many bytes, whatever its data record
  // carries (0: the true count).
  std::atomic<uint32_t> dwDownloadClaimedBytes{0};

  // Replies of the type are sent after the delay, or never (-1).
  void SetReplyDelay(uint16_t wType, int iDelayMs);
  int ReplyDelay(uint16_t wType) const;
  void Reset();

 private:
  mutable std::mutex m_mutex;
  std::map<uint16_t, int> m_replyDelays;
};

// One request as the device received it.
struct tagReceivedRecord {
  uint16_t wType = 0;
  std::vector<uint8_t> vecValue;
  uint64_t qwReceivedUs = 0;  // steady clock
  int iLoginKind = -1;        // of the connection it came on
};

class CP2PSimDevice;

// What the device holds and saw: recordings, settings, requests, talk audio.
class CP2PSimState {
 public:
  explicit CP2PSimState(const tagP2PSimSettings& settings);

  std::vector<tagRecording> Recordings() const;
  void SetRecordings(std::vector<tagRecording> vecRecordings);
  // A generated recording: `size` bytes of a pattern that depends on the name.
  static tagRecording MakeRecording(const std::string& strName, uint8_t byChannel, uint32_t size);
  // The same with its record type and its start and end (local date and time of the device).
  static tagRecording MakeRecording(const std::string& strName, uint8_t byChannel, uint32_t size,
                                    uint8_t byRecordType, const VexoRecordTime& stStart,
                                    const VexoRecordTime& stEnd);

  // The settings record of a type 0 to 11 (wire bytes), and of type 12 per channel.
  std::vector<uint8_t> Config(int iType) const;
  void SetConfig(int iType, std::vector<uint8_t> vecBytes);
  std::vector<uint8_t> ChannelConfig(uint8_t byChannel) const;
  void SetChannelConfig(uint8_t byChannel, std::vector<uint8_t> vecBytes);
  // The result the set reply carries (default 1).
  std::atomic<uint32_t> dwSetResult{1};

  // PTZ presets and tours the queries report.
  std::vector<_TLV_V_PTZPresetInfo> Presets() const;
  std::vector<std::pair<_TLV_V_PTZTourInfo, std::vector<_TLV_V_PTZTourPointInfo>>> Tours() const;

  void Record(tagReceivedRecord record);
  std::vector<tagReceivedRecord> Received(uint16_t wType) const;
  std::size_t ReceivedCount(uint16_t wType) const;
  void ClearReceived();

  // Talk mode: entered by a talk request with action 1 (answered yes), left by one with action 2.
  bool IsTalking() const;
  // The actions of the talk requests received, in arrival order.
  std::vector<uint8_t> TalkActions() const;
  void AddTalkAction(uint8_t byAction);

  // Talk audio received, the audio data records' bytes joined in arrival order.
  std::vector<uint8_t> TalkCapture() const;
  std::vector<std::vector<uint8_t>> TalkRecords() const;
  void AddTalkRecord(std::vector<uint8_t> vecBytes);

  // Video frames sent on preview connections (kept while KeepSentFrames).
  std::atomic<bool> bKeepSentFrames{false};
  void AddSentFrame(std::vector<uint8_t> vecFrame);
  std::vector<std::vector<uint8_t>> SentFrames() const;
  std::atomic<uint64_t> qwFramesSent{0};
  std::atomic<uint32_t> dwLogins{0};
  std::atomic<int> iOpenConnections{0};

 private:
  mutable std::mutex m_mutex;
  std::vector<tagRecording> m_vecRecordings;
  std::map<int, std::vector<uint8_t>> m_configs;
  std::map<uint8_t, std::vector<uint8_t>> m_channelConfigs;
  std::vector<tagReceivedRecord> m_vecReceived;
  std::vector<std::vector<uint8_t>> m_vecTalk;
  std::vector<uint8_t> m_vecTalkActions;
  bool m_bTalking = false;
  std::vector<std::vector<uint8_t>> m_vecSentFrames;
};

class CP2PSimDevice {
 public:
  explicit CP2PSimDevice(tagP2PSimSettings settings = {});
  ~CP2PSimDevice();
  CP2PSimDevice(const CP2PSimDevice&) = delete;
  CP2PSimDevice& operator=(const CP2PSimDevice&) = delete;

  // Listens on 127.0.0.1 (port 0: the system's choice). False when it cannot.
  bool Start(uint16_t wPort = 0);
  void Stop();
  uint16_t Port() const { return m_wPort; }
  // The LAN search port (0 when the device does not answer searches).
  uint16_t LanSearchPort() const;
  // LAN search datagrams answered since the start.
  uint32_t LanSearchesAnswered() const;

  const tagP2PSimSettings& Settings() const { return m_settings; }
  tagP2PSimSettings& MutableSettings() { return m_settings; }
  CP2PSimFaults& Faults() { return m_faults; }
  CP2PSimState& State() { return *m_pState; }

  // Closes every connection of the login kind (-1: all) from the device's side.
  void CloseConnections(int iLoginKind = -1);
  // Sends raw bytes on every logged-in connection of the kind (bad lengths, short packets).
  void SendRaw(int iLoginKind, const std::vector<uint8_t>& vecBytes);
  // Logged-in connections of the kind (-1: all).
  int ConnectionCount(int iLoginKind = -1) const;

  struct CImpl;

 private:
  tagP2PSimSettings m_settings;
  CP2PSimFaults m_faults;
  std::unique_ptr<CP2PSimState> m_pState;
  std::unique_ptr<CImpl> m_pImpl;
  uint16_t m_wPort = 0;
};

}  // namespace P2PSim
