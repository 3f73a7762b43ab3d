#pragma once

// The live player of one pane: its thread takes the camera session of the pane's device id and
// channel, connects it and starts its preview, with a limited number of attempts; the session's
// frames reach it on the SDK's preview thread and go on to the pane's decoding player, and while
// recording to the AVI recorder. Status codes go to the pane through the notify function, which
// posts them to the pane's own thread.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "AddressRecord.h"
#include "GThread.h"
#include "LiveRecorder.h"
#include "PanePlayer.h"
#include "RemoteLivePlayerInterface.h"
#include "ViewerClock.h"
#include "WmPhoneCam.h"

namespace LumiraView {

enum ePaneStatus : int32_t {
  kStatusPlaying = 1,
  kStatusConnectFailed = 3,
  kStatusUserPasswordError = 7,
  kStatusVideoLost = 9,
  kStatusDeviceOffline = 11,
  kStatusTooManyUsers = 14,
  kStatusAttemptLimit = 20,
  kStatusLoading = 0xFF01,
  kStatusLoadingOver = 0xFF02,
};

// The codec ids of an AudioCodecTag on the decoding and on the recording path.
int32_t audioCodecForDecoding(uint16_t wTag);
int32_t audioCodecForRecording(uint16_t wTag);
// The status of a failed connect or preview start: 7, 14 and 11 end the attempts, 3 counts one.
int32_t previewFailureStatus(int iResult);
// 1 (H.264) for the word 0, "H264" or its reverse, else 255.
int32_t videoCodecOfWord(uint32_t dwWord);

class WmPhoneRemoteLivePlayer : public RemoteLivePlayerInterface, public WmConsumerInterface {
 public:
  static constexpr int64_t kLoadingAfterMs = 3000;
  // No frame for this long (and nothing left to show) is a lost camera, not a slow one: the pane
  // says so and stops reporting it as playing until frames flow again. The SDK keeps trying to
  // link again meanwhile.
  static constexpr int64_t kLostAfterMs = 10000;
  static constexpr int64_t kSplitSeconds = 300;

  WmPhoneRemoteLivePlayer(const Technic::DeviceLoginRecord& login, int32_t iChannel,
                          ViewerClock clock = ViewerClock::system());
  ~WmPhoneRemoteLivePlayer() override;

  // The operations of the pane's interface. Those that reach the pane player give -56 before it
  // is open; the picture and audio-level setters give -58 above 100.
  const Technic::DeviceLoginRecord& loginRecord() const override { return m_login; }
  void setChannel(int32_t iChannel) override { m_iChannel = iChannel; }
  int32_t getChannel() const override { return m_iChannel; }
  void setStretch(bool bOn) override;
  void setNotify(PaneNotifyFunction notify, uint32_t message, intptr_t lParam) override;
  // The surface and its whole area as the display rectangle.
  void attachWindow(uintptr_t window) override;
  void setWindowAndRect(uintptr_t window, int32_t x, int32_t y, int32_t width, int32_t height) override;
  void setDrawCallback(uintptr_t userValue, DrawCallback callback, int32_t value) override;
  void setTimestampPacing(int32_t iValue) override;
  // The video player's queue capacity (-1 leaves the player's own).
  void setVideoOption(int32_t iValue) override;
  int32_t openAndPlay() override;
  int32_t closeOutput() override;
  // 0, or the pane player's error, or -62 when the thread does not start.
  int32_t start() override;
  int32_t play() override;
  int32_t pause() override;
  void stop() override;
  void setDisplayRect(int32_t x, int32_t y, int32_t width, int32_t height) override;
  int32_t invalidate() override;
  int32_t snapshot(const char* pszPath, const char* pszFormat) override;
  int32_t snapshot(const std::string& strPath, const char* pszFormat);
  int32_t setBrightness(int32_t iValue) override;
  int32_t getBrightness(int32_t* pValue) override;
  int32_t setContrast(int32_t iValue) override;
  int32_t getContrast(int32_t* pValue) override;
  int32_t setHue(int32_t iValue) override;
  int32_t getHue(int32_t* pValue) override;
  int32_t setSaturation(int32_t iValue) override;
  int32_t getSaturation(int32_t* pValue) override;
  int32_t setStreamType(int32_t iType) override;
  int32_t getStreamType(int32_t* pType) override;
  int32_t getStreamType() const { return m_iStreamType; }
  int32_t getPictureSize(int32_t* pWidth, int32_t* pHeight) override;
  // The decoding player's state (1 stopped, 2 paused, 3 playing).
  int32_t getVideoValue(int32_t* pValue) override;
  int32_t zoomIn() override;
  int32_t zoomToRect(int32_t x, int32_t y, int32_t width, int32_t height) override;
  int32_t zoomOut() override;
  int32_t zoomReset() override;
  int32_t soundOn() override;
  int32_t soundOff() override;
  bool isSoundOn() const override { return m_bSoundOn; }
  int32_t setAudioLevel(int32_t iLevel) override;
  int32_t getAudioLevel(int32_t* pLevel) override;

  void setDecodeCallBack(uintptr_t userValue, DecodeCallback callback, const int32_t* pContext);
  // Clears the token-absent flag; the token travels into a new session's connection record.
  void setToken(const std::string& strToken);
  // One pass of the player's thread: 0 to go on, -1 when the attempts end.
  int threadStep();

  // 1 when the device accepted talk-back; -1 otherwise, with the talk flag cleared.
  int32_t startTalk();
  void stopTalk();
  bool isTalking() const { return m_bTalking; }
  // The recorder's start result: 0 started; -1 when it does not start, -153 when its file cannot
  // be created (flag stays 0 in both).
  int32_t startRecording(const std::string& strRecordFolder);
  void stopRecording();
  // False also once the recorder's writer failed: nothing is being written then.
  bool isRecording() const { return m_bRecording && recordFailure() == 0; }
  // The writer's failure of the recording under way or last ended by it (-153 file not created,
  // -155 write failed, -56, -58); 0 while it writes and after a stop.
  int32_t recordFailure() const;

  int32_t connectAttemptLimit() const { return m_iConnectAttemptLimit; }
  void setConnectAttemptLimit(int32_t iLimit) { m_iConnectAttemptLimit = iLimit; }
  int32_t lastStatus() const { return m_iLastStatus; }
  bool isStarted() const { return m_bStarted; }
  const std::string& currentRecordFile() const { return m_strRecordFile; }
  PanePlayer& panePlayer() { return m_panePlayer; }

  int onEvent(IVexoDevice* pDevice, int iEvent, void* pData, int iConnKind) override;

 private:
  void postStatus(int32_t iStatus);
  void postStatusWhenChanged(int32_t iStatus);
  void decodingPath(const VexoMediaFrameInfo& frame);
  void recordingPath(const VexoMediaFrameInfo& frame);
  std::string recordFileName() const;
  bool waitForStop(int64_t llMilliseconds);
  int32_t forwardPicture(void (IVideoPlayer::*pSetter)(int32_t), int32_t iValue);
  int32_t readPicture(int32_t (IVideoPlayer::*pGetter)() const, int32_t* pValue);
  // The video player once the pane player is open, else null.
  IVideoPlayer* openVideo();

  Technic::DeviceLoginRecord m_login;
  int32_t m_iChannel;
  ViewerClock m_clock;
  PaneNotifyFunction m_notify;
  uint32_t m_dwNotifyMessage = 0;
  intptr_t m_lNotifyParam = 0;
  std::atomic<int32_t> m_iLastStatus{0};
  std::atomic<bool> m_bSoundOn{false};
  std::atomic<bool> m_bStarted{false};
  std::atomic<bool> m_bRecording{false};
  std::atomic<bool> m_bTalking{false};
  PanePlayer m_panePlayer;
  LiveRecorder m_recorder{kRecorderAvi};
  mutable std::mutex m_recordLock;  // the recorder, its file name and start time: UI and preview threads
  std::string m_strRecordFolder;
  std::string m_strRecordFile;
  int64_t m_llFileStartSeconds = 0;
  uint64_t m_qwRunningTimestamp = 0;
  std::atomic<int64_t> m_llLastFrameTickMs{0};
  std::mutex m_formatLock;  // the stream format: written by the preview thread, read by it too
  StreamFormatRecord m_stStreamFormat;
  std::atomic<int32_t> m_iConnectAttemptLimit{5};
  int32_t m_iFailedAttempts = 0;
  std::string m_strToken;
  bool m_bTokenAbsent = true;
  std::atomic<int32_t> m_iStreamType{2};

  std::mutex m_stopLock;
  std::condition_variable m_stopSignal;
  bool m_bStopRequested = false;
  std::unique_ptr<Technic::GThread> m_pThread;
};

}  // namespace LumiraView
